/*
 * Exercises the bonus board through the shared fixture. Each test loads a board from a text grid,
 * drives it with Hover, Click, MarkCell, strikes and Update, and reads the result back from the
 * selection and board text, cell states, recorded effects and the board's signals. A click that
 * finds a group moves the board from EBLS_IDLE to EBLS_RESOLVE. Later updates carry it through
 * EBLS_FALL and, when columns empty, EBLS_COLLAPSE, and RunUntilIdle finishes the rest. rand() is
 * pinned through plat::SetRandHook so that strike footprints, recolour picks and drawn kinds come
 * out the same on every run.
 */
#include "BonusBoardTestSupport.h"

#include "game/field/EffectRecorder.h"

#include "engine/core/Vec2.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace test {
namespace {

// Rows without groups: kinds cycle along rows and, shifted by two, down columns.
std::string QuietBoard(int columns, int rows, int bonusColumn = -1, int bonusRow = -1, char sign = 'b')
{
    // The kind index (c + 2r) % 5 differs by 1 between row neighbours and by 2 between column
    // neighbours, so no two touching eggs ever match. Row 0 reads P G C K F and row 1 starts at C.
    const char letters[] = "PGCKF";
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Cells are separated by spaces with no leading space, in the same form as the
            // hand-written grids passed to Load.
            out += (c ? " " : "") + std::string(1, letters[(c + 2 * r) % 5]);
            // The default position of -1 never matches, so a board built without a bonus position
            // is plain. A match appends the sign straight after the letter, giving for example
            // "Cb".
            if (c == bonusColumn && r == bonusRow)
                out += sign;
        }
        // Every row ends in a newline, the last one included, like the literal grids.
        out += "\n";
    }
    return out;
}

// rand() answers these values in order, then 0.
void ScriptRand(const std::vector<int>& values)
{
    // The hook may be copied, so the read position lives in a shared counter that every copy
    // advances together.
    auto next = std::make_shared<size_t>(0);
    // Once the script runs out the hook answers 0, and for an empty list it always does.
    plat::SetRandHook([values, next]() { return *next < values.size() ? values[(*next)++] : 0; });
}

// selected is a SelectionText picture: rows are joined by " / ", x marks a selected slot and . an
// unselected one.
struct HoverCase {
    const char* name;
    int column, row;
    const char* selected;
};

