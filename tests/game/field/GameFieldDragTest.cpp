#include "FieldTestUtil.h"

#include "engine/ui/UIDummy.h"

#include <algorithm>

#include <cmath>

namespace test {
namespace {

// Kind (column + 3 * row) mod 9: no line holds a pair, and no single line
// shifted by any amount forms a group, so a drag only moves eggs.
std::string LatinBoard(int columns, int rows)
{
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            text += std::string(c ? " " : "") + kKindLetters[(c + 3 * r) % 9];
        text += "\n";
    }
    return text;
}

// The board with the lines rotated by shift cells (towards higher positions).
std::string Rotated(const std::string& text, EDragAxis axis, const std::vector<int>& lines, int shift)
{
    auto rows = BoardTokens(text);
    const auto old = rows;
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows[0].size());
    for (int line : lines) {
        const int n = axis == EDA_ROW ? width : height;
        for (int p = 0; p < n; ++p) {
            const int to = ((p + shift) % n + n) % n;
            if (axis == EDA_ROW)
                rows[line][to] = old[line][p];
            else
                rows[to][line] = old[p][line];
        }
    }
    std::string out;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? " " : "") + row[i];
        out += "\n";
    }
    return out;
}

struct DragCase {
    const char* name;
    // The board; empty for the 9 x 7 Latin board.
    const char* board;
    int columns, rows;
    // The press, in cells from the field's top-left corner.
    float pressColumn, pressRow;
    // Pointer moves, one frame each, in pixels (a cell is 50).
    std::vector<std::pair<float, float>> moves;
    EDragAxis axis;
    std::vector<int> lines;
    int shift;
    float offset;
};

std::ostream& operator<<(std::ostream& out, const DragCase& c)
{
    return out << c.name;
}

class DragTable : public FieldTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTable, MovesTheLinesAndLeavesTheOffset)
{
    const DragCase& c = GetParam();
    const std::string board = c.board[0] ? std::string(c.board) : LatinBoard(c.columns, c.rows);
    Load(board);
    Press(kLeft + kCell * c.pressColumn, kTop + kCell * c.pressRow);
    for (const auto& move : c.moves)
        Move(move.first, move.second);
    EXPECT_EQ(field.GetDragAxis(), c.axis);
    EXPECT_NEAR(field.GetDragOffset(), c.offset, 1e-4);
    EXPECT_EQ(BoardText(field), Rows(Rotated(board, c.axis, c.lines, c.shift)));
    for (int line = 0; line < kFieldMaxColumns; ++line)
        EXPECT_EQ(field.GetDragLines()[line], std::count(c.lines.begin(), c.lines.end(), line) > 0)
            << "line " << line;
    EXPECT_TRUE(field.GetDestroyMask().none());
}

const char* const kLockedRow = "P S G C F M O K E\n"
                               "C F M O! K E P S G\n"
                               "O K E P S G C F M\n";
// The linked Gotion egg sits in the last column (its partner below it).
const char* const kLinkAtSeam = "P S G C F M O K G1\n"
                                "C F M O K E P S G1\n"
                                "O K E P S G C F M\n";
const char* const kLinkAtStart = "G1 S G C F M O K E\n"
                                 "G1 F M O K E P S C\n"
                                 "O K E P S G C F M\n";
// Rows 1 and 2 are linked in the middle, row 0 is not.
const char* const kLinkedRows = "P S G C F M O K E\n"
                                "C F M O G1 E P S G\n"
                                "O K E P G1 S C F M\n";

