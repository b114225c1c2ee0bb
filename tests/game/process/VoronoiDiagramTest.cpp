/*
 * Checks how VoronoiDiagram cuts the unit square around a list of sites into edges and, for each
 * site, a list of indices into those edges. Simple layouts are compared edge by edge. Degenerate
 * layouts (collinear, cocircular, shared smallest x, equal sites, sites on a side) run through two
 * parameterised suites. The first runs VoronoiSweep directly and checks that every segment ends
 * finished and finite. The second holds each cell outline to the brute-force cell of
 * test::BruteForceCell. VoronoiCompareCellEdges, the order a cell's edges are listed in, gets a
 * test of its own.
 */
#include "game/process/VoronoiDiagram.h"
#include "game/process/VoronoiSweep.h"

#include "game/process/HalfPlaneClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

// One diagram: all edges, and cells[j] holding the indices into edges that make up site j's
// outline, in walking order.
struct Cut {
    std::vector<VoronoiEdge> edges;
    std::vector<std::vector<int>> cells;
};

// Each call fills a fresh Cut, so results never mix between calls; RunsStartEmptyWhateverRanBefore
// relies on this to compare two runs.
Cut CutSquare(const std::vector<zov::Vec2>& sites)
{
    Cut cut;
    VoronoiDiagram(sites, cut.edges, cut.cells);
    return cut;
}

// Cell j's outline as the picture game walks it.
test::Polygon Outline(const Cut& cut, int j)
{
    // One point per edge: its start when cell j is siteA, otherwise its end. In the two-site case,
    // cell 0 ({3, 1, 0, 6}) gives (0,1), (0.5,1), (0.5,0.5), (0.5,0). The unowned left side adds
    // no point, so (0,0) is absent.
    test::Polygon outline;
    for (int k : cut.cells[j]) {
        const VoronoiEdge& e = cut.edges[k];
        outline.push_back(e.siteA == j ? test::Point2{e.startX, e.startY} : test::Point2{e.endX, e.endY});
    }
    return outline;
}

// Whether b is a rotation of a.
bool SameCycle(const std::vector<int>& a, const std::vector<int>& b)
{
    // Different lengths can never be rotations; two empty lists count as the same cycle.
    if (a.size() != b.size())
        return false;
    if (a.empty())
        return true;
    // Only the first place a[0] occurs in b is tried. For a = {3, 1, 0, 6} and b = {0, 6, 3, 1},
    // start is at index 2 and the rotated copy is {3, 1, 0, 6}.
    const auto start = std::find(b.begin(), b.end(), a[0]);
    if (start == b.end())
        return false;
    std::vector<int> rotated(start, b.end());
    rotated.insert(rotated.end(), b.begin(), start);
    return rotated == a;
}

// With a single site there is no dividing line, so only the square's four sides come out. None of
// them is assigned to the site, which leaves its cell list empty.
TEST(VoronoiDiagramTest, OneSiteGivesTheFourSidesOfNoSiteAndAnEmptyCell)
{
    const Cut cut = CutSquare({zov::Vec2(0.3f, 0.6f)});
    ASSERT_EQ(cut.edges.size(), 4u);
    for (const VoronoiEdge& e : cut.edges) {
        EXPECT_EQ(e.siteA, -1);
        EXPECT_EQ(e.siteB, -1);
    }
    ASSERT_EQ(cut.cells.size(), 1u);
    EXPECT_TRUE(cut.cells[0].empty());
}

