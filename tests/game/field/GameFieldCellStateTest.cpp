// The cell's animation state machine with pictures of known lengths: every
// transition, what restarts the state's clock and what does not, and states
// whose picture has no animation.
#include "game/field/CellTestUtil.h"

#include "game/field/PhuktuCell.h"

#include "platform/host/Platform.h"
#include <functional>
#include <ostream>
#include <vector>

namespace {

// Fixture for the zero-length test: it derives from the device test, so the cell can load its
// pictures, and the test then overrides the lengths it needs with SetPictureLength.
class CellLengths : public test::CellDeviceTest {};

using test::kBlinkLength;
using test::kBonusLength;
using test::kDestroyLength;
using test::kHighlightLength;

// An idle length is drawn anew at every entry into the idle state.
const uint32_t kIdle = 0xFFFFFFFF;
// Lower bound of a drawn idle length. The idle test checks that every draw is a multiple of 10,
// and the upper bound adds 32767 steps of 10 to this.
const uint32_t kIdleShortest = 100000;
const uint32_t kIdleLongest = 100000 + 32767 * 10;

// One action on the cell, then the state, state time and state end time that it must leave behind.
struct Step {
    std::function<void(GameFieldCell&)> action;
    ECellState state;
    uint32_t time;
    uint32_t endTime; // kIdle: an idle length
};

// A named sequence of steps run in order on one fresh cell, so each step starts from the state the
// previous steps left.
struct StateCase {
    std::string name;
    std::vector<Step> steps;
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each helper wraps an action as a std::function, so one step table can mix updates, highlights,
// bonuses and destroys.
std::function<void(GameFieldCell&)> Update(uint32_t dt)
{
    return [dt](GameFieldCell& cell) { cell.Update(dt); };
}

std::function<void(GameFieldCell&)> Highlight(bool on)
{
    return [on](GameFieldCell& cell) { cell.SetHighlight(on); };
}

std::function<void(GameFieldCell&)> Bonus(EEggBonusType bonus)
{
    // A fatal assertion inside this lambda only returns from the lambda; the test loop goes on to
    // the next step, and that step's checks report the result.
    return [bonus](GameFieldCell& cell) { ASSERT_TRUE(cell.SetBonus(bonus)); };
}

std::function<void(GameFieldCell&)> Destroy()
{
    return [](GameFieldCell& cell) { cell.StartDestroy(); };
}

// Runs the idle state to its end, whatever length it drew.
std::function<void(GameFieldCell&)> FinishIdle()
{
    // Subtracting the elapsed time from the end time moves the clock exactly to the end, whatever
    // idle length was drawn. For example, end 150000 and time 1 give Update(149999).
    return [](GameFieldCell& cell) { cell.Update(cell.GetStateEndTime() - cell.GetStateTime()); };
}

class CellStates : public test::CellDeviceTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(CellStates, FollowTheirTable)
{
    PhuktuCell cell;
    // If the test pictures did not load, every length would be 0 and each table would fail for an
    // unrelated reason, so this stops first.
    ASSERT_EQ(cell.GetPictureLength(GameFieldCell::EP_BLINK), kBlinkLength) << "the test pictures did not load";
    int index = 0;
    for (const Step& step : GetParam().steps) {
        step.action(cell);
        // The trace is opened after the action, so a failure in a step's checks is labelled with
        // that step's index, counted from 0.
        SCOPED_TRACE("step " + std::to_string(index++));
        EXPECT_EQ(cell.mState, step.state);
        EXPECT_EQ(cell.GetStateTime(), step.time);
        // An idle end time is random, so it is only checked against the range of possible draws.
        if (step.endTime == kIdle) {
            EXPECT_GE(cell.GetStateEndTime(), kIdleShortest);
            EXPECT_LE(cell.GetStateEndTime(), kIdleLongest);
        } else {
            EXPECT_EQ(cell.GetStateEndTime(), step.endTime);
        }
    }
}

// In BonusKeepsTheClock…, the bonus takes over the idle clock (time 700, idle end), starts its own
// picture only when that clock runs out, and returning to EBT_DEFAULT keeps the bonus clock as it
// stands.
INSTANTIATE_TEST_SUITE_P(
    Transitions, CellStates,
    ::testing::Values(
        StateCase{"IdleBlinksForTheBlinkPictureThenIdlesAgain",
                  {{Update(1), ECS_IDLE, 1, kIdle},
                   {FinishIdle(), ECS_BLINK, 0, kBlinkLength},
                   {Update(kBlinkLength - 1), ECS_BLINK, kBlinkLength - 1, kBlinkLength},
                   {Update(1), ECS_IDLE, 0, kIdle}}},
        StateCase{"HighlightFadesInAndRunsOnWithoutRestartingTime",
                  {{Highlight(true), ECS_HIGHLIGHT_ON, 0, 2500},
                   {Update(2600), ECS_HIGHLIGHTED, 2600, kHighlightLength},
                   {Update(kHighlightLength - 2600), ECS_HIGHLIGHTED, 0, kHighlightLength}}},
        StateCase{"HighlightOnWhileHighlightedStaysButRestarts",
                  {{Highlight(true), ECS_HIGHLIGHT_ON, 0, 2500},
                   {Update(3000), ECS_HIGHLIGHTED, 3000, kHighlightLength},
                   {Highlight(true), ECS_HIGHLIGHTED, 0, kHighlightLength}}},
        StateCase{"HighlightOffFadesOutFromHighlighted",
                  {{Highlight(true), ECS_HIGHLIGHT_ON, 0, 2500},
                   {Update(2500), ECS_HIGHLIGHTED, 2500, kHighlightLength},
                   {Highlight(false), ECS_HIGHLIGHT_OFF, 0, 2500},
                   {Update(2500), ECS_IDLE, 0, kIdle}}},
        StateCase{"HighlightOffWhileFadingInFadesOut",
                  {{Highlight(true), ECS_HIGHLIGHT_ON, 0, 2500},
                   {Update(1000), ECS_HIGHLIGHT_ON, 1000, 2500},
                   {Highlight(false), ECS_HIGHLIGHT_OFF, 0, 2500}}},
        StateCase{"HighlightOffWhileBlinkingGoesIdle",
                  {{FinishIdle(), ECS_BLINK, 0, kBlinkLength},
                   {Update(100), ECS_BLINK, 100, kBlinkLength},
                   {Highlight(false), ECS_IDLE, 0, kIdle}}},
        StateCase{"HighlightOnABonusEggChangesNothing",
                  {{Update(300), ECS_IDLE, 300, kIdle},
                   {Bonus(EBT_BOMB), ECS_BONUS, 300, kIdle},
                   {Highlight(true), ECS_BONUS, 300, kIdle},
                   {Highlight(false), ECS_BONUS, 300, kIdle}}},
        StateCase{"BonusKeepsTheClockThenRepeatsTheBonusPicture",
                  {{Update(700), ECS_IDLE, 700, kIdle},
                   {Bonus(EBT_BOMB), ECS_BONUS, 700, kIdle},
                   {FinishIdle(), ECS_BONUS, 0, kBonusLength},
                   {Update(kBonusLength), ECS_BONUS, 0, kBonusLength},
                   {Update(100), ECS_BONUS, 100, kBonusLength},
                   {Bonus(EBT_DEFAULT), ECS_IDLE, 100, kBonusLength}}},
        StateCase{"DestroyPlaysThenTheDeadStateRepeatsAtEveryUpdate",
                  {{Update(100), ECS_IDLE, 100, kIdle},
                   {Destroy(), ECS_DESTROY, 0, kDestroyLength},
                   {Update(kDestroyLength - 1), ECS_DESTROY, kDestroyLength - 1, kDestroyLength},
                   {Update(1), ECS_DEAD, 0, 0},
                   // The default picture is still: length 0, over at every update.
                   {Update(1), ECS_DEAD, 0, 0},
                   {Update(0), ECS_DEAD, 0, 0}}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// Without an animation a state lasts no time: it ends at the next update.
TEST_F(CellLengths, AStateOfLengthZeroAdvancesAtEveryUpdate)
{
    PhuktuCell cell;
    // With both lengths at 0, ending the idle state enters blink with an end of 0, and Update(0)
    // already reaches that end.
    cell.SetPictureLength(GameFieldCell::EP_BLINK, 0);
    cell.SetPictureLength(GameFieldCell::EP_DESTROY, 0);
    cell.Update(cell.GetStateEndTime());
    ASSERT_EQ(cell.mState, ECS_BLINK);
    cell.Update(0);
    EXPECT_EQ(cell.mState, ECS_IDLE);
    // The destroy state also ends at once, so an update of 0 ticks passes straight to dead.
    cell.StartDestroy();
    EXPECT_EQ(cell.GetStateEndTime(), 0u);
    cell.Update(0);
    EXPECT_EQ(cell.mState, ECS_DEAD);
}

// Three suite names over one base, so each group reports under its own name.
class GameFieldCellIdle : public test::EffectsClearingTest {};
class GameFieldCellHeadless : public test::EffectsClearingTest {};
class GameFieldCellFactory : public test::EffectsClearingTest {};

TEST_F(GameFieldCellIdle, NewEggsIdleBetweenTenAndFortyThreeSeconds)
{
    // A fixed seed makes the 2000 draws the same on every run.
    const unsigned seed = 12345;
    plat::srand(seed);
    // The minimum starts at the largest value and the maximum at 0, so the first draw sets both.
    uint32_t shortest = 0xFFFFFFFF, longest = 0;
    for (int i = 0; i < 2000; ++i) {
        const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(EET_GOTION);
        shortest = std::min(shortest, cell->GetStateEndTime());
        longest = std::max(longest, cell->GetStateEndTime());
        EXPECT_EQ(cell->GetStateEndTime() % 10, 0u);
    }
    EXPECT_GE(shortest, kIdleShortest);
    EXPECT_LE(longest, kIdleLongest);
    // The draws spread over the whole range.
    EXPECT_LT(shortest, kIdleShortest + 5000);
    EXPECT_GT(longest, kIdleLongest - 5000);
}

// Headless: no device, no content. Every picture is missing, every length 0.
TEST_F(GameFieldCellHeadless, EveryKindHasNoPicturesAndNoLengths)
{
    // Every kind is built without a device, so each picture lookup fails and each length falls
    // back to 0.
    for (int kind = 0; kind < MAX_EGGS; ++kind) {
        const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(static_cast<EEggType>(kind));
        EXPECT_EQ(cell->mKind, kind);
        for (int picture = 0; picture < GameFieldCell::EP_COUNT; ++picture) {
            const auto p = static_cast<GameFieldCell::EPicture>(picture);
            EXPECT_FALSE(cell->GetPicture(p)) << CellKindNames[kind] << " picture " << picture;
            EXPECT_EQ(cell->GetPictureLength(p), 0u);
        }
        cell->SetGeometry(100.0f, 100.0f, 64.0f, 64.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        // Even without pictures, finishing the idle state leads to blink.
        cell->Update(cell->GetStateEndTime());
        EXPECT_EQ(cell->mState, ECS_BLINK);
        // These render calls have no expectations: they only have to return with every picture
        // missing.
        cell->Render();
        cell->RenderOverlay();
        cell->StartDestroy();
        cell->Render();
        // The destroy length is 0, so one tick ends the destroy state.
        cell->Update(1);
        EXPECT_EQ(cell->mState, ECS_DEAD);
    }
}

TEST_F(GameFieldCellFactory, AnyValueOutsideTheKindsMakesAPhuktuCell)
{
    // One value below zero and two at or above the kinds; dynamic_cast yields null for any cell of
    // another type.
    for (int value : {9, -1, 1000}) {
        const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(static_cast<EEggType>(value));
        EXPECT_TRUE(dynamic_cast<PhuktuCell*>(cell.get())) << value;
    }
}

} // namespace

namespace {

class CellPreload : public test::EffectsClearingTest {};

// Without content every task logs the resource it asked for, in task order.
TEST_F(CellPreload, QueuesEveryKindsPicturesSoundsAndParticlesInOrder)
{
    // Preload only fills the list; nothing is asked for until each task runs.
    PrecacheTaskList tasks;
    GameFieldCell::Preload(tasks);
    // The capture starts after Preload and before the tasks run, so it holds only the tasks' own
    // messages.
    test::LogCapture log;
    for (const PrecacheTask& task : tasks)
        task();
    std::vector<std::string> asked;
    const std::string prefix = "Can't load resource: ";
    // Only failed-load lines are kept, with the prefix cut off, which leaves the resource path.
    for (const auto& line : log.Lines())
        if (line.second.compare(0, prefix.size(), prefix) == 0)
            asked.push_back(line.second.substr(prefix.size()));

    std::vector<std::string> expected;
    // Per kind: four state shaders in a fixed order, then the kind's sound; the shared and
    // kind-specific resources follow.
    for (int kind = 0; kind < MAX_EGGS; ++kind) {
        for (const char* state : {"default", "blink", "highlight", "destroy"})
            expected.push_back("textures\\game_field\\" + CellKindNames[kind] + "_" + state + ".shader");
        expected.push_back("sounds\\" + CellKindNames[kind] + "_power.sample");
    }
    const std::string field = "textures\\game_field\\", fx = "resources\\effects\\";
    for (const std::string& name :
         {std::string("textures\\sfx\\rune_paper_alpha.shader"), fx + "fx_mivoha_egg_bomb.ps", fx + "fx_link_touch.ps",
          fx + "fx_rune_erase_color.ps", fx + "fx_rune_shuffle.ps", fx + "fx_rune_magic_dust.ps",
          // The kinds' own, Cavor before Gotion.
          field + "phuktu_power.shader", fx + "fx_phuktu_power.ps", field + "silvecur_reflect.shader",
          fx + "fx_silvecur_egg_reflect.ps", field + "cavor_link.shader", field + "cavor_power.shader",
          fx + "fx_cavor_power.ps", field + "gotion_power.shader", fx + "fx_gotion_power.ps",
          field + "clifur_stone.shader", field + "clifur_power.shader", std::string("textures\\sfx\\stone_rune_alpha.shader"),
          fx + "fx_clifur_power.ps", fx + "fx_clifur_stone.ps", field + "mivoha_bomb.shader",
          fx + "fx_mivoha_egg_fire.ps", field + "glorus_lock.shader", field + "glorus_lock_on.shader",
          field + "glorus_lock_off.shader", field + "glorus_power.shader", fx + "fx_glorus_egg_cold.ps",
          fx + "fx_glorus_egg_lock_touch.ps", fx + "fx_glorus_power.ps", field + "kideur_random.shader",
          fx + "fx_kideur_egg_bonus.ps", field + "evalon_lighting.shader"})
        expected.push_back(name);
    // The task count must equal the number of expected resources.
    EXPECT_EQ(tasks.size(), expected.size());
    // Compares both the paths and their order, since the tasks ran in list order.
    EXPECT_EQ(asked, expected);
}

} // namespace