const DragCase kDragCases[] = {
    {"TenPixelsChooseNoAxis", "", 9, 7, 4.5f, 3.5f, {{10.0f, -10.0f}}, EDA_NONE, {}, 0, 0.0f},
    {"ElevenPixelsSidewaysChooseTheRowAndVerticalMovesAreIgnored", "", 9, 7, 4.5f, 3.5f,
     {{11.0f, 0.0f}, {0.0f, 40.0f}}, EDA_ROW, {3}, 0, 0.22f},
    {"BothAxesPastTheThresholdChooseTheRow", "", 9, 7, 4.5f, 3.5f, {{11.0f, 11.0f}}, EDA_ROW, {3}, 0, 0.22f},
    {"SixTenthsOfACellRightRotateTheRowByOne", "", 9, 7, 4.5f, 3.5f, {{30.0f, 0.0f}}, EDA_ROW, {3}, 1, -0.4f},
    {"SixTenthsOfACellLeftRotateTheRowBack", "", 9, 7, 4.5f, 3.5f, {{-30.0f, 0.0f}}, EDA_ROW, {3}, -1, 0.4f},
    {"OneAndSixTenthsInOneFrameRotateByTwo", "", 9, 7, 4.5f, 3.5f, {{80.0f, 0.0f}}, EDA_ROW, {3}, 2, -0.4f},
    {"MoreThanAWholeLineInOneFrameRotatesByTheRest", "", 9, 7, 4.5f, 3.5f, {{580.0f, 0.0f}}, EDA_ROW, {3}, 12, -0.4f},
    {"MoreThanAWholeLineLeftInOneFrame", "", 9, 7, 4.5f, 3.5f, {{-580.0f, 0.0f}}, EDA_ROW, {3}, -12, 0.4f},
    {"TwoFramesOfSixTenthsRotateByOneEach", "", 9, 7, 4.5f, 3.5f, {{30.0f, 0.0f}, {50.0f, 0.0f}}, EDA_ROW, {3}, 2,
     -0.4f},
    {"RowZeroRight", "", 9, 7, 0.5f, 0.5f, {{30.0f, 0.0f}}, EDA_ROW, {0}, 1, -0.4f},
    {"RowZeroLeftFromColumnZero", "", 9, 7, 0.5f, 0.5f, {{-30.0f, 0.0f}}, EDA_ROW, {0}, -1, 0.4f},
    {"LastRowLeft", "", 9, 7, 8.5f, 6.5f, {{-30.0f, 0.0f}}, EDA_ROW, {6}, -1, 0.4f},
    {"LastRowRightFromTheLastColumn", "", 9, 7, 8.5f, 6.5f, {{30.0f, 0.0f}}, EDA_ROW, {6}, 1, -0.4f},
    {"ColumnZeroDown", "", 9, 7, 0.5f, 0.5f, {{0.0f, 30.0f}}, EDA_COLUMN, {0}, 1, -0.4f},
    {"ColumnZeroUpFromRowZero", "", 9, 7, 0.5f, 0.5f, {{0.0f, -30.0f}}, EDA_COLUMN, {0}, -1, 0.4f},
    {"LastColumnUp", "", 9, 7, 8.5f, 6.5f, {{0.0f, -30.0f}}, EDA_COLUMN, {8}, -1, 0.4f},
    {"LastColumnDownByMoreThanItsLength", "", 9, 7, 8.5f, 6.5f, {{0.0f, 430.0f}}, EDA_COLUMN, {8}, 9, -0.4f},
    {"SmallStageRowRight", "", 5, 4, 2.5f, 1.5f, {{30.0f, 0.0f}}, EDA_ROW, {1}, 1, -0.4f},
    {"SmallStageLastColumnUp", "", 5, 4, 4.5f, 3.5f, {{0.0f, -80.0f}}, EDA_COLUMN, {4}, -2, 0.4f},
    {"SmallStagePressOnTheRightEdgePixelDragsTheLastColumn", "", 5, 4, 5.0f, 1.5f, {{0.0f, 30.0f}}, EDA_COLUMN,
     {4}, 1, -0.4f},
    {"SmallStagePressOnTheBottomEdgePixelDragsTheLastRow", "", 5, 4, 2.5f, 4.0f, {{30.0f, 0.0f}}, EDA_ROW, {3}, 1,
     -0.4f},
    {"ALockHoldsItsRowAtHalfACell", kLockedRow, 9, 3, 1.5f, 1.5f, {{30.0f, 0.0f}}, EDA_ROW, {1}, 0, 0.5f},
    {"ALockHoldsItsRowLeftToo", kLockedRow, 9, 3, 1.5f, 1.5f, {{-80.0f, 0.0f}}, EDA_ROW, {1}, 0, -0.5f},
    {"ALinkInTheLastColumnStopsARowDraggedRight", kLinkAtSeam, 9, 3, 1.5f, 0.5f, {{30.0f, 0.0f}}, EDA_ROW, {0, 1},
     0, 0.5f},
    {"ALinkInTheLastColumnLetsARowGoLeft", kLinkAtSeam, 9, 3, 1.5f, 0.5f, {{-30.0f, 0.0f}}, EDA_ROW, {0, 1}, -1,
     0.4f},
    {"ALinkInTheFirstColumnLetsARowGoRight", kLinkAtStart, 9, 3, 3.5f, 0.5f, {{30.0f, 0.0f}}, EDA_ROW, {0, 1}, 1,
     -0.4f},
    {"ALinkInTheFirstColumnStopsARowDraggedLeft", kLinkAtStart, 9, 3, 3.5f, 0.5f, {{-30.0f, 0.0f}}, EDA_ROW, {0, 1},
     0, -0.5f},
    {"ALinkedRowDragsItsPartnerRowAlong", kLinkedRows, 9, 3, 0.5f, 2.5f, {{30.0f, 0.0f}}, EDA_ROW, {1, 2}, 1, -0.4f},
    {"AnUnlinkedRowMovesAlone", kLinkedRows, 9, 3, 0.5f, 0.5f, {{30.0f, 0.0f}}, EDA_ROW, {0}, 1, -0.4f},
    {"AColumnDragIgnoresLinksAcrossRows", kLinkedRows, 9, 3, 0.5f, 0.5f, {{0.0f, 30.0f}}, EDA_COLUMN, {0}, 1, -0.4f},
};

