/*
 * Drives the picture-assembly game through the recording test game: a cut with a piece count, a
 * scatter, pieces moved and joined, mouse messages fed in and time advanced with Update, then
 * positions, lit state, the sounds in `played` and the state checked. The states run assemble,
 * colorize (a 40000-tick glide to 70 above home), wipe (16 falling strips) and finished, where a
 * shown image gets updates and input only from 33334 ticks on. Scripted random values in mRand fix
 * the wipe speeds and the sites of a cut. Single pieces are also tested alone for containment,
 * edge sparks and paper edges, along with the clamping of the piece count.
 */
#include "game/process/PictureGameTestUtil.h"

#include "support/FileTestUtil.h"

#include "engine/ui/UIObject.h"

#include <cmath>
#include <string>

namespace {

using test::RecordingPictureGame;
// The sounds the recording game appends to `played`, in the order they were played.
typedef AssembleImageGame::ESample ESample;

class PictureGame : public test::PictureGameTest {};

// Any link serves here: the tests only need two pieces that share an edge.
PieceLink FirstLink(const AssembleImageGame& game)
{
    EXPECT_FALSE(game.GetLinks().empty());
    return game.GetLinks().front();
}

struct SnapCase {
    const char* name;
    zov::Vec2 offset;
    bool snaps;
};

class SnapDistance : public test::PictureGameTest, public testing::WithParamInterface<SnapCase> {};

// The limit is a squared distance below 50. For example, 7 across gives 49 and snaps, 7.1 gives
// 50.41 and does not, (4, 4.9) gives 40.01 and snaps, and (5, 5) gives exactly 50, which is not
// below the limit and so does not snap.
TEST_P(SnapDistance, SnapsOnlyBelowASquaredDistanceOfFifty)
{
    RecordingPictureGame game;
    game.Setup(7);
    const PieceLink link = FirstLink(game);
    // With a at its home and b moved off its home, b sits exactly the case's offset away from
    // where it belongs next to a.
    game.MoveGroup(link.a, game.GetPiece(link.a).GetHome());
    game.MoveGroup(link.b, game.GetPiece(link.b).GetHome() + GetParam().offset);
    // The test asks in both orders because the answer must not depend on which piece is named
    // first.
    EXPECT_EQ(game.CanSnap(link.a, link.b), GetParam().snaps);
    EXPECT_EQ(game.CanSnap(link.b, link.a), GetParam().snaps);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SnapDistance,
                         testing::Values(SnapCase{"SevenAcross", zov::Vec2(7.0f, 0.0f), true},
                                         SnapCase{"SevenPointOneAcross", zov::Vec2(7.1f, 0.0f), false},
                                         SnapCase{"SevenUp", zov::Vec2(0.0f, -7.0f), true},
                                         SnapCase{"FourAndFourPointNine", zov::Vec2(4.0f, 4.9f), true},
                                         SnapCase{"FiveAndFive", zov::Vec2(5.0f, 5.0f), false}),
                         [](const testing::TestParamInfo<SnapCase>& info) { return info.param.name; });

TEST_F(PictureGame, DroppingNearANeighbourMovesTheNeighbourToTheDroppedPiece)
{
    RecordingPictureGame game;
    game.Setup(7);
    game.Scatter();
    const PieceLink link = FirstLink(game);
    const int dragged = link.b, other = link.a;
    // Moves every other piece away, so the cursor can only land on these two.
    test::PictureGameTest::ClearAround(game, {dragged, other});
    // This leaves the pair 300 units apart across and 40 apart vertically, far outside the snap
    // distance.
    game.MoveGroup(other, game.GetPiece(other).GetHome() + zov::Vec2(-150.0f, 20.0f));
    game.MoveGroup(dragged, game.GetPiece(dragged).GetHome() + zov::Vec2(150.0f, -20.0f));

    zov::Vec2 cursor = Inside(game.GetPiece(dragged));
    Mouse(game, WM_MOUSEMOVE, cursor, false);
    // The hovered value is a place in the draw order, not a piece index, so it is mapped through
    // GetDrawOrder.
    ASSERT_EQ(game.GetDrawOrder()[game.GetHovered()], dragged);
    Mouse(game, WM_LBUTTONDOWN, cursor, true);
    // 3 and 4 units short of where it belongs next to the other piece.
    const zov::Vec2 target = game.GetPiece(other).GetPosition() + game.GetPiece(dragged).GetHome() -
                             game.GetPiece(other).GetHome() + zov::Vec2(3.0f, 4.0f);
    // The cursor moves by the same amount the piece must move, so the grab offset puts the piece
    // exactly on the target, which is (3, 4) off, a squared distance of 25.
    cursor += target - game.GetPiece(dragged).GetPosition();
    Mouse(game, WM_MOUSEMOVE, cursor, true);
    EXPECT_TRUE(game.GetPiece(dragged).IsLit());
    EXPECT_TRUE(game.GetPiece(other).IsLit()) << "a piece that would snap lights while dragging";
    // Cleared so that only the sounds of the release are compared below.
    game.played.clear();
    Mouse(game, WM_LBUTTONUP, cursor, false);

    // The dropped piece stays where it was let go, and the other piece is the one that moves to
    // meet it.
    EXPECT_TRUE(game.IsJoined(dragged, other));
    EXPECT_NEAR(game.GetPiece(dragged).GetPosition().x, target.x, 1e-3f);
    EXPECT_NEAR(game.GetPiece(dragged).GetPosition().y, target.y, 1e-3f);
    const zov::Vec2 expected =
        target + game.GetPiece(other).GetHome() - game.GetPiece(dragged).GetHome();
    EXPECT_NEAR(game.GetPiece(other).GetPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(game.GetPiece(other).GetPosition().y, expected.y, 1e-3f);
    // The drop sound plays first, then the combine sound.
    EXPECT_EQ(game.played, (std::vector<ESample>{AssembleImageGame::ES_DROP, AssembleImageGame::ES_COMBINE}));
    // The shared edge lost its paper edge on both sides.
    EXPECT_FALSE(game.GetPiece(link.a).GetOutline()[link.ea].paperEdge);
    EXPECT_FALSE(game.GetPiece(link.b).GetOutline()[link.eb].paperEdge);
    // The group now drags as one.
    const zov::Vec2 before = game.GetPiece(other).GetPosition();
    // A drag of (10, 5) on the dragged piece carries the joined piece by the same amount.
    Mouse(game, WM_MOUSEMOVE, cursor + zov::Vec2(10.0f, 5.0f), true);
    EXPECT_NEAR(game.GetPiece(other).GetPosition().x, before.x + 10.0f, 1e-3f);
    EXPECT_NEAR(game.GetPiece(other).GetPosition().y, before.y + 5.0f, 1e-3f);
}

TEST_F(PictureGame, ADropThatJoinsNothingStillPlaysTheDropAndCombineSounds)
{
    RecordingPictureGame game;
    game.Setup(5);
    game.Scatter();
    // The front of the draw order is the bottom piece, so pressing it raises it and plays the take
    // sound.
    const int piece = game.GetDrawOrder().front();
    test::PictureGameTest::ClearAround(game, {piece});
    const zov::Vec2 cursor = Inside(game.GetPiece(piece));
    Mouse(game, WM_MOUSEMOVE, cursor, false);
    Mouse(game, WM_LBUTTONDOWN, cursor, true);
    Mouse(game, WM_LBUTTONUP, cursor, false);
    // The combine sound plays even though nothing was joined.
    EXPECT_EQ(game.played, (std::vector<ESample>{AssembleImageGame::ES_TAKE, AssembleImageGame::ES_DROP,
                                                 AssembleImageGame::ES_COMBINE}));
    EXPECT_EQ(game.GetDrawOrder().back(), piece) << "the taken piece comes to the top";
    // CollectGroup returns a bit mask of the group, so a piece that stands alone has only its own
    // bit set.
    for (int m = 0; m < game.GetPieceCount(); ++m)
        EXPECT_EQ(game.CollectGroup(m), uint64_t(1) << m);
}

TEST_F(PictureGame, PressingOnTheTopPieceRaisesNothingAndPlaysNoTakeSound)
{
    RecordingPictureGame game;
    game.Setup(5);
    game.Scatter();
    // The back of the draw order is already on top, so pressing it neither reorders the pieces nor
    // plays the take sound.
    const int top = game.GetDrawOrder().back();
    test::PictureGameTest::ClearAround(game, {top});
    const std::vector<int> order = game.GetDrawOrder();
    const zov::Vec2 cursor = Inside(game.GetPiece(top));
    const zov::Vec2 start = game.GetPiece(top).GetPosition();
    Mouse(game, WM_MOUSEMOVE, cursor, false);
    Mouse(game, WM_LBUTTONDOWN, cursor, true);
    EXPECT_TRUE(game.played.empty());
    EXPECT_EQ(game.GetDrawOrder(), order);
    // The drag keeps the hover's grab offset.
    Mouse(game, WM_MOUSEMOVE, cursor + zov::Vec2(-12.0f, 9.0f), true);
    EXPECT_NEAR(game.GetPiece(top).GetPosition().x, start.x - 12.0f, 1e-3f);
    EXPECT_NEAR(game.GetPiece(top).GetPosition().y, start.y + 9.0f, 1e-3f);
}

TEST_F(PictureGame, HoveringLightsTheTopmostPieceUnderTheCursorWithItsGroupOnly)
{
    RecordingPictureGame game;
    game.Setup(7);
    game.Scatter();
    const PieceLink link = FirstLink(game);
    // The pair is joined first so that hovering b also lights a.
    game.JoinPieces(link.a, link.b);
    const zov::Vec2 cursor = Inside(game.GetPiece(link.b));
    // Stack every other piece's place away from the cursor.
    test::PictureGameTest::ClearAround(game, {link.a, link.b});
    // OnMouse answers true over a piece.
    EXPECT_TRUE(game.OnMouse(cursor.x, cursor.y, WM_MOUSEMOVE, 0));
    for (int m = 0; m < game.GetPieceCount(); ++m)
        EXPECT_EQ(game.GetPiece(m).IsLit(), m == link.a || m == link.b) << m;
    // Over a point the test expects to be clear of every piece, the answer is false, the hovered
    // value is -1 and every light goes out.
    EXPECT_FALSE(game.OnMouse(5.0f, 5.0f, WM_MOUSEMOVE, 0));
    EXPECT_EQ(game.GetHovered(), -1);
    for (int m = 0; m < game.GetPieceCount(); ++m)
        EXPECT_FALSE(game.GetPiece(m).IsLit()) << m;
}

TEST_F(PictureGame, SevenPiecesAreCompleteOnlyAsOneGroup)
{
    RecordingPictureGame game;
    plat::srand(7);
    game.Setup(7);
    game.Scatter();
    // The piece left out: the last whose leaving keeps the other six connected.
    int left = -1;
    // The same seed 7 gives every probe the same cut as the game. For each piece m from 1 to 6,
    // all links not touching m are joined, and m qualifies if piece 0's group then holds every bit
    // but m's. For example, for m = 3 that is 0x7F with bit 3 cleared, 0x77.
    for (int m = 1; m < 7; ++m) {
        RecordingPictureGame probe;
        plat::srand(7);
        probe.Setup(7);
        for (const PieceLink& link : probe.GetLinks())
            if (link.a != m && link.b != m)
                probe.JoinPieces(link.a, link.b);
        if (probe.CollectGroup(0) == (uint64_t(0x7F) & ~(uint64_t(1) << m)))
            left = m;
    }
    ASSERT_GE(left, 1);
    for (const PieceLink& link : game.GetLinks())
        if (link.a != left && link.b != left)
            game.JoinPieces(link.a, link.b);
    ASSERT_EQ(game.CollectGroup(0), uint64_t(0x7F) & ~(uint64_t(1) << left)) << "the six others are one group";
    // With six pieces joined the game stays in assemble and plays nothing.
    game.Update(1);
    EXPECT_EQ(game.GetState(), EAIS_ASSEMBLE);
    EXPECT_TRUE(game.played.empty());
    for (const PieceLink& link : game.GetLinks())
        if (link.a == left || link.b == left) {
            game.JoinPieces(link.a, link.b);
            break;
        }
    game.Update(1);
    // The state time starts over at 0 in colorize.
    EXPECT_EQ(game.GetState(), EAIS_COLORIZE);
    EXPECT_EQ(game.GetStateTime(), 0u);
    EXPECT_EQ(game.played, std::vector<ESample>{AssembleImageGame::ES_COLORIZE});
}

TEST_F(PictureGame, TheWholePictureGlidesToSeventyAboveHomeIn40000Ticks)
{
    RecordingPictureGame game;
    game.Setup(7);
    game.Scatter();
    JoinAll(game);
    // The pieces are joined, so every piece has this same offset from its home.
    const zov::Vec2 offset = game.GetPiece(0).GetPosition() - game.GetPiece(0).GetHome();
    game.Update(1);
    ASSERT_EQ(game.GetState(), EAIS_COLORIZE);
    // Halfway through the 40000-tick glide, s = 0.5, so (1 - 0.5)^4 = 0.0625 of the offset remains
    // and 1 - 0.0625 = 0.9375 of the 70-unit rise is done, with upward being smaller y.
    game.Update(20000);
    // (1 - 0.5)^4 = 0.0625 of the way left.
    for (int m = 0; m < game.GetPieceCount(); ++m) {
        const AssembleImageGame::Piece& p = game.GetPiece(m);
        EXPECT_NEAR(p.GetPosition().x, p.GetHome().x + 0.0625f * offset.x, 1e-3f);
        EXPECT_NEAR(p.GetPosition().y, p.GetHome().y + 0.0625f * offset.y - 0.9375f * 70.0f, 1e-3f);
    }
    // At 40000 ticks every piece is exactly 70 above home, still in colorize, and one more tick
    // starts the wipe.
    game.Update(20000);
    EXPECT_EQ(game.GetState(), EAIS_COLORIZE);
    for (int m = 0; m < game.GetPieceCount(); ++m) {
        const AssembleImageGame::Piece& p = game.GetPiece(m);
        EXPECT_FLOAT_EQ(p.GetPosition().x, p.GetHome().x);
        EXPECT_FLOAT_EQ(p.GetPosition().y, p.GetHome().y - 70.0f);
    }
    game.Update(1);
    EXPECT_EQ(game.GetState(), EAIS_WIPE);
}

// Brings a whole picture to its wipe: the first wipe step moves nothing and
// gives every strip the speed drawn by the script's next 16 values.
void ToWipe(RecordingPictureGame& game)
{
    game.Setup(7);
    game.Scatter();
    test::PictureGameTest::JoinAll(game);
    // One tick enters colorize and 40001 more run past the whole glide.
    game.Update(1);
    game.Update(40001);
    ASSERT_EQ(game.GetState(), EAIS_WIPE);
}

// The cubic Hermite curve: it runs from p1 at s = 0 to p2 at s = 1, leaving along t1 and arriving
// along t2.
zov::Vec2 Hermite(zov::Vec2 p1, zov::Vec2 t1, zov::Vec2 p2, zov::Vec2 t2, float s)
{
    const float s2 = s * s, s3 = s2 * s;
    return p1 * (2 * s3 - 3 * s2 + 1) + t1 * (s3 - 2 * s2 + s) + p2 * (-2 * s3 + 3 * s2) + t2 * (s3 - s2);
}

TEST_F(PictureGame, TheWipeEndsOnlyWhenAllSixteenStripsReachTheBottom)
{
    RecordingPictureGame game;
    ToWipe(game);
    // Fifteen strips at 110 units a second, the last at 10.
    std::vector<int> speeds(15, 32767);
    speeds.push_back(0);
    mRand.Script(speeds);
    // This first wipe step only draws the speeds.
    game.Update(1);
    for (int i = 0; i < AssembleImageGame::kStrips; ++i)
        EXPECT_EQ(game.GetStrip(i).height, 0.0f) << "the first step has no speed yet";
    game.Update(25000);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(game.GetStrip(i).height, 270.0f) << i;
    EXPECT_FLOAT_EQ(game.GetStrip(15).height, 25.0f);
    EXPECT_EQ(game.GetState(), EAIS_WIPE);
    EXPECT_TRUE(game.GetColourEmitter(0) != nullptr);

    // The last segment rises from the bottom to the short strip and ends flat.
    zov::Vec2 front[AssembleImageGame::kColourEmitters + 1];
    // The picture is 360 by 270 around (400, 300), so its left is 220 and its top is 165. The
    // front has four points to each 24-unit segment, so the last segment starts at index 56.
    game.GetWipeFront(front);
    const float left = 400.0f - 180.0f, top = 300.0f - 135.0f;
    const zov::Vec2 p1(left + 14 * 24.0f, top + 270.0f), p2(left + 15 * 24.0f, top + 25.0f);
    // The tangents are the segment's own drop, (24, -245), at the start and a flat (6, 0) at the
    // end. The expected y is held at the picture's bottom because the curve can overshoot it.
    for (int k = 1; k <= 4; ++k) {
        const zov::Vec2 expected = Hermite(p1, zov::Vec2(24.0f, 25.0f - 270.0f), p2, zov::Vec2(6.0f, 0.0f), k / 4.0f);
        EXPECT_NEAR(front[56 + k].x, expected.x, 1e-3f) << k;
        EXPECT_NEAR(front[56 + k].y, std::min(expected.y, top + 270.0f), 1e-3f) << k;
    }

    // After the finish the state time is reset and every colour emitter is gone.
    game.Update(300000);
    EXPECT_EQ(game.GetState(), EAIS_FINISHED);
    EXPECT_EQ(game.GetStateTime(), 0u);
    for (int c = 0; c < AssembleImageGame::kColourEmitters; ++c)
        EXPECT_FALSE(game.GetColourEmitter(c)) << c;
}

// A control that counts what reaches it.
class CountingControl : public zov::UIObject {
public:
    // These count the updates, renders and mouse calls that reach the control, with the last
    // colour it was rendered in.
    int mouse = 0, updates = 0, renders = 0;
    zov::ARGB lastColour;
    void Render(const zov::ARGB& color, const zov::Vec2&, const zov::Vec2&) override
    {
        ++renders;
        lastColour = color;
    }
    void Update(int64_t) override { ++updates; }
    bool OnMouse(float, float, unsigned, unsigned) override
    {
        ++mouse;
        // It answers false, yet the game's OnMouse answers true while a shown image is set.
        return false;
    }
};

TEST_F(PictureGame, TheShownImageGetsNoInputOrUpdateBefore33334Ticks)
{
    RecordingPictureGame game;
    ToWipe(game);
    game.Update(1);
    game.Update(3000000);
    ASSERT_EQ(game.GetState(), EAIS_FINISHED);
    boost::shared_ptr<CountingControl> control(new CountingControl);
    game.SetShowImage(control);
    // At 33333 ticks the image is still held back, and the next tick reaches 33334, from which
    // point it receives updates and mouse input.
    game.Update(33333);
    EXPECT_TRUE(game.OnMouse(400.0f, 300.0f, WM_LBUTTONDOWN, MK_LBUTTON));
    EXPECT_EQ(control->updates, 0);
    EXPECT_EQ(control->mouse, 0);
    game.Update(1);
    EXPECT_TRUE(game.OnMouse(400.0f, 300.0f, WM_LBUTTONDOWN, MK_LBUTTON));
    EXPECT_EQ(control->updates, 1);
    EXPECT_EQ(control->mouse, 1);
}

TEST_F(PictureGame, WithoutAShownImageTheFinishedPictureJustStays)
{
    RecordingPictureGame game;
    ToWipe(game);
    game.Update(1);
    game.Update(3000000);
    ASSERT_EQ(game.GetState(), EAIS_FINISHED);
    // With no image set, time and clicks leave the state at finished, and the click is still
    // answered true.
    game.Update(100000);
    EXPECT_TRUE(game.OnMouse(400.0f, 300.0f, WM_LBUTTONUP, 0));
    EXPECT_EQ(game.GetState(), EAIS_FINISHED);
}

TEST_F(PictureGame, TheMouseIsRefusedWhileThePictureGlidesAndColours)
{
    RecordingPictureGame game;
    game.Setup(5);
    game.Scatter();
    JoinAll(game);
    game.Update(1);
    ASSERT_EQ(game.GetState(), EAIS_COLORIZE);
    const zov::Vec2 p = Inside(game.GetPiece(0));
    // During colorize the mouse is refused, and it is refused again during the wipe, so no take
    // sound is added.
    EXPECT_FALSE(game.OnMouse(p.x, p.y, WM_MOUSEMOVE, 0));
    game.Update(40001);
    ASSERT_EQ(game.GetState(), EAIS_WIPE);
    EXPECT_FALSE(game.OnMouse(p.x, p.y, WM_LBUTTONDOWN, MK_LBUTTON));
    EXPECT_TRUE(game.played.size() == 1u) << "only the colour sound";
}

// Contains on a 10 x 10 square at (100, 100)..(110, 110) in picture units:
// a point counts by the crossings right of it, so the right and the
// horizontal edges are inside and the left edge is outside.
struct ContainsCase {
    const char* name;
    float x, y;
    bool inside;
};

class PieceContains : public test::PictureGameTest, public testing::WithParamInterface<ContainsCase> {};

TEST_P(PieceContains, CountsCrossingsOnTheRight)
{
    // Corners at ±5 about the home (105, 105) make the square span 100 to 110 on both axes.
    const std::vector<OutlinePoint> square = {{-5, -5, 0, 0, true}, {5, -5, 1, 0, true}, {5, 5, 1, 1, true},
                                              {-5, 5, 0, 1, true}};
    AssembleImageGame::Piece piece(zov::Vec2(105, 105), square, nullptr, nullptr);
    piece.SetPosition(zov::Vec2(105, 105));
    const ContainsCase& c = GetParam();
    // Picture point to interface point: (x - W / 2, H / 2 - y).
    EXPECT_EQ(piece.Contains(c.x - kW / 2, kH / 2 - c.y), c.inside);
}

// The right, top and bottom edges count as inside and the left edge as outside, and the corners
// follow their vertical edge.
INSTANTIATE_TEST_SUITE_P(
    Points, PieceContains,
    testing::Values(ContainsCase{"Centre", 105, 105, true}, ContainsCase{"OutsideLeft", 99, 105, false},
                    ContainsCase{"OutsideBelow", 105, 111, false}, ContainsCase{"RightEdge", 110, 105, true},
                    ContainsCase{"LeftEdge", 100, 105, false}, ContainsCase{"TopEdge", 105, 100, true},
                    ContainsCase{"BottomEdge", 105, 110, true}, ContainsCase{"TopRightCorner", 110, 100, true},
                    ContainsCase{"BottomRightCorner", 110, 110, true},
                    ContainsCase{"TopLeftCorner", 100, 100, false},
                    ContainsCase{"BottomLeftCorner", 100, 110, false}),
    [](const testing::TestParamInfo<ContainsCase>& info) { return info.param.name; });

struct CombineCase {
    const char* name;
    float length;
    size_t emitters;
};

class CombineEdgeCount : public test::PictureGameTest, public testing::WithParamInterface<CombineCase> {};

TEST_P(CombineEdgeCount, OneSparkEveryTwoUnitsAndAtLeastTwo)
{
    // Edge 0 runs from (0, 0) to (l, 0), so its length is l.
    const float l = GetParam().length;
    const std::vector<OutlinePoint> triangle = {{0, 0, 0.5f, 0.5f, true}, {l, 0, 0.6f, 0.5f, true},
                                                {0, 30, 0.5f, 0.6f, true}};
    AssembleImageGame::Piece piece(zov::Vec2(300, 300), triangle, nullptr, nullptr);
    piece.SetPosition(zov::Vec2(300, 300));
    const size_t strips = piece.GetEdgeStrips().size();
    // The spark count is the length halved and truncated, with at least 2. For example, 20
    // measures 19.9996, halves to 9.9998 and gives 9; 20.01 gives 10; 3 gives 1, raised to 2;
    // 100.01 gives 50.
    piece.CombineEdge(0);
    EXPECT_EQ(piece.GetEmitters().size(), GetParam().emitters);
    EXPECT_FALSE(piece.GetOutline()[0].paperEdge);
    EXPECT_EQ(piece.GetEdgeStrips().size(), strips - 6) << "the joined edge loses its paper strip";
}

INSTANTIATE_TEST_SUITE_P(Lengths, CombineEdgeCount,
                         // The length comes from the engine's fast root, a little short of
                         // the true one (19.9996 for 20), and the count truncates it.
                         testing::Values(CombineCase{"Twenty", 20.0f, 9}, CombineCase{"TwentyAndAHair", 20.01f, 10},
                                         CombineCase{"Three", 3.0f, 2}, CombineCase{"Five", 5.0f, 2},
                                         CombineCase{"SevenAndAHair", 7.01f, 3},
                                         CombineCase{"HundredAndAHair", 100.01f, 50}),
                         [](const testing::TestParamInfo<CombineCase>& info) { return info.param.name; });

TEST_F(PictureGame, EdgesOnThePictureBorderShowNoPaperEdge)
{
    // A corner piece: two edges on the border, one inside.
    const std::vector<OutlinePoint> corner = {{0, 0, 0.0f, 0.0f, true}, {40, 0, 0.2f, 0.0f, true},
                                              {0, 40, 0.0f, 0.2f, true}};
    AssembleImageGame::Piece piece(zov::Vec2(300, 300), corner, nullptr, nullptr);
    // The edges with v = 0 and u = 0 lie on the picture's border, so only the inner edge from
    // (0.2, 0) to (0, 0.2) keeps its six strip entries.
    EXPECT_EQ(piece.GetEdgeStrips().size(), 6u);
    EXPECT_EQ(piece.GetFill().size(), 3u);
}

struct ClampCase {
    const char* name;
    int asked, cut;
};

class SetupCount : public test::PictureGameTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(SetupCount, IsClampedToThreeToSixtyFourWithAWarning)
{
    // The log capture is made before Setup so that it sees the warning.
    test::LogCapture log;
    RecordingPictureGame game;
    game.Setup(GetParam().asked);
    EXPECT_EQ(game.GetPieceCount(), GetParam().cut);
    EXPECT_EQ(log.Count("AssembleImageGame: " + std::to_string(GetParam().asked) + " pieces asked for, cutting " +
                        std::to_string(GetParam().cut)),
              GetParam().asked == GetParam().cut ? 0 : 1);
}

// Counts are clamped to 3 to 64, and the warning is logged once only when the count changes.
INSTANTIATE_TEST_SUITE_P(Counts, SetupCount,
                         testing::Values(ClampCase{"Zero", 0, 3}, ClampCase{"Two", 2, 3}, ClampCase{"Three", 3, 3},
                                         ClampCase{"SixtyFour", 64, 64}, ClampCase{"SixtyFive", 65, 64},
                                         ClampCase{"Negative", -4, 3}),
                         [](const testing::TestParamInfo<ClampCase>& info) { return info.param.name; });

TEST_F(PictureGame, ACutWithTwoEqualSitesIsDrawnAgain)
{
    RecordingPictureGame game;
    // The cycle's two draws, then sites 0 and 1 equal (y, x each).
    mRand.Script({0, 0, 16000, 9000, 16000, 9000, 3000, 25000});
    game.Setup(3);
    EXPECT_GE(game.GetSetupAttempts(), 2);
    EXPECT_NE(game.GetPiece(0).GetHome(), game.GetPiece(1).GetHome());
}

TEST_F(PictureGame, ScatterKeepsEveryPieceInsideThePictureAndRestarts)
{
    RecordingPictureGame game;
    game.Setup(20);
    // With a zero offset the scatter area is the picture itself, 400 ± 180 across and 300 ± 135
    // down, which are the bounds checked below.
    game.SetPictureOffset(0.0f, 0.0f);
    for (int round = 0; round < 5; ++round) {
        game.Scatter();
        EXPECT_EQ(game.GetState(), EAIS_ASSEMBLE);
        for (int m = 0; m < game.GetPieceCount(); ++m) {
            const AssembleImageGame::Piece& p = game.GetPiece(m);
            for (size_t k = 0; k < p.GetOutline().size(); ++k) {
                const zov::Vec2 q = p.GetPoint(static_cast<int>(k));
                EXPECT_GE(q.x, 220.0f - 1e-3f);
                EXPECT_LE(q.x, 580.0f + 1e-3f);
                EXPECT_GE(q.y, 165.0f - 1e-3f);
                EXPECT_LE(q.y, 435.0f + 1e-3f);
            }
            // Each scatter leaves every piece in a group of its own.
            EXPECT_EQ(game.CollectGroup(m), uint64_t(1) << m);
        }
    }
}

} // namespace
