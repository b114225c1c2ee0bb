// The effects manager's slot rules, walks and lifetime, with stand-in
// effects that record what is done to them.
#include "game/effects/StandInEffect.h"

#include "game/effects/EffectsManager.h"
#include "game/effects/FX_ArcadeProgressRed.h"
#include "game/effects/FX_BonusLabel.h"
#include "game/effects/FX_DelayedJob.h"
#include "game/effects/FX_DustEmitter.h"
#include "game/effects/FX_EggSplit.h"
#include "game/effects/FX_ParticleSystem.h"
#include "game/effects/FX_ParticleTrail.h"
#include "game/effects/FX_ScoreLabel.h"

#include "support/FileTestUtil.h"

#include "engine/core/Caches.h"
#include "engine/core/Cmd.h"
#include "engine/core/Var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using test::Journal;
using test::StandInEffect;

typedef boost::shared_ptr<StandInEffect> StandIn;

class EffectsManagerTest : public ::testing::Test {
protected:
    // Making an effect under a name already in the table replaces that entry, so the table points
    // at the most recent effect of each name.
    StandIn Make(const std::string& name)
    {
        StandIn effect(new StandInEffect(journal, name));
        effects[name] = effect;
        return effect;
    }

    // The table keeps its own reference, so an effect the manager drops is still alive for the
    // test to inspect.
    StandIn Add(const std::string& name)
    {
        StandIn effect = Make(name);
        manager.Add(effect);
        return effect;
    }

    // "a@1024 b@0": the slot of every named effect the table holds, by name.
    std::string Slots() const
    {
        // Goes through the ordered map by name and scans every slot for each effect, so the output
        // is sorted by name, not by slot. An effect that holds no slot is left out.
        std::ostringstream out;
        for (const auto& named : effects)
            for (size_t i = 0; i < manager.GetSlotCount(); ++i)
                if (manager.GetSlot(i) == named.second)
                    out << (out.tellp() > 0 ? " " : "") << named.first << "@" << i;
        return out.str();
    }

    void Frame()
    {
        // One whole frame: an update, then the pass under the interface, then the pass over it.
        manager.Update(100);
        manager.Render(false);
        manager.Render(true);
    }

    Journal journal;
    std::map<std::string, StandIn> effects;
    EffectsManager manager;
};

// Steps: "add x", "finish x" (x ends at the next update), "update", "clear".
struct PlacementCase {
    const char* name;
    std::vector<std::string> steps;
    // The expected Slots() string after all the steps, followed by the expected GetCount().
    const char* slots;
    uint32_t count;
};

// A fresh manager puts its first add at 1024, past the initial slots, and its second at 0. In the
// last case a, b and c sit at 0, 1 and 2. When c finishes, the count drops to 2 with slots 0 and 1
// full, so d is appended at 3 instead of filling 2.
const PlacementCase kPlacementCases[] = {
    {"TheFirstAddIsAppendedAfterTheInitialSlots", {"add a"}, "a@1024", 1},
    {"TheSecondAddTakesSlotZero", {"add a", "add b"}, "a@1024 b@0", 2},
    {"AfterClearAddsAppendInOrder", {"add a", "clear", "add b", "add c", "add d"}, "b@0 c@1 d@2", 3},
    {"AFinishedEffectLeavesAHoleThatTheNextAddFills",
     {"clear", "add a", "add b", "add c", "finish a", "update", "add d"},
     "b@1 c@2 d@0",
     3},
    {"AddAppendsWhenTheSlotsBelowTheCountAreFullEvenWithHolesAbove",
     {"clear", "add a", "add b", "add c", "finish c", "update", "add d"},
     "a@0 b@1 d@3",
     3},
};