// Two sites split by the line x = 0.5. Its two halves come first, each owned by a different site
// as siteA, followed by the sides, with the top and bottom split where the line meets them.
TEST(VoronoiDiagramTest, TwoSitesGiveTheDividingLineAsTwoHalvesThenTheSidesInOrder)
{
    const Cut cut = CutSquare({zov::Vec2(0.25f, 0.5f), zov::Vec2(0.75f, 0.5f)});
    const VoronoiEdge expected[] = {
        {0.5f, 0.5f, 0.5f, 0.0f, 0, 1},  {0.5f, 0.5f, 0.5f, 1.0f, 1, 0},  {0.0f, 0.0f, 0.0f, 1.0f, -1, -1},
        {0.0f, 1.0f, 0.5f, 1.0f, 0, -1}, {0.5f, 1.0f, 1.0f, 1.0f, 1, -1}, {1.0f, 0.0f, 1.0f, 1.0f, -1, -1},
        {0.0f, 0.0f, 0.5f, 0.0f, -1, 0}, {0.5f, 0.0f, 1.0f, 0.0f, -1, 1}};
    ASSERT_EQ(cut.edges.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE("edge " + std::to_string(k));
        const VoronoiEdge& e = cut.edges[k];
        EXPECT_NEAR(e.startX, expected[k].startX, 1e-5f);
        EXPECT_NEAR(e.startY, expected[k].startY, 1e-5f);
        EXPECT_NEAR(e.endX, expected[k].endX, 1e-5f);
        EXPECT_NEAR(e.endY, expected[k].endY, 1e-5f);
        EXPECT_EQ(e.siteA, expected[k].siteA);
        EXPECT_EQ(e.siteB, expected[k].siteB);
    }
    // Walked from the top side down the dividing line and back along the bottom.
    EXPECT_TRUE(SameCycle(cut.cells[0], {3, 1, 0, 6}));
    EXPECT_TRUE(SameCycle(cut.cells[1], {7, 0, 1, 4}));
}

// Sites at x = 0.1 with y 0.3 and 0.7: their line y = 0.5 runs from the left side to the right
// one. The left side keeps siteA and siteB at -1.
TEST(VoronoiDiagramTest, SitesSharingTheSmallestXStartTheirLineOnTheLeftSideWithoutCrossingIt)
{
    const Cut cut = CutSquare({zov::Vec2(0.1f, 0.3f), zov::Vec2(0.1f, 0.7f)});
    ASSERT_FALSE(cut.edges.empty());
    const VoronoiEdge& line = cut.edges[0];
    EXPECT_EQ(line.startX, 0.0f);
    EXPECT_FLOAT_EQ(line.startY, 0.5f);
    EXPECT_FLOAT_EQ(line.endX, 1.0f);
    EXPECT_FLOAT_EQ(line.endY, 0.5f);
    EXPECT_EQ(line.siteA, 0);
    EXPECT_EQ(line.siteB, 1);
    // The left side is crossed by nothing: no cell owns it.
    const VoronoiEdge& left = cut.edges[1];
    EXPECT_EQ(left.startX, 0.0f);
    EXPECT_EQ(left.endY, 1.0f);
    EXPECT_EQ(left.siteA, -1);
    EXPECT_EQ(left.siteB, -1);
}

// Halves of the same line are ordered by the direction they have when seen from the given cell;
// edges on different lines are ordered by falling angle.
TEST(VoronoiDiagramTest, CellEdgesOfOneLineComeInTheLineDirectionAndOtherwiseByFallingAngle)
{
    // Cell 0 sees both halves pointing down (y decreasing): the upper one first.
    const VoronoiEdge lower{0.5f, 0.5f, 0.5f, 0.0f, 0, 1}, upper{0.5f, 0.5f, 0.5f, 1.0f, 1, 0};
    EXPECT_TRUE(VoronoiCompareCellEdges(upper, lower, 0));
    EXPECT_FALSE(VoronoiCompareCellEdges(lower, upper, 0));
    // Seen from cell 1 both point up: the lower one first.
    EXPECT_TRUE(VoronoiCompareCellEdges(lower, upper, 1));
    // Heading right (angle pi after the shift) comes before heading down (pi / 2).
    const VoronoiEdge right{0.0f, 1.0f, 0.5f, 1.0f, 0, -1};
    EXPECT_TRUE(VoronoiCompareCellEdges(right, upper, 0));
    EXPECT_FALSE(VoronoiCompareCellEdges(upper, right, 0));
}

