// The landing of a recolour trail: a burst, and the kind's power bonus for
// an egg that is not dying, announced to the script when the egg took it.
#include "FieldTestUtil.h"

#include "support/LuaTestUtil.h"

#include "game/effects/EffectsManager.h"

namespace test {
namespace {

struct PowerEggCase {
    const char* name;
    const char* egg; // the middle egg of the board, fixture form
    EEggBonusType power;
    EEggBonusType after;
    const char* announced;
};

const PowerEggCase kPowerEggs[] = {
    {"APlainEggTakesItsKindsPowerBonus", "P", EBT_ROW_DESTROY, EBT_ROW_DESTROY, "0:9 "},
    // A stone or a lock given while the trail flew stays.
    {"AKindWithoutPowerBonusKeepsItsStone", "P#", EBT_DEFAULT, EBT_STONE, ""},
    {"AKindWithoutPowerBonusKeepsItsLock", "O!", EBT_DEFAULT, EBT_LOCK, ""},
    {"ADyingEggGetsNoBonus", "Px", EBT_ROW_DESTROY, EBT_DEFAULT, ""},
    // Silvecur eggs take no bomb.
    {"AKindThatRefusesItsPowerBonusIsNotAnnounced", "S", EBT_BOMB, EBT_DEFAULT, ""},
};

class PowerEgg : public LuaTest, public ::testing::WithParamInterface<PowerEggCase> {
protected:
    void TearDown() override
    {
        field.ClearLinks();
        EffectsManager::Instance()->Clear();
        LuaTest::TearDown();
    }

    Field field;
};

TEST_P(PowerEgg, LandsWithABurstAndTheBonusTheEggMayTake)
{
    const PowerEggCase& power = GetParam();
    ASSERT_EQ(Run("got = ''\nfunction OnNewCellBonus(kind, bonus) got = got .. kind .. ':' .. bonus .. ' ' end\n"), "");
    LocationConfig::StageConfig stage = PlainStage(3, 3);
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.bonus_config.power_egg_bonus[k] = power.power;
    LoadBoard(field, std::string("G C G\nF ") + power.egg + " F\nG C G\n", stage);
    EffectsManager* effects = EffectsManager::Instance();
    effects->Clear();

    field.MakePowerEgg(1, 1);

    EXPECT_EQ(effects->GetCount(), 1u) << "one burst";
    EXPECT_EQ(field.GetCell(1, 1)->GetBonus(), power.after);
    EXPECT_EQ(String("got"), power.announced);
}

INSTANTIATE_TEST_SUITE_P(Field, PowerEgg, ::testing::ValuesIn(kPowerEggs),
                         [](const ::testing::TestParamInfo<PowerEggCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace test
