// Effects call back into the field with slots fixed when they started.
#include "FieldTestUtil.h"

#include "game/effects/EffectsManager.h"

#include <tuple>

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

struct CallbackCase {
    const char* name;
    void (Field::*callback)(int, int);
};

const CallbackCase kCallbacks[] = {
    {"Mark", &Field::MarkForDestroy},
    {"PowerEgg", &Field::MakePowerEgg},
    {"StoneBurst", &Field::DestroyStoneCell},
    {"LockBurst", &Field::DestroyLockCell},
};

class StaleSlot : public FieldTest, public ::testing::WithParamInterface<std::tuple<StaleSlotCase, CallbackCase>> {
protected:
    void TearDown() override { EffectsManager::Instance()->Clear(); }
};

TEST_P(StaleSlot, ACallbackForASlotThatHoldsNoCellOfTheStageDoesNothing)
{
    const StaleSlotCase& slot = std::get<0>(GetParam());
    Load("P S G C F P S G C\nS G C F P S G C F\nG C F P S G C F P\nC F P S G C F P S\n"
         "F P S G C F P S G\nP S G C F P S G C\nS G C F P S G C F\n");
    // Every kind that takes a bomb would make a power egg of it.
    LocationConfig::StageConfig stage = PlainStage(5, 5);
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.bonus_config.power_egg_bonus[k] = EBT_BOMB;
    Load("P S G C F\nS G C F P\nG C F P S\nC F P S G\nF P S G .\n", &stage);
    EffectsManager::Instance()->Clear();
    const std::string before = BoardText(field);

    (field.*std::get<1>(GetParam()).callback)(slot.column, slot.row);

    EXPECT_FALSE(field.GetDestroyMask().any());
    EXPECT_EQ(field.GetState(), EFS_IDLE);
    EXPECT_EQ(EffectsManager::Instance()->GetCount(), 0u) << "a burst for a slot of no egg";
    EXPECT_EQ(UpdateUntilIdle(100), 1);
    EXPECT_EQ(BoardText(field), before);
    if (slot.column >= 0 && field.GetCell(slot.column, slot.row)) {
        EXPECT_EQ(field.GetCell(slot.column, slot.row)->GetBonus(), EBT_DEFAULT);
    }
}

INSTANTIATE_TEST_SUITE_P(Field, StaleSlot, ::testing::Combine(::testing::ValuesIn(kStaleSlots), ::testing::ValuesIn(kCallbacks)),
                         [](const ::testing::TestParamInfo<std::tuple<StaleSlotCase, CallbackCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

} // namespace
} // namespace test
