#include "FieldTestUtil.h"

namespace test {
namespace {

struct MoveCase {
    const char* name;
    const char* board;
    bool found;
    EDragAxis axis;
    int line;
    int offset;
};

std::ostream& operator<<(std::ostream& out, const MoveCase& c)
{
    return out << c.name;
}

class FindMoveTable : public FieldTest, public ::testing::WithParamInterface<MoveCase> {};

// Rows before columns, top before bottom, shifts 0, +1, -1, +2, -2, ...
TEST_P(FindMoveTable, RemembersTheFirstMoveInSearchOrder)
{
    const MoveCase& c = GetParam();
    Load(c.board);
    const std::string board = BoardText(field);
    const auto links = field.GetLinks();
    EXPECT_EQ(field.FindMove(), c.found);
    EXPECT_EQ(field.GetHintAxis(), c.axis);
    if (c.found) {
        EXPECT_EQ(field.GetHintLine(), c.line);
        EXPECT_EQ(field.GetHintOffset(), c.offset);
    }
    // The search leaves the field as it found it.
    EXPECT_EQ(BoardText(field), board);
    ASSERT_EQ(field.GetLinks().size(), links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        EXPECT_EQ(field.GetLinks()[i].first, links[i].first);
        EXPECT_EQ(field.GetLinks()[i].second, links[i].second);
    }
    EXPECT_TRUE(field.GetDestroyMask().none());
    EXPECT_EQ(field.GetDragAxis(), EDA_NONE);
    EXPECT_EQ(field.GetCell(0, 0)->mState, ECS_IDLE);
}

const MoveCase kMoveCases[] = {
    // Row 1 left by one lines up three Clifur eggs in column 0, after row 1
    // was tried at 0 and +1; column 0 down by one would too, but rows come first.
    {"OnlyTheSecondRowLeftByOneBeforeAnyColumn", "F S G\nC F M\nF K E\n", true, EDA_ROW, 1, -1},
    // Row 1 right or left by one both complete a group: +1 first.
    {"PlusBeforeMinus", "F S F C G\nC F M O K\nF P F E K\n", true, EDA_ROW, 1, 1},
    {"AColumnWhenNoRowMoves", "K S K\nC F M\nO K E\n", true, EDA_COLUMN, 1, 1},
    // The lock holds row 1; the column move is left.
    {"ALockedRowHasNoMove", "F S G\nC F O!\nF K E\n", true, EDA_COLUMN, 0, 1},
    // The only group-forming shifts would carry the linked eggs across the seam.
    {"ALinkAcrossTheSeamLeavesNoMove", "F S G\nC1 F1 M\nF K E\n", false, EDA_NONE, 0, 0},
    {"NoMoveOnABoardWhereNoShiftLinesUpThree",
     "P S G C F M O K E\nC F M O K E P S G\nO K E P S G C F M\nP S G C F M O K E\n", false, EDA_NONE, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Field, FindMoveTable, ::testing::ValuesIn(kMoveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

struct HintCase {
    const char* name;
    const char* board;
    unsigned backBufferWidth, backBufferHeight;
    float x, y;
};

std::ostream& operator<<(std::ostream& out, const HintCase& c)
{
    return out << c.name;
}

class HintPositionTable : public FieldTest, public ::testing::WithParamInterface<HintCase> {};

// In interface units, whatever the back buffer: cell centres are (200 + 50
// column, 150 + 50 row) on the 800 x 600 viewport.
TEST_P(HintPositionTable, PointsAtTheMovedLineInInterfaceUnits)
{
    const HintCase& c = GetParam();
    SetBackBuffer(c.backBufferWidth, c.backBufferHeight);
    Load(c.board);
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_FALSE(field.GetHintPosition(x, y));
    ASSERT_TRUE(field.FindMove());
    ASSERT_TRUE(field.GetHintPosition(x, y));
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
}

const char* const kRowLeftHint = "F S G\nC F M\nF K E\n";
const char* const kColumnDownHint = "K S K\nC F M\nO K E\n";

const HintCase kHintCases[] = {
    // Row 1, -1: the second column from the right of row 1.
    {"RowMoveOnTheViewportSizedBackBuffer", kRowLeftHint, 800, 600, 250.0f, 200.0f},
    {"RowMoveOnALargerBackBuffer", kRowLeftHint, 1280, 1024, 250.0f, 200.0f},
    // Column 1, +1: the second row of column 1.
    {"ColumnMoveOnTheViewportSizedBackBuffer", kColumnDownHint, 800, 600, 250.0f, 200.0f},
    {"ColumnMoveOnASmallerBackBuffer", kColumnDownHint, 640, 480, 250.0f, 200.0f},
};

INSTANTIATE_TEST_SUITE_P(Field, HintPositionTable, ::testing::ValuesIn(kHintCases),
                         [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

TEST_F(FieldTest, StartStageRemembersAMoveWhenOneExists)
{
    LocationConfig::StageConfig stage = PlainStage(9, 7);
    field.StartStage(stage);
    EXPECT_EQ(field.GetState(), EFS_IDLE);
    EXPECT_NE(field.GetHintAxis(), EDA_NONE);
}

} // namespace
} // namespace test