class EffectsManagerPlacementTest : public EffectsManagerTest,
                                    public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(EffectsManagerPlacementTest, PutsEachEffectInTheSlotTheAddRuleGives)
{
    for (const std::string& step : GetParam().steps) {
        // "update" and "clear" have no space, so find gives npos, npos + 1 wraps to 0, and the
        // name is the whole step, which those branches never use.
        const std::string name = step.substr(step.find(' ') + 1);
        // rfind starting at position 0 works as a prefix test.
        if (step.rfind("add ", 0) == 0)
            Add(name);
        else if (step.rfind("finish ", 0) == 0)
            effects[name]->finishNow = true;
        else if (step == "update")
            manager.Update(100);
        else if (step == "clear")
            manager.Clear();
    }
    EXPECT_EQ(Slots(), GetParam().slots);
    EXPECT_EQ(manager.GetCount(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Slots, EffectsManagerPlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EffectsManagerTest, DrawsInSlotOrderSoTheSecondEffectComesBeforeTheFirst)
{
    Add("first");
    Add("second");
    manager.Render(false);
    // The second add takes slot 0, below the first at 1024, so it is drawn first.
    EXPECT_EQ(journal, (Journal{"draw second", "draw first"}));
}

TEST_F(EffectsManagerTest, AfterClearDrawsInTheOrderOfAdding)
{
    manager.Clear();
    Add("a");
    Add("b");
    Add("c");
    manager.Render(false);
    EXPECT_EQ(journal, (Journal{"draw a", "draw b", "draw c"}));
}

TEST_F(EffectsManagerTest, NeverDrawsAnEffectThatFinishesAtItsFirstUpdate)
{
    // Because it finishes on its first update, it is taken out before that frame's draw pass, and
    // its slot at 1024 is emptied.
    Add("brief")->finishNow = true;
    Frame();
    EXPECT_EQ(journal, (Journal{"update brief"}));
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_FALSE(manager.GetSlot(1024));
}

TEST_F(EffectsManagerTest, DrawsEveryLiveEffectOnceInItsOwnPass)
{
    manager.Clear();
    Add("under");
    // Only the pass given true draws effects marked postInterface. The rest are drawn in slot
    // order, 0 then 2, in the pass before it.
    Add("over")->postInterface = true;
    Add("also under");
    manager.Render(false);
    journal.push_back("interface");
    manager.Render(true);
    EXPECT_EQ(journal, (Journal{"draw under", "draw also under", "interface", "draw over"}));
}

TEST_F(EffectsManagerTest, UpdatesEveryLiveEffectOncePerFrameInSlotOrder)
{
    Add("a");
    Add("b");
    Add("c");
    manager.Update(100);
    // a sits at 1024 while b and c sit at 0 and 1, so the walk visits b, c, a.
    EXPECT_EQ(journal, (Journal{"update b", "update c", "update a"}));
}

TEST_F(EffectsManagerTest, AStoppedEffectHandedOverRunsUntilItsOwnFinishRule)
{
    // The effect is updated and stopped while only the test holds it. Once the handle and the
    // table let go, the manager holds the only reference.
    StandIn held = Make("held");
    held->Update(100);
    held->Stop();
    manager.Add(held);
    held.reset();
    effects.clear();
    Frame();
    EXPECT_EQ(manager.GetCount(), 1u);
    Frame();
    EXPECT_EQ(manager.GetCount(), 0u);
    // The first entry is the update made before the handover. After that the effect is updated and
    // drawn for one frame, then finishes at the next update without being drawn.
    EXPECT_EQ(journal, (Journal{"update held", "update held", "draw held", "update held"}));
}

// A callback of the effect at the walk position adds an effect; where the
// Add rule puts it decides whether the same walk reaches it.
struct CallbackCase {
    const char* name;
    const char* adder;    // whose update adds "new"
    const char* earlier;  // finished in the frame before, leaving a hole; "" for none
    const char* slot;     // where "new" lands
    bool updatedThisFrame;
};

// After Clear, a to d sit at 0 to 3, and with b finished, new takes the hole at 1. When c at 2
// adds it, the walk has already passed slot 1; when a at 0 adds it, the walk has yet to reach it.
// With no hole, new goes to 4, which that frame's walk does not reach.
const CallbackCase kCallbackCases[] = {
    {"BelowTheWalkPositionWaitsForTheNextFrame", "c", "b", "new@1", false},
    {"AboveTheWalkPositionIsUpdatedThisFrame", "a", "b", "new@1", true},
    {"AppendedBeyondTheTableWaitsForTheNextFrame", "a", "", "new@4", false},
};

class EffectsManagerCallbackTest : public EffectsManagerTest,
                                   public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(EffectsManagerCallbackTest, AnEffectAddedDuringTheWalk)
{
    const CallbackCase& c = GetParam();
    manager.Clear();
    for (const char* name : {"a", "b", "c", "d"})
        Add(name);
    // Finishing the earlier effect takes a separate update, so the hole exists before the walk
    // under test. The effect is then removed from the table so that Slots() ignores it.
    if (*c.earlier) {
        effects[c.earlier]->finishNow = true;
        manager.Update(100);
        effects.erase(c.earlier);
    }
    // The lambda captures this, so Make and Add act on this fixture. Every update of the adder
    // adds another "new" and repoints the table entry at it.
    effects[c.adder]->onUpdate = [this] { manager.Add(Make("new")); };
    journal.clear();
    manager.Update(100);

    EXPECT_NE(Slots().find(c.slot), std::string::npos) << Slots();
    const bool updated = std::find(journal.begin(), journal.end(), "update new") != journal.end();
    EXPECT_EQ(updated, c.updatedThisFrame);
    journal.clear();
    // The next frame must reach new wherever it was placed.
    manager.Update(100);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "update new"), journal.end());
}

