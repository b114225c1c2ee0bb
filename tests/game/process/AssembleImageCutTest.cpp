// Every accepted cut over many seeds and every piece count: four picture
// corners, convex pieces that tile the picture, each holding its site and
// being the true cell of it, shared edges that match, the same cut from the
// same random sequence. It reports how many cuts each count draws before one
// passes.
#include "game/process/PictureGameTestUtil.h"

#include "game/process/HalfPlaneClip.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace {

// A wrong cut is rare at some counts (about 1 in 10,000 at 6 pieces): the
// counts a location uses get thousands of seeds, the rest up to the limit a
// few dozen. Every cut is checked to tile the picture; one in kTruthEvery of
// the many, and all of the few, against the true cells as well.
const int kManySeeds = 2000;
const int kManySeedsUpTo = 30;
const int kFewSeeds = 40;
const int kTruthEvery = 25;

class PictureCut : public test::PictureGameTest {};

// The site of a piece, from its home.
zov::Vec2 Site(const AssembleImageGame::Piece& p)
{
    return zov::Vec2((p.GetHome().x - 400.0f) / 360.0f + 0.5f, (p.GetHome().y - 300.0f) / 270.0f + 0.5f);
}

// Inside by even-odd crossings of a ray to the right, or on the outline (a
// site drawn on the picture's border).
bool Holds(const test::Polygon& polygon, const zov::Vec2& point)
{
    const test::Point2 p{point.x, point.y};
    bool inside = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const test::Point2& a = polygon[i];
        const test::Point2& b = polygon[(i + 1) % polygon.size()];
        if (test::DistanceToSegment(p, a, b) < 1e-6)
            return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

void CheckCut(const AssembleImageGame& game, int n, bool againstTruth = true)
{
    ASSERT_EQ(game.GetPieceCount(), n);
    std::vector<zov::Vec2> sites;
    for (int j = 0; j < n; ++j)
        sites.push_back(Site(game.GetPiece(j)));
    int corners = 0;
    double area = 0.0;
    for (int j = 0; j < n; ++j) {
        const AssembleImageGame::Piece& piece = game.GetPiece(j);
        EXPECT_TRUE(piece.IsConvex()) << "piece " << j;
        test::Polygon outline;
        for (const OutlinePoint& p : piece.GetOutline()) {
            outline.push_back(test::Point2{p.u, p.v});
            if ((p.u < 0.001f || p.u > 0.999f) && (p.v < 0.001f || p.v > 0.999f))
                ++corners;
        }
        EXPECT_TRUE(Holds(outline, sites[j])) << "piece " << j << " without its site";
        if (againstTruth) {
            EXPECT_LT(test::OutlineDistance(outline, test::BruteForceCell(sites, j)), 2e-3) << "piece " << j;
        }
        area += test::Area(outline);
    }
    EXPECT_EQ(corners, 4);
    EXPECT_NEAR(area, 1.0, 1e-3);
    // Both sides of a shared edge are the same two points, run the other way.
    for (const PieceLink& link : game.GetLinks()) {
        const auto& a = game.GetPiece(link.a).GetOutline();
        const auto& b = game.GetPiece(link.b).GetOutline();
        const OutlinePoint& a0 = a[link.ea];
        const OutlinePoint& a1 = a[(link.ea + 1) % a.size()];
        const OutlinePoint& b0 = b[link.eb];
        const OutlinePoint& b1 = b[(link.eb + 1) % b.size()];
        EXPECT_NEAR(a0.u, b1.u, 1e-5f);
        EXPECT_NEAR(a0.v, b1.v, 1e-5f);
        EXPECT_NEAR(a1.u, b0.u, 1e-5f);
        EXPECT_NEAR(a1.v, b0.v, 1e-5f);
    }
    // The drawing order is a cycle of all pieces: each leaves its place.
    std::vector<int> order = game.GetDrawOrder();
    for (int j = 0; j < n; ++j)
        EXPECT_NE(order[j], j);
    std::sort(order.begin(), order.end());
    for (int j = 0; j < n; ++j)
        EXPECT_EQ(order[j], j);
}

TEST_F(PictureCut, EveryAcceptedCutIsTheTrueCellsWithFourCornersAndConvexPieces)
{
    std::ostringstream report;
    report << "cuts drawn per accepted cut (count: mean, worst):";
    for (int n = 3; n <= AssembleImageGame::kMaxPieces; ++n) {
        SCOPED_TRACE("count " + std::to_string(n));
        const int seeds = n <= kManySeedsUpTo ? kManySeeds : kFewSeeds;
        int total = 0, worst = 0;
        test::RecordingPictureGame game;
        for (int seed = 1; seed <= seeds; ++seed) {
            plat::srand(static_cast<unsigned>(seed * 7919 + n));
            game.Setup(n);
            total += game.GetSetupAttempts();
            worst = std::max(worst, game.GetSetupAttempts());
            CheckCut(game, n, seeds == kFewSeeds || seed % kTruthEvery == 0);
            if (HasFailure()) {
                ADD_FAILURE() << "seed " << seed;
                return;
            }
        }
        report << (n % 8 == 3 ? "\n  " : "  ") << n << ": " << static_cast<double>(total) / seeds << ", " << worst;
    }
    std::cout << report.str() << std::endl;
}

struct SeedCase {
    const char* name;
    int count;
    unsigned seed;
};

class PictureCutSeed : public PictureCut, public ::testing::WithParamInterface<SeedCase> {};

// Random sequences whose first passing cut, by four corners and convex
// pieces alone, did not tile the picture: a side no dividing line crosses
// belonged to no piece while a line ending near a corner stood in for it.
TEST_P(PictureCutSeed, ACutWhosePiecesDoNotTileThePictureIsDrawnAgain)
{
    plat::srand(GetParam().seed);
    test::RecordingPictureGame game;
    game.Setup(GetParam().count);
    CheckCut(game, GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PictureCutSeed,
                         ::testing::Values(SeedCase{"three_covering_44_percent", 3, 1},
                                           SeedCase{"three_covering_23_percent", 3, 14},
                                           SeedCase{"six_covering_91_percent", 6, 14347},
                                           SeedCase{"six_overlapping_to_104_percent", 6, 12356}),
                         [](const ::testing::TestParamInfo<SeedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PictureCut, OneRandomSequenceGivesTheSameCutAndOrder)
{
    for (int n : {3, 10, 33, 64}) {
        plat::srand(4242);
        test::RecordingPictureGame first;
        first.Setup(n);
        plat::srand(4242);
        test::RecordingPictureGame second;
        second.Setup(n);
        EXPECT_EQ(first.GetDrawOrder(), second.GetDrawOrder());
        ASSERT_EQ(first.GetPieceCount(), second.GetPieceCount());
        for (int j = 0; j < n; ++j) {
            const auto& a = first.GetPiece(j).GetOutline();
            const auto& b = second.GetPiece(j).GetOutline();
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k].u, b[k].u);
                EXPECT_EQ(a[k].v, b[k].v);
            }
        }
    }
}

} // namespace