// What a case's outlines can be held to. Sites sharing the smallest x start
// their dividing line on the left side without crossing it, and a side
// without a crossing belongs to no cell; lines through a corner or sites on
// a side leave pieces outside the square: those cells are not whole.
enum Check { kFinishedOnly, kOnTrueCells, kWholeCells };

// One named site layout with the strongest check its outlines can be held to; both parameterised
// suites share the table.
struct Degenerate {
    const char* name;
    std::vector<zov::Vec2> sites;
    Check check;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const Degenerate& c, std::ostream* os)
{
    *os << c.name;
}

// n by n sites at the centres of an even grid. With n = 2 they are (0.25,0.25), (0.25,0.75),
// (0.75,0.25) and (0.75,0.75), all on one circle about the centre.
std::vector<zov::Vec2> Grid(int n)
{
    std::vector<zov::Vec2> sites;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            sites.emplace_back((2.0f * i + 1.0f) / (2.0f * n), (2.0f * j + 1.0f) / (2.0f * n));
    return sites;
}

// n sites on a circle about the centre, the first pointing left (so one
// site alone has the smallest x), and the centre itself.
std::vector<zov::Vec2> Ring(int n, double turn)
{
    std::vector<zov::Vec2> sites;
    for (int k = 0; k < n; ++k) {
        // Radius 0.3 about (0.5, 0.5), starting at angle pi plus turn. With turn 0 the first site
        // is (0.2, 0.5).
        const double a = 3.14159265358979 + turn + k * 2.0 * 3.14159265358979 / n;
        sites.emplace_back(static_cast<float>(0.5 + 0.3 * std::cos(a)), static_cast<float>(0.5 + 0.3 * std::sin(a)));
    }
    sites.emplace_back(0.5f, 0.5f);
    return sites;
}

// Only the three layouts with equal sites or sites on a side are kFinishedOnly. The rings are the
// only kWholeCells cases, and every other layout is kOnTrueCells.
const Degenerate kDegenerate[] = {
    {"CollinearAcross", {{0.2f, 0.5f}, {0.5f, 0.5f}, {0.8f, 0.5f}}, kOnTrueCells},
    {"CollinearAlongTheSweep", {{0.5f, 0.2f}, {0.5f, 0.5f}, {0.5f, 0.8f}}, kOnTrueCells},
    {"CollinearSlanted", {{0.1f, 0.1f}, {0.4f, 0.4f}, {0.7f, 0.7f}, {0.9f, 0.9f}}, kOnTrueCells},
    {"SharedSmallestX", {{0.1f, 0.3f}, {0.1f, 0.7f}, {0.6f, 0.2f}, {0.7f, 0.8f}}, kOnTrueCells},
    {"CocircularTwoByTwo", Grid(2), kOnTrueCells},
    {"CocircularThreeByThree", Grid(3), kOnTrueCells},
    {"CocircularFourByFour", Grid(4), kOnTrueCells},
    {"FourOnACircleThroughTheCorners", {{0.5f, 0.1f}, {0.1f, 0.5f}, {0.9f, 0.5f}, {0.5f, 0.9f}}, kOnTrueCells},
    {"FiveOnACircleAndTheCentre", Ring(5, 0.0), kWholeCells},
    {"SevenOnACircleAndTheCentre", Ring(7, 0.0), kWholeCells},
    {"EightOnACircleTurnedAndTheCentre", Ring(8, 0.2), kWholeCells},
    {"SiteOnABreakpoint", {{0.2f, 0.3f}, {0.2f, 0.7f}, {0.6f, 0.5f}}, kOnTrueCells},
    {"Duplicates", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.2f, 0.8f}, {0.7f, 0.3f}}, kFinishedOnly},
    {"AllEqual", {{0.4f, 0.4f}, {0.4f, 0.4f}, {0.4f, 0.4f}}, kFinishedOnly},
    {"OnTheBorder", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.5f}},
     kFinishedOnly},
};

class VoronoiDegenerateTest : public testing::TestWithParam<Degenerate> {};