INSTANTIATE_TEST_SUITE_P(Walk, EffectsManagerCallbackTest, ::testing::ValuesIn(kCallbackCases),
                         [](const ::testing::TestParamInfo<CallbackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EffectsManagerTest, ACallbackThatAddsManyEffectsGrowsTheTableSafely)
{
    manager.Clear();
    // After Clear the table starts empty, so 5000 adds made during the walk force it to grow while
    // the walk is still on a.
    Add("a")->onUpdate = [this] {
        for (int i = 0; i < 5000; ++i)
            manager.Add(Make("grown" + std::to_string(i)));
    };
    manager.Update(100);
    EXPECT_EQ(manager.GetCount(), 5001u);
    // a's update comes first in the journal, showing the growth did not disturb the walk under
    // way.
    EXPECT_EQ(journal.front(), "update a");
}

// The effect switch, put back as it was.
class EffectsSwitch {
public:
    // Sets g_effects for the object's lifetime. The destructor restores the old value when the
    // scope ends, including after a failed check.
    explicit EffectsSwitch(const char* value) : mVar(zov::Cmd::Instance()->FindVar("g_effects"))
    {
        mOld = mVar->GetValue();
        mVar->SetValue(value);
    }
    ~EffectsSwitch() { mVar->SetValue(mOld); }

private:
    zov::Var* mVar;
    std::string mOld;
};

struct NothingCase {
    const char* name;
    const char* effects;
    const char* effectName;
};

// Names are matched exactly, so the upper-case form counts as unknown.
const NothingCase kNothingCases[] = {
    {"WhenEffectsAreSwitchedOff", "0", "fx_particle_system"},
    {"ForANameThatIsNotRegistered", "1", "fx_no_such_effect"},
    {"ForANameInAnotherCase", "1", "FX_PARTICLE_SYSTEM"},
};

class EffectsManagerCreateTest : public EffectsManagerTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(EffectsManagerCreateTest, GivesNothingAndLeavesTheTableAlone)
{
    EffectsSwitch effectsSwitch(GetParam().effects);
    EXPECT_FALSE(manager.Create(GetParam().effectName));
    EXPECT_EQ(manager.GetCount(), 0u);
    // Creating nothing must add no slots, so the slot count stays at the constructor's
    // kInitialSlots.
    EXPECT_EQ(manager.GetSlotCount(), EffectsManager::kInitialSlots);
}

INSTANTIATE_TEST_SUITE_P(Create, EffectsManagerCreateTest, ::testing::ValuesIn(kNothingCases),
                         [](const ::testing::TestParamInfo<NothingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EffectsManagerTest, RegistersTheSixteenNamesInTheirOrder)
{
    EXPECT_EQ(manager.GetNames(),
              (std::vector<std::string>{"fx_particle_system", "fx_egg_split", "fx_electro", "fx_particle_trail",
                                        "fx_link", "fx_col_destroy", "fx_gotion_power", "fx_row_destroy",
                                        "fx_link_destroy_trail", "fx_delayed_job", "fx_score_label",
                                        "fx_erase_color_trail", "fx_dust_emitter", "fx_arcade_progress_red",
                                        "fx_cold_stream", "fx_bonus_label"}));
}

// Adds from another thread are held until the next Update, so in the meantime the count stays 1
// and only a is drawn. At that Update, in the table Clear emptied, b and c land at 1 and 2 and are
// updated in the same walk, after a.
TEST_F(EffectsManagerTest, AnAddFromAnotherThreadWaitsForTheNextUpdateAndThenFollowsTheAddRule)
{
    manager.Clear();
    Add("a");
    manager.Update(100);
    std::thread other([this] {
        manager.Add(Make("b"));
        manager.Add(Make("c"));
    });
    // Joining first guarantees that both adds have finished before any check runs.
    other.join();
    EXPECT_EQ(manager.GetCount(), 1u);
    manager.Render(false);
    EXPECT_EQ(journal.back(), "draw a");

    journal.clear();
    manager.Update(100);
    EXPECT_EQ(Slots(), "a@0 b@1 c@2");
    EXPECT_EQ(journal, (Journal{"update a", "update b", "update c"}));
}

TEST_F(EffectsManagerTest, ClearDropsWhatOtherThreadsQueued)
{
    manager.Update(100);
    std::thread other([this] { manager.Add(Make("queued")); });
    other.join();
    // Clear drops the slots and the queued add alike. A use_count of 1 then means only the test's
    // table still holds the effect.
    manager.Clear();
    manager.Update(100);
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_EQ(manager.GetSlotCount(), 0u);
    EXPECT_EQ(effects["queued"].use_count(), 1);
}

} // namespace

namespace {

struct ClassCase {
    const char* name;
    const std::type_info* type;
};

const ClassCase kClassCases[] = {
    {"fx_particle_system", &typeid(FX_ParticleSystem)}, {"fx_egg_split", &typeid(FX_EggSplit)},
    {"fx_particle_trail", &typeid(FX_ParticleTrail)},   {"fx_delayed_job", &typeid(FX_DelayedJob)},
    {"fx_score_label", &typeid(FX_ScoreLabel)},         {"fx_dust_emitter", &typeid(FX_DustEmitter)},
    {"fx_arcade_progress_red", &typeid(FX_ArcadeProgressRed)}, {"fx_bonus_label", &typeid(FX_BonusLabel)},
};

class EffectsManagerClassTest : public ::testing::TestWithParam<ClassCase> {};

// Two calls to Create give two distinct objects of the named class. Neither is added to the
// manager, so its count stays 0.
TEST_P(EffectsManagerClassTest, CreatesANewEffectOfTheNamedClass)
{
    EffectsManager manager;
    const boost::shared_ptr<Effect> first = manager.Create(GetParam().name);
    const boost::shared_ptr<Effect> second = manager.Create(GetParam().name);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(typeid(*first), *GetParam().type);
    EXPECT_EQ(manager.GetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, EffectsManagerClassTest, ::testing::ValuesIn(kClassCases),
                         [](const ::testing::TestParamInfo<ClassCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EffectsManagerPreloadTest, QueuesTheResourcesOfTheEffectClassesInTheirOrder)
{
    PrecacheTaskList tasks;
    EffectsManager::Preload(tasks);
    // Nothing is mounted, so every task asks its cache and logs the name it asked for.
    test::LogCapture log;
    // With nothing mounted, each task only asks its cache for the resource and logs the name it
    // asked for.
    for (const PrecacheTask& task : tasks)
        task();
    // Empties the caches that the tasks asked.
    zov::Caches::Instance()->ClearAll();
    std::vector<std::string> asked;
    const std::string prefix = "Registering resource: ";
    // Keeps only the registering lines, with the prefix stripped, in the order they were logged.
    for (const auto& line : log.Lines())
        if (line.second.rfind(prefix, 0) == 0)
            asked.push_back(line.second.substr(prefix.size()));
    const std::string blur = "textures\\sfx\\basic_blur_add.shader";
    const std::string gradient = "textures\\sfx\\gradient_trail_add.shader";
    const std::string stream = "textures\\sfx\\stream_add.shader";
    const std::string font = "font\\title53.font";
    const std::string fx = "resources\\effects\\";
    // Shaders repeat because the classes queue their resources separately. The trailing comments
    // name the class each group belongs to.
    EXPECT_EQ(asked, (std::vector<std::string>{
                         blur, fx + "fx_egg_split_trail.ps",                                        // egg split
                         gradient, blur, "textures\\sfx\\spikes_add.shader",                        // electro
                         stream, blur, fx + "fx_link_first.ps", fx + "fx_link_second.ps",           // link
                         fx + "fx_col_destroy_expl.ps", fx + "fx_col_destroy_trail.ps", blur,       // column
                         "textures\\sfx\\stream_alpha.shader",                                      // power
                         fx + "fx_row_destroy_expl.ps", fx + "fx_row_destroy_trail.ps", blur,       // row
                         stream, blur, fx + "fx_link_destroy_hit.ps",                               // link hit
                         font, blur,                                                                // score
                         gradient,                                                                  // erase
                         fx + "fx_dust_emitter.ps",                                                 // dust
                         "textures\\sfx\\arcade_progress_red_alpha.shader",                         // arcade
                         stream,                                                                    // cold
                         font, fx + "fx_bonus_text_trail.ps"}));                                    // bonus
}

} // namespace
