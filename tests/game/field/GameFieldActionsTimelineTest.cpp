// Egg bonus actions with the real effects manager and effects, in frames
// of 100 ticks: the field updates, then the effects, as the play screen
// runs them.
#include "BonusActionTestUtil.h"

#include "engine/core/Cmd.h"
#include "engine/core/Var.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test {
namespace {

const uint32_t kFrame = 100;

class ActionTimeline : public SixtyUnitFieldTest {
protected:
    // One frame; the slots newly marked in it are noted as "frame:column,row".
    void Step()
    {
        ++frame;
        field.Update(kFrame);
        if (field.GetState() == EFS_FALL && shiftFrame < 0)
            shiftFrame = frame;
        EffectsManager::Instance()->Update(kFrame);
        const CellMask& mask = field.GetDestroyMask();
        const int columns = field.GetColumns();
        for (int index = 0; index < columns * field.GetRows(); ++index)
            if (mask[index] && !mSeen[index])
                marks.push_back(std::to_string(frame) + ":" + std::to_string(index % columns) + "," +
                                std::to_string(index / columns));
        mSeen = shiftFrame < 0 ? mSeen | mask : mask;
    }
    // Frames until the columns shift; false when they never do.
    bool RunToShift(int limit = 400)
    {
        while (shiftFrame < 0 && frame < limit)
            Step();
        return shiftFrame >= 0;
    }
    void Destroy(int column, int row)
    {
        field.MarkForDestroy(column, row);
        mSeen = field.GetDestroyMask();
    }

    int frame = 0;
    int shiftFrame = -1;
    std::vector<std::string> marks;

private:
    CellMask mSeen;
};

// The second bomb is marked in frame 8 (749 ticks), fires in the resolve
// pass of frame 9, and its farthest marks arrive 1499 ticks later.
TEST_F(ActionTimeline, ABombBesideABombFiresInThePassAfterItsMark)
{
    Load60(PlainBoard());
    ASSERT_TRUE(field.GetCell(4, 3)->SetBonus(EBT_BOMB));
    ASSERT_TRUE(field.GetCell(5, 3)->SetBonus(EBT_BOMB));
    Destroy(4, 3);
    ASSERT_TRUE(RunToShift());
    const std::vector<std::string> expected = {"8:4,2",  "8:3,3",  "8:5,3",  "8:4,4",  "11:3,2", "11:5,2",
                                               "11:3,4", "11:5,4", "15:4,1", "15:2,3", "15:6,3", "15:4,5",
                                               "19:6,2", "19:6,4", "23:5,1", "23:7,3", "23:5,5"};
    EXPECT_EQ(marks, expected);
    // The first frame in which more than 5000 ticks have passed since the last mark.
    EXPECT_EQ(shiftFrame, 23 + 51);
}

TEST_F(ActionTimeline, ARowBlastThatMeetsAColumnDestroyerRaisesItsHelpAtTheEndOfTheTurn)
{
    Load60(PlainBoard());
    std::vector<int> help;
    int turns = 0;
    field.mHelpMessageSignal.connect([&help](EHelpMessageType message) { help.push_back(message); });
    field.mTurnEndedSignal.connect([&help, &turns]() { help.push_back(-1 - turns++); });
    ASSERT_TRUE(field.GetCell(4, 3)->SetBonus(EBT_ROW_DESTROY));
    ASSERT_TRUE(field.GetCell(6, 3)->SetBonus(EBT_COL_DESTROY));
    Destroy(4, 3);
    ASSERT_TRUE(RunToShift());
    // The column destroyer is reached at 1500 ticks (frame 16) and fires in
    // frame 17; its farthest marks wait 2250 ticks more.
    std::vector<std::string> column;
    for (const std::string& mark : marks)
        if (mark.substr(mark.find(':') + 1, 2) == "6,")
            column.push_back(mark);
    const std::vector<std::string> expected = {"16:6,3", "24:6,2", "24:6,4", "32:6,1", "32:6,5", "39:6,0", "39:6,6"};
    EXPECT_EQ(column, expected);
    EXPECT_EQ(shiftFrame, 39 + 51);
    EXPECT_TRUE(help.empty()) << "raised before the turn ended";
    for (int i = 0; i < 1000 && field.GetState() != EFS_IDLE; ++i)
        Step();
    EXPECT_EQ(help, std::vector<int>({31, -1}));
}

// The trails land after 8000 ticks; the egg of row 2 has begun dying by then.
TEST_F(ActionTimeline, ARecolourTrailThatLandsOnADyingEggBurstsWithoutGivingABonus)
{
    LocationConfig::StageConfig stage = PlainStage(9, 7);
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.bonus_config.power_egg_bonus[k] = EBT_BOMB;
    Load60(PlainBoard(), stage);
    plat::SetRandHook([]() { return 32767; });
    EffectRecorder bursts({"fx_particle_system"});
    ASSERT_TRUE(field.GetCell(0, 3)->SetBonus(EBT_RECOLOR));
    Destroy(0, 3);
    while (frame < 78)
        Step();
    ASSERT_EQ(field.GetState(), EFS_IDLE) << "the turn ends before the trails land";
    for (int r = 0; r < 7; ++r)
        ASSERT_EQ(field.GetCell(7, r)->GetBonus(), EBT_DEFAULT) << "landed early";
    field.MarkForDestroy(7, 2);
    bursts.effects.clear();
    while (frame < 90)
        Step();

    std::vector<std::string> landed;
    for (const auto& burst : bursts.effects)
        if (burst->Get<std::string>("ps_file") == "resources\\effects\\fx_recolor_egg.ps") {
            const zov::Vec3 p = burst->Get<zov::Vec3>("emitter_position");
            landed.push_back(std::to_string(static_cast<int>(p.y - 90.0f) / 60));
        }
    // Which trail lands first follows the effects manager's slot order.
    std::sort(landed.begin(), landed.end());
    EXPECT_EQ(landed, std::vector<std::string>({"0", "1", "2", "3", "4", "5", "6"}));
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(field.GetCell(7, r)->GetBonus(), r == 2 ? EBT_DEFAULT : EBT_BOMB) << "row " << r;
}

TEST_F(ActionTimeline, WithEffectsSwitchedOffOnlyTheFiringEggIsDestroyed)
{
    zov::Cmd::Instance()->FindVar("g_effects")->SetValue("0");
    Load60(PlainBoard());
    int destroyed = 0;
    field.mCellDestroyedSignal.connect([&destroyed](const GameFieldCell*) { ++destroyed; });
    ASSERT_TRUE(field.GetCell(4, 3)->SetBonus(EBT_BOMB));
    Destroy(4, 3);
    ASSERT_TRUE(RunToShift());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(shiftFrame, 51);
}

// A row blast on the last row of a 9 x 7 stage; a 5 x 5 stage begins
// before any of its marks but the firing egg's own arrives.
TEST_F(ActionTimeline, MarksThatArriveAfterASwitchToASmallerStageDoNothing)
{
    Load60(PlainBoard());
    ASSERT_TRUE(field.GetCell(4, 6)->SetBonus(EBT_ROW_DESTROY));
    Destroy(4, 6);
    Step();
    field.StartStage(PlainStage(5, 5));
    const std::string board = BoardText(field);
    marks.clear();
    while (frame < 60)
        Step();
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(field.GetState(), EFS_IDLE);
    EXPECT_EQ(BoardText(field), board);
}

} // namespace
} // namespace test
