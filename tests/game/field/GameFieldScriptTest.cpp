#include "FieldTestUtil.h"

#include "support/LuaTestUtil.h"

#include "game/effects/EffectsManager.h"

namespace test {
namespace {

class FieldScriptTest : public LuaTest {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        ASSERT_EQ(Run("cells, bonuses, runes, last = 0, 0, 0, ''\n"
                      "function OnNewCell(kind) cells = cells + 1 end\n"
                      "function OnNewCellBonus(kind, bonus) bonuses = bonuses + 1 end\n"
                      "function OnNewCellGameBonus(kind, rune) runes = runes + 1; last = kind .. ',' .. rune end\n"),
                  "");
    }

    SavedRand savedRand;
    Field field;
};

// One kind on the smallest stage: the last two slots complete a group with
// every egg, so each is drawn the most times a fill allows and then settled.
TEST_F(FieldScriptTest, CallbacksRunForEveryEggDrawnIncludingTheRedrawnOnes)
{
    LocationConfig::StageConfig stage = PlainStage(2, 2);
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k == 0 ? 1.0f : 0.0f;
    field.StartStage(stage);
    const int expected = 1 + 1 + 2 * (Field::kMaxRedraws + 1);
    EXPECT_EQ(Number("cells"), expected);
    EXPECT_EQ(Number("bonuses"), expected);
    EXPECT_EQ(Number("runes"), 0);
}

TEST_F(FieldScriptTest, ARuneIsAnnouncedWithItsEggsKind)
{
    LocationConfig::StageConfig stage = PlainStage(3, 3);
    stage.allow_game_bonus_magic_dust = true;
    field.SetStageConfig(stage);
    // Draws of 0: the first kind, no bonus, and the rune roll's 1 in 32.
    savedRand.Script(std::vector<int>(64, 0));
    field.CreateCell(1, 1);
    plat::SetRandHook(std::function<int()>());
    EXPECT_EQ(Number("cells"), 1);
    EXPECT_EQ(Number("runes"), 1);
    EXPECT_EQ(String("last"), "0,2");
    EXPECT_EQ(field.GetCell(1, 1)->mGameBonus, EGBT_MAGIC_DUST);
}

TEST_F(FieldScriptTest, AFailingCallbackIsLoggedAndTheEggIsMadeAnyway)
{
    ASSERT_EQ(Run("function OnNewCell(kind) error('no room') end"), "");
    field.SetStageConfig(PlainStage(3, 3));
    field.CreateCell(0, 0);
    EXPECT_TRUE(field.GetCell(0, 0));
    bool logged = false;
    for (const auto& line : log.Lines())
        logged |= line.second.rfind("Call to lua function OnNewCell failed, reason: ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(Number("bonuses"), 1);
}

// A landing bonus the egg refuses still lands as delivered: the script hears
// the bonus the egg keeps, and a stone bursts at the egg all the same.
TEST_F(FieldScriptTest, ARefusedBonusIsAnnouncedWithTheBonusTheEggKeeps)
{
    ASSERT_EQ(Run("got = ''\nfunction OnNewCellBonus(kind, bonus) got = got .. kind .. ':' .. bonus .. ' ' end\n"), "");
    LoadBoard(field, "S F\nG C\n", PlainStage(2, 2));
    EffectsManager* effects = EffectsManager::Instance();
    effects->Clear();
    // Silvecur eggs refuse stones, Clifur eggs take them.
    field.ApplyBonus(0, 0, EBT_STONE, EEBC_BAD);
    EXPECT_EQ(effects->GetCount(), 2u) << "the trail's burst and the stone's";
    field.ApplyBonus(0, 1, EBT_STONE, EEBC_BAD);
    EXPECT_EQ(String("got"), "1:0 4:7 ");
    EXPECT_EQ(field.GetCell(0, 0)->GetBonus(), EBT_DEFAULT);
    EXPECT_EQ(field.GetCell(1, 0)->GetBonus(), EBT_STONE);
    effects->Clear();
}

} // namespace
} // namespace test