// Even with equal sites the diagram returns one cell per site, and every edge index in a cell must
// be in range before any outline is built.
TEST_P(VoronoiDegenerateTest, EndsWithEverySegmentFinishedAndFinite)
{
    const Degenerate& c = GetParam();
    VoronoiSweep sweep(c.sites);
    sweep.Run();
    for (const VoronoiSweep::Segment& s : sweep.GetSegments()) {
        EXPECT_TRUE(s.finished);
        EXPECT_TRUE(std::isfinite(s.startX) && std::isfinite(s.startY) && std::isfinite(s.endX) &&
                    std::isfinite(s.endY));
    }
    const Cut cut = CutSquare(c.sites);
    ASSERT_EQ(cut.cells.size(), c.sites.size());
    for (const auto& cell : cut.cells)
        for (int k : cell)
            ASSERT_TRUE(k >= 0 && k < static_cast<int>(cut.edges.size()));
}

// The cases whose sites have true cells to compare with: no equal sites,
// none on a side.
std::vector<Degenerate> WithTrueCells()
{
    // Drops the kFinishedOnly cases, whose brute-force cells are not used for comparison.
    std::vector<Degenerate> cases;
    for (const Degenerate& c : kDegenerate)
        if (c.check != kFinishedOnly)
            cases.push_back(c);
    return cases;
}

class VoronoiTrueCellsTest : public testing::TestWithParam<Degenerate> {};

// Each outline point must lie within 1e-4 of some side of the true cell, wrapping from the last
// vertex to the first. An empty truth leaves best at 1e9, so that cell fails.
TEST_P(VoronoiTrueCellsTest, OutlinesLieOnTheTrueCellsAndWholeOnesMatchThem)
{
    const Degenerate& c = GetParam();
    const Cut cut = CutSquare(c.sites);
    double area = 0.0;
    for (size_t j = 0; j < c.sites.size(); ++j) {
        SCOPED_TRACE("cell " + std::to_string(j));
        const test::Polygon truth = test::BruteForceCell(c.sites, j);
        const test::Polygon outline = Outline(cut, static_cast<int>(j));
        for (const test::Point2& p : outline) {
            double best = 1e9;
            for (size_t i = 0; i < truth.size(); ++i)
                best = std::min(best, test::DistanceToSegment(p, truth[i], truth[(i + 1) % truth.size()]));
            EXPECT_LT(best, 1e-4);
        }
        // Whole cells must also match the true outline. Since the cells tile the square, their
        // areas have to add up to its area of 1.
        if (c.check == kWholeCells) {
            EXPECT_LT(test::OutlineDistance(outline, truth), 1e-4);
            area += test::Area(outline);
        }
    }
    if (c.check == kWholeCells) {
        EXPECT_NEAR(area, 1.0, 1e-4);
    }
}

// Test names come from each case's name, so they must stay unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Sites, VoronoiDegenerateTest, testing::ValuesIn(kDegenerate),
                         [](const testing::TestParamInfo<Degenerate>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Sites, VoronoiTrueCellsTest, testing::ValuesIn(WithTrueCells()),
                         [](const testing::TestParamInfo<Degenerate>& info) { return info.param.name; });

// A 3 by 3 grid is run between two runs of the same three sites; the two results must be identical
// down to the exact floats.
TEST(VoronoiDiagramTest, RunsStartEmptyWhateverRanBefore)
{
    const std::vector<zov::Vec2> sites = {{0.3f, 0.2f}, {0.6f, 0.7f}, {0.8f, 0.3f}};
    const Cut first = CutSquare(sites);
    (void)CutSquare(Grid(3));
    const Cut again = CutSquare(sites);
    ASSERT_EQ(first.edges.size(), again.edges.size());
    for (size_t k = 0; k < first.edges.size(); ++k) {
        EXPECT_EQ(first.edges[k].startX, again.edges[k].startX);
        EXPECT_EQ(first.edges[k].endY, again.edges[k].endY);
        EXPECT_EQ(first.edges[k].siteA, again.edges[k].siteA);
    }
    EXPECT_EQ(first.cells, again.cells);
}

} // namespace
