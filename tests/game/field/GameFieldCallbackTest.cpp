// Effects call back into the field with slots fixed when they started.
#include "FieldTestUtil.h"

namespace test {
namespace {

struct StaleSlotCase {
    const char* name;
    int column;
    int row;
};

// After a 9 x 7 stage, a 5 x 5 stage begins; its empty corner slot stands
// for a slot whose egg is gone.
const StaleSlotCase kStaleSlots[] = {
    {"ColumnBeyondTheStage", 8, 2},
    {"RowBeyondTheStage", 2, 6},
    {"BothBeyond", 8, 6},
    {"Negative", -1, 0},
    {"EmptySlot", 4, 4},
};

class StaleSlot : public FieldTest, public ::testing::WithParamInterface<StaleSlotCase> {
};

TEST_P(StaleSlot, AMarkForASlotThatHoldsNoCellOfTheStageDoesNothing)
{
    Load("P S G C F P S G C\nS G C F P S G C F\nG C F P S G C F P\nC F P S G C F P S\n"
         "F P S G C F P S G\nP S G C F P S G C\nS G C F P S G C F\n");
    Load("P S G C F\nS G C F P\nG C F P S\nC F P S G\nF P S G .\n");
    const std::string before = BoardText(field);

    field.MarkForDestroy(GetParam().column, GetParam().row);

    EXPECT_FALSE(field.GetDestroyMask().any());
    EXPECT_EQ(field.GetState(), EFS_IDLE);
    EXPECT_EQ(UpdateUntilIdle(100), 1);
    EXPECT_EQ(BoardText(field), before);
}

INSTANTIATE_TEST_SUITE_P(Field, StaleSlot, ::testing::ValuesIn(kStaleSlots),
                         [](const ::testing::TestParamInfo<StaleSlotCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace test