INSTANTIATE_TEST_SUITE_P(Field, DragTable, ::testing::ValuesIn(kDragCases),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// The link ends move with their eggs, and a link across the seam is one the
// drag could not make.
TEST_F(FieldTest, LinkEndsMoveWithTheirEggs)
{
    Load(kLinkedRows);
    Press(X(0), Y(1));
    Move(80.0f, 0.0f);
    ASSERT_EQ(field.GetLinks().size(), 1u);
    EXPECT_EQ(field.GetLinks()[0].first, 1 * 9 + 6);
    EXPECT_EQ(field.GetLinks()[0].second, 2 * 9 + 6);
}

// The copy that fills the gap at the other end is of the egg that re-enters there.
TEST_F(FieldTest, WrapCopiesFillTheGapAtTheOtherEnd)
{
    Load(LatinBoard(9, 7));
    Press(X(4), Y(3));
    Move(20.0f, 0.0f);
    ASSERT_TRUE(field.GetWrapCell(3));
    EXPECT_EQ(field.GetWrapCell(3)->mKind, field.GetCell(8, 3)->mKind);
    // 0.4 of a cell at the left edge: 20 pixels wide, centred in the gap.
    EXPECT_FLOAT_EQ(field.GetWrapCell(3)->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(field.GetWrapCell(3)->GetX(), kLeft + 10.0f);
    // The last egg is cut at the right edge.
    EXPECT_FLOAT_EQ(field.GetCell(8, 3)->GetWidth(), 30.0f);
    Move(-40.0f, 0.0f);
    ASSERT_TRUE(field.GetWrapCell(3));
    EXPECT_EQ(field.GetWrapCell(3)->mKind, field.GetCell(0, 3)->mKind);
    Release();
    EXPECT_GT(UpdateUntilIdle(16), 0);
    EXPECT_FALSE(field.GetWrapCell(3));
}

struct SlideCase {
    const char* name;
    float pressColumn, pressRow;
    std::pair<float, float> move;
    // The way back in cells: from where the drag left the line to the point
    // past half a cell where it steps into its order.
    float cellsBack;
};

std::ostream& operator<<(std::ostream& out, const SlideCase& c)
{
    return out << c.name;
}

class SlideBackTable : public FieldTest, public ::testing::WithParamInterface<SlideCase> {};

// A released line that formed no group slides back at 5 cells a second
// until its eggs are in their order again, then the field is idle.
TEST_P(SlideBackTable, ReturnsTheLineToItsOrder)
{
    const SlideCase& c = GetParam();
    const std::string board = LatinBoard(9, 7);
    Load(board);
    Press(kLeft + kCell * c.pressColumn, kTop + kCell * c.pressRow);
    Move(c.move.first, c.move.second);
    ASSERT_NE(BoardText(field), Rows(board));
    Release();
    const uint32_t dt = 120;
    const int frames = UpdateUntilIdle(dt);
    ASSERT_GT(frames, 0);
    // 5 cells a second: one frame to step past the point, one to end.
    const float ticks = c.cellsBack / 0.0005f;
    EXPECT_GE(frames * dt, ticks);
    EXPECT_LE(frames * dt, ticks + 2 * dt);
    EXPECT_EQ(BoardText(field), Rows(board));
    EXPECT_EQ(field.GetDragAxis(), EDA_NONE);
    // Snapped into the slots.
    EXPECT_FLOAT_EQ(field.GetCell(0, 0)->GetX(), X(0));
    EXPECT_FLOAT_EQ(field.GetCell(0, 0)->GetY(), Y(0));
}

const SlideCase kSlideCases[] = {
    // Left at -0.4 after one step: 0.1 cell to go.
    {"RowInTheMiddle", 4.5f, 3.5f, {30.0f, 0.0f}, 0.1f},
    {"RowPressedInColumnZeroAndDraggedOutward", 0.5f, 3.5f, {-30.0f, 0.0f}, 0.1f},
    {"ColumnPressedInRowZeroAndDraggedOutward", 4.5f, 0.5f, {0.0f, -30.0f}, 0.1f},
    {"RowPressedInTheLastColumnAndDraggedOutward", 8.5f, 3.5f, {30.0f, 0.0f}, 0.1f},
    {"ColumnPressedInTheLastRowAndDraggedOutward", 4.5f, 6.5f, {0.0f, 30.0f}, 0.1f},
    {"RowDraggedTwoCells", 4.5f, 3.5f, {80.0f, 0.0f}, 1.1f},
    // Nine steps on a column of seven: all nine come back.
    {"ColumnDraggedByMoreThanItsLength", 4.5f, 3.5f, {0.0f, 430.0f}, 8.1f},
};

INSTANTIATE_TEST_SUITE_P(Field, SlideBackTable, ::testing::ValuesIn(kSlideCases),
                         [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST_F(FieldTest, ALongFrameDoesNotSwingTheSlideBackPastThePressOrder)
{
    const std::string board = LatinBoard(9, 7);
    Load(board);
    Press(X(4), Y(3));
    Move(80.0f, 0.0f);
    Release();
    EXPECT_EQ(UpdateUntilIdle(200000, 10), 2);
    EXPECT_EQ(BoardText(field), Rows(board));
}

TEST_F(FieldTest, AReleaseThatFormedAGroupLeavesTheLineWhereItStandsAndResolves)
{
    Load("P S G C F M O K E\n"
         "C F M O K E P S G\n"
         "P P S C F M O K P\n");
    Press(X(0), Y(2));
    Move(30.0f, 0.0f);
    EXPECT_EQ(MaskText(field.GetDestroyMask(), 9, 3), ". . . . . . . . . / . . . . . . . . . / x x x . . . . . .");
    Release();
    EXPECT_EQ(field.GetState(), EFS_IDLE);
    EXPECT_EQ(field.GetDragAxis(), EDA_NONE);
    field.Update(16);
    EXPECT_EQ(field.GetState(), EFS_RESOLVE);
}

TEST_F(FieldTest, APressOutsideTheFieldIsRefused)
{
    Load(LatinBoard(5, 4));
    EXPECT_FALSE(field.OnMouse(kLeft - 1.0f, Y(0), 0x201, 1));
    EXPECT_FALSE(field.OnMouse(kLeft + 5 * kCell + 1.0f, Y(0), 0x201, 1));
    EXPECT_FALSE(field.OnMouse(X(0), kTop + 4 * kCell + 1.0f, 0x201, 1));
    field.Update(16);
    EXPECT_EQ(field.GetState(), EFS_IDLE);
}

TEST_F(FieldTest, AMoveWithTheButtonUpSendsTheDragIntoTheSlideBack)
{
    const std::string board = LatinBoard(9, 7);
    Load(board);
    Press(X(4), Y(3));
    Move(30.0f, 0.0f);
    EXPECT_TRUE(field.OnMouse(X(8), Y(3), 0x200, 0));
    EXPECT_EQ(field.GetState(), EFS_RELEASE);
    EXPECT_GT(UpdateUntilIdle(100), 0);
    EXPECT_EQ(BoardText(field), Rows(board));
}

// A mark that an effect delivers during a drag ends the drag in place.
TEST_F(FieldTest, ALateMarkDuringADragEndsItWhereItStands)
{
    const std::string board = LatinBoard(9, 7);
    Load(board);
    Press(X(4), Y(3));
    Move(30.0f, 0.0f);
    field.MarkForDestroy(0, 0);
    EXPECT_EQ(field.GetState(), EFS_RESOLVE);
    EXPECT_EQ(field.GetDragAxis(), EDA_NONE);
    EXPECT_EQ(BoardText(field).substr(0, 17), Rows(board).substr(0, 17));
    // The press is over: further moves are refused while the field resolves.
    EXPECT_FALSE(field.OnMouse(X(6), Y(3), 0x200, 1));
}

TEST_F(FieldTest, ADeviceResetPlacesTheCellsAgain)
{
    Load(LatinBoard(9, 7));
    LocationConfig location;
    field.SetLocation(location);
    SetBackBuffer(1600, 1200);
    EXPECT_FLOAT_EQ(field.GetCell(0, 0)->GetX(), X(0));
    zov::Render::Instance()->mDeviceReset(true);
    EXPECT_FLOAT_EQ(field.GetCell(0, 0)->GetX(), X(0));
    zov::Render::Instance()->mDeviceReset(false);
    EXPECT_FLOAT_EQ(field.GetCell(0, 0)->GetX(), 2 * X(0));
}

TEST_F(FieldTest, ASmallerStageGetsAProportionallySmallerFrameCentredOnTheControl)
{
    LoadBoard(field, LatinBoard(6, 4), PlainStage(6, 4));
    boost::shared_ptr<zov::UIObject> control(new zov::UIDummy);
    control->SetX(10.0f);
    control->SetY(20.0f);
    control->SetWidth(225.0f);
    control->SetHeight(175.0f);
    field.SetFrame(control);
    EXPECT_FLOAT_EQ(field.GetRectLeft(), 10.0f - 150.0f);
    EXPECT_FLOAT_EQ(field.GetRectRight(), 10.0f + 150.0f);
    EXPECT_FLOAT_EQ(field.GetRectTop(), 20.0f + 100.0f);
    EXPECT_FLOAT_EQ(field.GetRectBottom(), 20.0f - 100.0f);
}

} // namespace
} // namespace test
