// A map screen on a small map interface written by the test, a point file
// given as text, recording effects, a fresh profile, a Lua state and a play
// screen that writes down what the map asks of it.
#pragma once

#include "game/process/ProcessTestSupport.h"

#include "support/LuaTestUtil.h"

#include "game/base/StateManager.h"
#include "game/screens/GameMap.h"

#include "engine/core/FileSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIBindings.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <vector>

namespace test {

// Writes down the calls the map makes on the play screen.
struct MapPlayScreenProbe final : GameState {
    // Reports success and records nothing.
    int Init() override { return 0; }
    // Records the previous state and the parameter, so a test can check what the map passed when
    // it starts play.
    int Enter(const int& previous, const int& parameter) override
    {
        calls.push_back("Enter " + std::to_string(previous) + " " + std::to_string(parameter));
        return 0;
    }
    void Leave() override { calls.push_back("Leave"); }
    void Render() override { calls.push_back("Render"); }
    void RenderInterface() override { calls.push_back("RenderInterface"); }
    // Update records no delta, unlike UpdateInterface, whose deltas the tests compare.
    void Update(uint32_t) override { calls.push_back("Update"); }
    void UpdateInterface(uint32_t dt) override { calls.push_back("UpdateInterface " + std::to_string(dt)); }

    // The calls in order, as text; tests clear it between phases.
    std::vector<std::string> calls;
};

// A point file of n points: point i at (100 + 20 i, 200) in the picture,
// so (50 + 10 i, 93.75) on the map; every line says "town".
inline std::string RowOfPoints(int n)
{
    std::string text = "game_map\n{\n";
    for (int i = 0; i < n; ++i)
        text += "    town " + std::to_string(100 + 20 * i) + " 200\n";
    return text + "}\n";
}

// The map interface, 640 by 480 units, with six controls; any control named in leaveOut is dropped
// from the text, so a test can see how the map copes without it.
inline std::string MapInterfaceText(const std::vector<std::string>& leaveOut = {})
{
    const std::vector<std::pair<std::string, std::string>> controls = {
        {"sprite", "gm_background"},  {"label", "gm_new_game_label"},  {"composite", "gm_all"},
        {"sprite", "gm_play_button"}, {"composite", "gm_post_render"}, {"sprite", "mouse_cursor"},
    };
    std::string text = "interface\n{\n width 640\n height 480\n";
    for (const auto& c : controls) {
        bool skip = false;
        // A control is dropped if any name in leaveOut matches it; names that match none are
        // ignored.
        for (const std::string& name : leaveOut)
            skip = skip || name == c.second;
        if (skip)
            continue;
        text += " control " + c.first + "\n {\n  base.name " + c.second + "\n";
        // gm_all groups the background and the label, and gm_post_render holds the play button;
        // the children are named even when they themselves were left out.
        if (c.second == "gm_all")
            text += "  composite.child gm_background\n  composite.child gm_new_game_label\n";
        if (c.second == "gm_post_render")
            text += "  composite.child gm_play_button\n";
        if (c.second == "gm_play_button")
            text += "  base.x 200 base.y -200 base.width 40 base.height 10\n";
        if (c.second == "mouse_cursor")
            text += "  base.width 8 base.height 8\n";
        text += " }\n";
    }
    return text + "}\n";
}

// The back buffer of 1280 by 960 under a 640 by 480 viewport makes one unit two pixels; the
// constructor saves the render, viewport and play-state settings it changes, and the destructor
// puts them back.
class GameMapScreenTest : public LuaTest {
protected:
    GameMapScreenTest()
        : profile(EGMT_ARCADE), effects({"fx_particle_system"}),
          mSavedPresent(zov::Render::Instance()->GetPresentParams()),
          mSavedWidth(zov::Viewport::Instance()->GetWidth()), mSavedHeight(zov::Viewport::Instance()->GetHeight()),
          mSavedPlay(StateManager::Instance()->GetState(EGS_GAME_PROCESS))
    {
        // The game folder is searched first so the map's shipped files resolve from the tests.
        zov::FileSystem::Instance()->AddSearchPath(NamePrefix(ZOV_GAME_DIR_FROM_TESTS),
                                                   zov::FileSystem::kHighPriority);
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        pp.BackBufferWidth = 1280;
        pp.BackBufferHeight = 960;
        zov::Viewport::Instance()->SetSize(640, 480);
        // Every call the map makes on the play state reaches the probe.
        StateManager::Instance()->SetState(EGS_GAME_PROCESS, play);
    }
    void SetUp() override
    {
        // The overlay's handlers and the repository property need the interface classes.
        zov::LuaScript::SetUIRegistrar(&zov::RegisterUIClasses);
        LuaTest::SetUp();
    }
    // The map goes first, before the repository it was built on is cleared.
    ~GameMapScreenTest() override
    {
        map.reset();
        // The repository is reached through a static accessor, so it is cleared for the next
        // test's interface to load onto an empty one.
        GameMap::GetRepository().Clear();
        StateManager::Instance()->SetState(EGS_GAME_PROCESS, mSavedPlay);
        zov::Render::Instance()->GetPresentParams() = mSavedPresent;
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
    }

    // The map on the interface with the given points; the points' load result.
    zov::Result Make(const std::string& points = RowOfPoints(45),
                     const std::string& interface = MapInterfaceText())
    {
        // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions
        // returning void.
        EXPECT_GE(GameMap::GetRepository().LoadFromMemory(interface.data(),
                                                          static_cast<uint32_t>(interface.size())),
                  0);
        // Any earlier map is destroyed before the new one is built.
        map.reset(new GameMap);
        (void)map->Init(); // the shipped point file, replaced below
        return map->LoadFromMemory(points.data(), static_cast<uint32_t>(points.size()));
    }
    // Writes the current mode's current and reached pairs straight into the profile the map reads.
    static void Place(int location, int stage, int reachedLocation, int reachedStage)
    {
        ProfileGuard::Mode().location = location;
        ProfileGuard::Mode().stage = stage;
        ProfileGuard::Mode().reached_location = reachedLocation;
        ProfileGuard::Mode().reached_stage = reachedStage;
    }
    boost::shared_ptr<zov::UIObject> Control(const std::string& name)
    {
        return GameMap::GetRepository().GetControl(name);
    }
    bool LabelShown()
    {
        // The label counts as shown only when it is both rendered and active.
        return Control("gm_new_game_label")->GetRender() && Control("gm_new_game_label")->GetActive();
    }

    ProfileGuard profile;
    ScreenEffectRecorder effects;
    // A fresh probe for each test, handed to the state manager in the constructor.
    boost::shared_ptr<MapPlayScreenProbe> play = boost::make_shared<MapPlayScreenProbe>();
    std::unique_ptr<GameMap> map;

private:
    D3DPRESENT_PARAMETERS mSavedPresent;
    unsigned mSavedWidth;
    unsigned mSavedHeight;
    // The play state registered before the test, put back in the destructor.
    boost::shared_ptr<GameState> mSavedPlay;
};

} // namespace test