class BonusBoardHover : public BonusBoardTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(BonusBoardHover, LightsTheGroupUnderThePointer)
{
    // '*' is a wild egg and "Cb" is a C egg carrying a bonus. The P at (0,0) reaches the P run on
    // the bottom row only through the wild egg at (1,1).
    Load("P G C K F\n"
         "P * G Cb K\n"
         "G P P P F\n");
    Hover(GetParam().column, GetParam().row);
    EXPECT_EQ(SelectionText(*board), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BonusBoardHover,
    ::testing::Values(HoverCase{"APlainSingleEggLightsNothing", 4, 0, ". . . . . / . . . . . / . . . . ."},
                      HoverCase{"ABonusEggAloneIsLit", 3, 1, ". . . . . / . . . x . / . . . . ."},
                      HoverCase{"AWildEggIsAlwaysAlone", 1, 1, ". . . . . / . x . . . / . . . . ."},
                      HoverCase{"AWildEggJoinsTheGroupAndCarriesItOn", 0, 0, "x . . . . / x x . . . / . x x x ."}),
    [](const ::testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

TEST_F(BonusBoardTest, HighlightMovesWithTheSelection)
{
    Load("P P G\n"
         "C K F\n");
    // Hovering the P pair selects both eggs, and Update(3000) lets the highlight reach
    // ECS_HIGHLIGHTED.
    Hover(0, 0);
    board->Update(3000);
    EXPECT_EQ(board->GetCell(0, 0)->mState, ECS_HIGHLIGHTED);
    // Moving onto the lone F at (2,1) drops the selection and starts the first cell's highlight
    // fading out.
    Hover(2, 1);
    EXPECT_EQ(board->GetCell(0, 0)->mState, ECS_HIGHLIGHT_OFF);
    EXPECT_TRUE(board->GetSelection().none());
}

TEST_F(BonusBoardTest, APlainSingleEggIsNotClicked)
{
    // A quiet board has no group, so a click anywhere on it finds nothing and the board stays
    // idle.
    Load(QuietBoard(4, 2));
    EXPECT_FALSE(Click(1, 1));
    EXPECT_EQ(board->GetState(), EBLS_IDLE);
}

TEST_F(BonusBoardTest, TenSelectedEggsRequestTheTrophyAndNineDoNot)
{
    for (int size : {9, 10}) {
        SCOPED_TRACE(size);
        std::string top, bottom;
        // The top row holds `size` P eggs followed by alternating G and C, and the bottom row
        // alternates K and F. Checked column by column, no other touching pair matches, so the
        // click takes exactly the P run. With size 9 the top row ends P G C G.
        for (int c = 0; c < 12; ++c) {
            top += std::string(c ? " " : "") + (c < size ? "P" : (c % 2 ? "G" : "C"));
            bottom += std::string(c ? " " : "") + (c % 2 ? "K" : "F");
        }
        Load(top + "\n" + bottom + "\n");
        std::vector<int> help;
        // The scoped connection drops at the end of each pass, before the next Load.
        boost::signals2::scoped_connection connection =
            board->mHelpRequested.connect([&help](int id) { help.push_back(id); });
        EXPECT_TRUE(Click(0, 0));
        EXPECT_EQ(board->GetState(), EBLS_RESOLVE);
        // Only the ten-egg group sends help id 28; the nine-egg group sends nothing.
        EXPECT_EQ(help, size == 10 ? std::vector<int>{28} : std::vector<int>{});
    }
}

TEST_F(BonusBoardTest, PassTotalsChooseThePop)
{
    // A total of 3 has its own sample, totals of 4 and 6 share one, and 7 falls to the N sample.
    const std::pair<int, const char*> cases[] = {{3, "sounds\\egg_pop3.sample"},
                                                 {4, "sounds\\egg_pop6.sample"},
                                                 {6, "sounds\\egg_pop6.sample"},
                                                 {7, "sounds\\egg_popN.sample"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.first);
        std::string top, bottom;
        // This is the trophy test's layout on an 8 x 2 board of 16 eggs, so the P run is the only
        // group.
        for (int c = 0; c < 8; ++c) {
            top += std::string(c ? " " : "") + (c < entry.first ? "P" : (c % 2 ? "G" : "C"));
            bottom += std::string(c ? " " : "") + (c % 2 ? "K" : "F");
        }
        Load(top + "\n" + bottom + "\n");
        int total = 0, groups = 0;
        boost::signals2::scoped_connection connection = board->mGroupRemoved.connect([&](int n, float, float) {
            total += n;
            ++groups;
        });
        ASSERT_TRUE(Click(0, 0));
        // One Update resolves the pass: it sends a single mGroupRemoved carrying the whole run and
        // leaves 16 - n eggs.
        board->Update(16);
        EXPECT_EQ(groups, 1);
        EXPECT_EQ(total, entry.first);
        EXPECT_STREQ(BonusBoard::PopSampleName(total), entry.second);
        EXPECT_EQ(board->GetRemaining(), 16 - entry.first);
    }
    EXPECT_EQ(BonusBoard::PopSampleName(0), nullptr);
}

TEST_F(BonusBoardTest, AGroupIsReportedAtItsMeanCentreInBoardUnits)
{
    // 24 x 14 draws at half a pixel per unit: board units are twice the pixels.
    std::string text = QuietBoard(24, 14);
    // Turning "P G" into "F F" makes (0,0) and (1,0) the only group, because their other
    // neighbours are C, C and K.
    text.replace(0, 3, "F F");
    Load(text);
    float x = 0.0f, y = 0.0f;
    boost::signals2::scoped_connection connection = board->mGroupRemoved.connect([&](int, float gx, float gy) {
        x = gx;
        y = gy;
    });
    ASSERT_TRUE(Click(0, 0));
    board->Update(16);
    // The expected value is the pixel midpoint of the two cells, doubled into board units.
    EXPECT_FLOAT_EQ(x, (X(0, 0) + X(1, 0)) / 2 * 2.0f);
    EXPECT_FLOAT_EQ(y, Y(0, 0) * 2.0f);
}

// jobs is the number of fx_delayed_job effects the strike sends.
struct FootprintCase {
    const char* name;
    char sign;
    int column, row;
    size_t jobs;
};

class BonusBoardFootprint : public BonusBoardTest, public ::testing::WithParamInterface<FootprintCase> {};

TEST_P(BonusBoardFootprint, StrikesOnlyTheSlotsInReach)
{
    const FootprintCase& c = GetParam();
    // The bonus egg sits on a quiet 7 x 7 board, so the strike alone decides which eggs go.
    Load(QuietBoard(7, 7, c.column, c.row, c.sign));
    EffectRecorder recorder;
    // Even draws: the stone strikes every egg in reach.
    ScriptRand({});
    ASSERT_TRUE(Click(c.column, c.row));
    board->Update(16);
    size_t jobs = 0;
    for (const auto& effect : recorder.effects)
        if (effect->name == "fx_delayed_job")
            ++jobs;
    EXPECT_EQ(jobs, c.jobs);
}

// The counts work out as follows. 13 is the number of cells with |dx| + |dy| ≤ 2 around the
// middle, and 6 is that diamond cut at the (0,0) corner. 21 counts the cells with dx² + dy² ≤ 5,
// and 8 is its quarter at (6,6). 16 is the lock's ring of squared distances 8 to 10, and 5 is its
// quarter at (0,6).
INSTANTIATE_TEST_SUITE_P(Cases, BonusBoardFootprint,
                         ::testing::Values(FootprintCase{"BombInTheMiddle", 'b', 3, 3, 13},
                                           FootprintCase{"BombInACorner", 'b', 0, 0, 6},
                                           FootprintCase{"StoneDestroyInTheMiddle", 's', 3, 3, 21},
                                           FootprintCase{"StoneDestroyInACorner", 's', 6, 6, 8},
                                           FootprintCase{"LockDestroyInTheMiddle", 'q', 3, 3, 16},
                                           FootprintCase{"LockDestroyInACorner", 'q', 0, 6, 5}),
                         [](const ::testing::TestParamInfo<FootprintCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BonusBoardTest, StrikesLandOnTheirTargetsThroughTheirCallbacks)
{
    Load(QuietBoard(7, 7, 3, 3, 'q'));
    EffectRecorder recorder;
    ASSERT_TRUE(Click(3, 3));
    board->Update(16);
    // A copy: the landing strikes record their bursts while we walk.
    const std::vector<boost::shared_ptr<RecordedEffect>> sent = recorder.effects;
    for (const auto& effect : sent)
        if (effect->name == "fx_delayed_job") {
            // Every strike job must carry a callback; running it lands that strike on its slot.
            ASSERT_TRUE(effect->RunCallback());
        }
    // The lock's ring: squared distances 8, 9 and 10 from the middle.
    EXPECT_EQ(SelectionText(*board), ". . x x x . . / . x . . . x . / x . . . . . x / x . . x . . x / "
                                     "x . . . . . x / . x . . . x . / . . x x x . .");
    // Once every strike has landed, the strike timer reads 0.
    EXPECT_EQ(board->GetStrikeTimer(), 0u);
}

TEST_F(BonusBoardTest, RowAndColumnBlastsTimeTheirJobsAlongTheLine)
{
    // 12 x 7 at one pixel per unit: cells are 48 units wide and high.
    for (char sign : {'-', '|'}) {
        SCOPED_TRACE(sign);
        // The bonus sits at column 5, row 3 of a 12 x 7 quiet board.
        Load(QuietBoard(12, 7, 5, 3, sign));
        EffectRecorder recorder;
        ASSERT_TRUE(Click(5, 3));
        board->Update(16);
        std::vector<unsigned> times, expected;
        for (const auto& effect : recorder.effects)
            if (effect->name == "fx_delayed_job")
                times.push_back(effect->Get<unsigned>("total_time"));
        // A row blast sends one job per column of row 3, the struck slot included at 0, at 300
        // ticks per column of distance: column 0 waits 1500 and column 11 waits 1800. A column
        // blast gives the struck row no job and uses 600 ticks per row, so rows 0 and 6 both wait
        // 1800.
        if (sign == '-')
            for (int c = 0; c < 12; ++c)
                expected.push_back(static_cast<unsigned>(std::abs(c - 5) * 300));
        else
            for (int r = 0; r < 7; ++r)
                if (r != 3)
                    expected.push_back(static_cast<unsigned>(std::abs(r - 3) * 600));
        EXPECT_EQ(times, expected);
        // The line effect is sent last, after the jobs, and is initialised and then added once.
        const auto& blast = recorder.effects.back();
        EXPECT_EQ(blast->name, sign == '-' ? "fx_row_destroy" : "fx_col_destroy");
        EXPECT_EQ(blast->Calls(), "Init Add");
        if (sign == '-') {
            // The row blast spans from the first to the last column's centre and moves at 1200.
            // The column blast spans from row 0 to row 6.
            EXPECT_FLOAT_EQ(blast->Get<zov::Vec2>("left_point").x, X(0, 0));
            EXPECT_FLOAT_EQ(blast->Get<zov::Vec2>("right_point").x, X(11, 0));
            EXPECT_FLOAT_EQ(blast->Get<float>("speed"), 1200.0f);
        } else {
            EXPECT_FLOAT_EQ(blast->Get<zov::Vec2>("top_point").y, Y(0, 0));
            EXPECT_FLOAT_EQ(blast->Get<zov::Vec2>("bottom_point").y, Y(0, 6));
        }
    }
}

TEST_F(BonusBoardTest, RecolourPicksBelowAShortBoardAreDrawnAgain)
{
    // A recolour egg sits at (0,0) on a 12 x 7 board.
    Load(QuietBoard(12, 7, 0, 0, 'r'));
    EffectRecorder recorder;
    Hover(0, 0);
    // Five counted picks; rows 7 to 13 lie below the board and are drawn again.
    std::vector<int> draws;
    // Each pick reads, in rand() order, the column and row of a rejected slot, the column and row
    // of the taken slot, then four values for its trail. Pick 1 reads 1, 8, 1, 1, 0, 0, 0, 0.
    for (int i = 1; i <= 5; ++i) {
        draws.insert(draws.end(), {i, 7 + i});   // below: again
        draws.insert(draws.end(), {i, i});       // counted
        draws.insert(draws.end(), {0, 0, 0, 0}); // the trail's two directions
    }
    ScriptRand(draws);
    // 0x201 is the Windows left-button-down message.
    ASSERT_TRUE(board->OnMouse(X(0, 0), Y(0, 0), 0x201));
    board->Update(16);
    std::vector<zov::Vec2> finishes;
    for (const auto& effect : recorder.effects)
        if (effect->name == "fx_particle_trail")
            finishes.push_back(effect->Get<zov::Vec2>("finish_position"));
    // One trail is sent per counted pick, and each ends on the cell it picked.
    ASSERT_EQ(finishes.size(), 5u);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FLOAT_EQ(finishes[i - 1].x, X(i, i));
        EXPECT_FLOAT_EQ(finishes[i - 1].y, Y(i, i));
    }
}

TEST_F(BonusBoardTest, ARecolourStrikeGivesTheKindsPowerBonus)
{
    LocationConfig config = BonusLocation(4, 2);
    // The recoloured cell at (1,0) must then carry EBT_BOMB, the bonus set here.
    config.bonus_level.bonus_config.power_egg_bonus[EET_GOTION] = EBT_BOMB;
    Load("P G C K\nF P G C\n", config, true);
    board->RecolorCell(1, 0);
    EXPECT_EQ(board->GetCell(1, 0)->GetBonus(), EBT_BOMB);
    // The callback leaves the play interface's size in force.
    EXPECT_EQ(zov::Viewport::Instance()->GetWidth(), 640u);
    EXPECT_EQ(zov::Viewport::Instance()->GetHeight(), 480u);
}

TEST_F(BonusBoardTest, TwoSelectedWildEggsArePassedOverYetDestroyed)
{
    // Both wild eggs are marked directly, with no click.
    Load("G * * C\n"
         "C G C G\n");
    int groups = 0;
    boost::signals2::scoped_connection connection =
        board->mGroupRemoved.connect([&groups](int, float, float) { ++groups; });
    board->MarkCell(1, 0);
    board->MarkCell(2, 0);
    board->Update(16);
    // They form no reported group, yet their slots read "*x" and 8 - 2 = 6 eggs remain.
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(BonusBoardText(*board), "G *x *x C / C G C G");
    EXPECT_EQ(board->GetRemaining(), 6);
}

TEST_F(BonusBoardTest, TwoRemovedEggsOfAColumnLetTheEggsAboveFallTwoCells)
{
    Load("P G C\n"
         "K F P\n"
         "C K G\n"
         "G C K\n"
         "F P F\n");
    // Column 1 loses its K and its C at rows 2 and 3.
    board->MarkCell(1, 2);
    board->MarkCell(1, 3);
    // Update(2000) lets the marked eggs finish. The next Update ends the pass in EBLS_FALL, with
    // the G and F from rows 0 and 1 moved down to rows 2 and 3.
    board->Update(2000);
    board->Update(16);
    ASSERT_EQ(board->GetState(), EBLS_FALL);
    EXPECT_EQ(BonusBoardText(*board), "P . C / K . P / C G G / G F K / F P F");
    // Update(0) places the fallen eggs without moving them. Each is still drawn two row pitches
    // above its new slot, where it came from.
    board->Update(0);
    EXPECT_FLOAT_EQ(board->GetCell(1, 3)->GetY(), Y(1, 3) - 2.0f * (Y(1, 1) - Y(1, 0)));
    EXPECT_FLOAT_EQ(board->GetCell(1, 2)->GetY(), Y(1, 2) - 2.0f * (Y(1, 1) - Y(1, 0)));
    int settled = 0;
    boost::signals2::scoped_connection connection = board->mSettled.connect([&settled]() { ++settled; });
    // The fall then runs each egg to its slot, and mSettled fires once.
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_EQ(settled, 1);
    EXPECT_FLOAT_EQ(board->GetCell(1, 3)->GetY(), Y(1, 3));
}

TEST_F(BonusBoardTest, EmptiedMiddleColumnsCloseFromTheRight)
{
    // columns lists the columns emptied whole, after is the board text once idle, and active is
    // the number of columns left.
    struct Case {
        std::vector<int> columns;
        const char* after;
        int active;
    };
    // Emptying column 2 shifts columns 3 and 4 left by one. Emptying columns 1 and 3 pulls column
    // 2 left by one and column 4 left by two, leaving 3 columns.
    const Case cases[] = {{{2}, "P G K F . / K F G C .", 4}, {{1, 3}, "P C F . . / K P C . .", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        Load("P G C K F\n"
             "K F P G C\n");
        for (int column : c.columns)
            for (int row = 0; row < 2; ++row)
                board->MarkCell(column, row);
        int settled = 0;
        boost::signals2::scoped_connection connection = board->mSettled.connect([&settled]() { ++settled; });
        board->Update(2000);
        // The next Update after EBLS_FALL enters EBLS_COLLAPSE.
        board->Update(16);
        ASSERT_EQ(board->GetState(), EBLS_FALL);
        board->Update(16);
        EXPECT_EQ(board->GetState(), EBLS_COLLAPSE);
        EXPECT_TRUE(RunUntilIdle());
        EXPECT_EQ(settled, 1);
        EXPECT_EQ(BonusBoardText(*board), c.after);
        EXPECT_EQ(board->GetActiveColumns(), c.active);
        // Column 0 never moves.
        EXPECT_FLOAT_EQ(board->GetCell(0, 0)->GetX(), X(0, 0));
    }
}

TEST_F(BonusBoardTest, AClickLeavesTheStrikeTimerAndAStrikeRestartsIt)
{
    // A 6 x 3 quiet board with one F pair at the top left.
    Load(QuietBoard(6, 3).replace(0, 3, "F F"));
    // 600 ticks pass before the click, and the click does not reset the timer.
    board->Update(600);
    ASSERT_TRUE(Click(0, 0));
    board->Update(16);
    // The pass is held in EBLS_RESOLVE until the timer started by Load passes 1000. The click did
    // not restart it, so 2 more ticks end the pass.
    board->Update(383);
    EXPECT_EQ(board->GetState(), EBLS_RESOLVE) << "1000 ticks since the board was made are not more than 1000";
    board->Update(2);
    EXPECT_EQ(board->GetState(), EBLS_FALL);
    ASSERT_TRUE(RunUntilIdle());

    // Long after the last strike, a new one holds its pass for 1000 ticks.
    board->Update(5000);
    // MarkCell restarts the timer: 16 + 984 = 1000 ticks still hold the pass, and one more tick
    // releases it.
    board->MarkCell(4, 2);
    board->Update(16);
    board->Update(984);
    EXPECT_EQ(board->GetState(), EBLS_RESOLVE);
    board->Update(1);
    EXPECT_EQ(board->GetState(), EBLS_FALL);
}

TEST_F(BonusBoardTest, WithoutStrikesAPassEndsWhenItsEggsHaveDied)
{
    Load(QuietBoard(6, 3).replace(0, 3, "F F"));
    // After 5000 idle ticks the timer is well past 1000, so only the dying eggs hold the pass, and
    // the second update ends it.
    board->Update(5000);
    ASSERT_TRUE(Click(0, 0));
    board->Update(16);
    EXPECT_EQ(board->GetState(), EBLS_RESOLVE);
    board->Update(16);
    EXPECT_EQ(board->GetState(), EBLS_FALL);
}

TEST_F(BonusBoardTest, AnEmptiedBoardRequestsItsTrophyOnEveryIdleUpdate)
{
    // A single P pair, so one click empties the board.
    Load("P P\n");
    int requests = 0;
    boost::signals2::scoped_connection connection =
        board->mHelpRequested.connect([&requests](int id) { requests += id == 27; });
    ASSERT_TRUE(Click(0, 0));
    board->Update(2000);
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_EQ(board->GetRemaining(), 0);
    const int before = requests;
    board->Update(16);
    board->Update(16);
    // Each idle Update on the empty board sends id 27 again.
    EXPECT_EQ(requests, before + 2);
}

TEST_F(BonusBoardTest, AStrikeOnAnEmptySlotDoesNothing)
{
    // Slot (1,0) is empty.
    Load("P .\n");
    board->MarkCell(1, 0);
    // A mark, a stone burst and a recolour on the empty slot leave the board idle with nothing
    // selected.
    board->StoneBurst(1, 0);
    board->RecolorCell(1, 0);
    EXPECT_EQ(board->GetState(), EBLS_IDLE);
    EXPECT_TRUE(board->GetSelection().none());
}

// left, top, right and bottom are the board rect in board units with y pointing up. lastX and
// lastY are the screen pixel centre of the bottom-right cell.
struct RectCase {
    const char* name;
    int columns, rows;
    float left, top, right, bottom;
    float lastX, lastY;
};

class BonusBoardRect : public BonusBoardTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(BonusBoardRect, BoardsOfAnySizeFillTheSamePixels)
{
    const RectCase& c = GetParam();
    StartBoard(BonusLocation(c.columns, c.rows));
    float left, top, right, bottom;
    board->GetBoardRect(left, top, right, bottom);
    EXPECT_FLOAT_EQ(left, c.left);
    EXPECT_FLOAT_EQ(top, c.top);
    EXPECT_FLOAT_EQ(right, c.right);
    EXPECT_FLOAT_EQ(bottom, c.bottom);
    // The first and the last cell, in pixels of the 640 x 480 screen.
    const float cell = 576.0f / static_cast<float>(c.columns);
    EXPECT_FLOAT_EQ(board->GetCell(0, 0)->GetScreenCenterX(), 32.0f + cell / 2);
    EXPECT_FLOAT_EQ(board->GetCell(0, 0)->GetScreenCenterY(), 72.0f + cell / 2);
    EXPECT_FLOAT_EQ(board->GetCell(c.columns - 1, c.rows - 1)->GetScreenCenterX(), c.lastX);
    EXPECT_FLOAT_EQ(board->GetCell(c.columns - 1, c.rows - 1)->GetScreenCenterY(), c.lastY);
    EXPECT_FLOAT_EQ(board->GetLineStart().x, 32.0f + cell / 2);
    EXPECT_FLOAT_EQ(board->GetLineEnd().y, c.lastY);
    EXPECT_FLOAT_EQ(board->GetCell(0, 0)->GetWidth(), cell);
}

// In Twelve, ±288 by ±168 is half of 576 by 336 pixels, one unit per pixel. TwentyFour doubles
// those values at two units per pixel.
INSTANTIATE_TEST_SUITE_P(Sizes, BonusBoardRect,
                         ::testing::Values(RectCase{"Twelve", 12, 7, -288, 168, 288, -168, 584, 384},
                                           RectCase{"TwentyFour", 24, 14, -576, 336, 576, -336, 596, 396}),
                         [](const ::testing::TestParamInfo<RectCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BonusBoardTest, PointsOutsideTheBoardAreNotTaken)
{
    // A 12 x 7 board covers pixels 32 to 608 across and 72 to 408 down.
    Load(QuietBoard(12, 7));
    // x = 31 lies left of the board and y = 409 below its bottom at 408, while the top-left pixel
    // (32, 72) counts as inside. 0x200 is mouse move and 0x202 left button up, which the board
    // does not take even inside.
    EXPECT_FALSE(board->OnMouse(31.0f, 100.0f, 0x200));
    EXPECT_FALSE(board->OnMouse(100.0f, 409.0f, 0x200));
    EXPECT_TRUE(board->OnMouse(32.0f, 72.0f, 0x200));
    EXPECT_FALSE(board->OnMouse(100.0f, 100.0f, 0x202));
}

TEST_F(BonusBoardTest, ADrawOfOneAgainstOddsSummingToOneTakesTheLastKindThatCanAppear)
{
    LocationConfig config = BonusLocation(3, 2);
    // Every kind's odds are zeroed except two, each set to 0.5 so that they sum to one.
    for (float& odds : config.bonus_level.egg_probability)
        odds = 0.0f;
    config.bonus_level.egg_probability[EET_PHUKTU] = 0.5f;
    config.bonus_level.egg_probability[EET_GOTION] = 0.5f;
    // Every draw answers 32767, and all six cells must then come out as the same kind, shown as G.
    plat::SetRandHook([]() { return 32767; });
    StartBoard(config);
    EXPECT_EQ(BonusBoardText(*board), "G G G / G G G");
}

TEST_F(BonusBoardTest, StartLeavesNothingOfALargerBoard)
{
    StartBoard(BonusLocation(24, 14));
    // A selection near the far corner of the larger board.
    board->SelectGroupAt(20, 12);
    StartBoard(BonusLocation(12, 7));
    // The loop walks every slot of the fixed-size grid: slot / kColumns gives the row and slot %
    // kColumns the column. Only the 12 x 7 corner may hold a cell.
    for (int slot = 0; slot < BonusBoard::kSlots; ++slot) {
        const int c = slot % BonusBoard::kColumns, r = slot / BonusBoard::kColumns;
        EXPECT_EQ(static_cast<bool>(board->GetCell(c, r)), c < 12 && r < 7) << c << "," << r;
    }
    EXPECT_TRUE(board->GetSelection().none());
    // 12 * 7 = 84 eggs remain, and all 12 columns are active.
    EXPECT_EQ(board->GetRemaining(), 84);
    EXPECT_EQ(board->GetActiveColumns(), 12);
}

TEST_F(BonusBoardTest, MovesAreGroupsOfTwoOrBonusEggs)
{
    // A quiet board has no move, a lone bonus egg ('l') counts as a move, and so does a single
    // pair.
    Load(QuietBoard(6, 3));
    EXPECT_FALSE(board->HasMoves());
    Load(QuietBoard(6, 3, 2, 1, 'l'));
    EXPECT_TRUE(board->HasMoves());
    Load(QuietBoard(6, 3).replace(0, 3, "F F"));
    EXPECT_TRUE(board->HasMoves());
}

} // namespace
} // namespace test
