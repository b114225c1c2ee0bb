// A play screen on a small play interface written by the test, with the
// shipped location files, recording effects, a fresh profile and a Lua state.
#pragma once

#include "game/process/ProcessTestSupport.h"

#include "support/LuaTestUtil.h"

#include "game/field/LocationConfig.h"
#include "game/process/GameProcess.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/FileSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIRepository.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

// One control of the test interface: its class keyword, its base.name, and any further key and
// value text, which InterfaceText pastes into the control's block as it stands.
struct ControlSpec {
    std::string type;
    std::string name;
    std::string body; // more keys, for example "base.x 10 base.width 50"
};

// The controls the play screen looks up, each of its expected class.
inline std::vector<ControlSpec> PlayControls()
{
    // Eighteen named controls come first; the loops below add nine bonus controls and fifty-four
    // classic ones, making 81 in all.
    std::vector<ControlSpec> controls = {
        {"progress", "gp_arcade_progress", "base.x -100 base.y 200 base.width 100 base.height 8"},
        {"label", "gp_score_label", ""},
        {"label", "gp_level_label", ""},
        {"label", "gp_location_label", ""},
        {"composite", "game_process_arcade_progress_composite", ""},
        {"dummy", "gp_field_dummy", "base.x -40 base.y -20 base.width 225 base.height 175"},
        {"dummy", "gp_bonus_dummy", ""},
        {"dummy", "gp_field_block", ""},
        {"composite", "game_process_stage_composite", ""},
        {"composite", "game_process_bonus_composite", ""},
        {"composite", "game_process_assemble_image_composite", ""},
        {"composite", "game_process_glass_composite", ""},
        {"composite", "game_process_help_window_composite", ""},
        {"label", "gp_help_window_label", ""},
        {"dummy", "gp_interface_hint_dummy", "base.x 250 base.y -150"},
        {"dummy", "gp_interface_bad_good_glass", "base.x 250 base.y 0"},
        {"composite", "game_process_composite", ""},
        {"composite", "game_process_post_composite", ""},
    };
    const char* bonuses[] = {"erase_color", "shuffle", "magic_dust"};
    const char* runes[] = {"red", "green", "blue"};
    for (int k = 0; k < 3; ++k) {
        // The bonus sprites stack down the right edge: k = 0, 1 and 2 put them at y 100, 60 and
        // 20.
        controls.push_back({"sprite", std::string("gp_bonus_") + bonuses[k],
                            "base.x 280 base.y " + std::to_string(100 - 40 * k)});
        controls.push_back({"label", std::string("gp_bonus_") + bonuses[k] + "_count", ""});
        controls.push_back(
            {"progress", std::string("gp_interface_") + runes[k] + "_progress", "base.width 20 base.height 4"});
    }
    // Composite n holds n bars, so n = 9 adds bars 1 to 9 at y 90 down to 10; the nine composites
    // bring 45 bars in all.
    for (int n = 1; n <= 9; ++n) {
        controls.push_back({"composite", "game_process_classic_progress_" + std::to_string(n) + "_composite", ""});
        for (int k = 1; k <= n; ++k)
            controls.push_back(
                {"progress", "gp_classic_progress_" + std::to_string(n) + "_" + std::to_string(k),
                 "base.x 100 base.y " + std::to_string(100 - 10 * k) + " base.width 50 base.height 4"});
    }
    return controls;
}

// Turns the specs into interface source: one 640 by 480 interface block with one control block per
// spec, in the given order.
inline std::string InterfaceText(const std::vector<ControlSpec>& controls)
{
    std::string text = "interface\n{\n width 640\n height 480\n";
    for (const ControlSpec& c : controls)
        text += " control " + c.type + "\n {\n  base.name " + c.name + "\n  " + c.body + "\n }\n";
    return text + "}\n";
}

// Base fixture for play-screen tests. It holds the profile, the effect recorder, the random state
// and the screen itself, and on destruction puts back what it changed on the render and viewport
// singletons.
class PlayScreenTest : public LuaTest {
protected:
    // The present parameters and viewport size are copied in the initialiser list, before the body
    // changes the back buffer, so the destructor can restore them.
    PlayScreenTest()
        : profile(EGMT_ARCADE), effects({"fx_particle_system", "fx_score_label", "fx_bonus_label",
                                         "fx_particle_trail", "fx_delayed_job"}),
          mSavedPresent(zov::Render::Instance()->GetPresentParams()),
          mSavedWidth(zov::Viewport::Instance()->GetWidth()), mSavedHeight(zov::Viewport::Instance()->GetHeight())
    {
        AddPlayTexts();
        // The game directory gets high priority so the shipped location files are found ahead of
        // other search paths.
        zov::FileSystem::Instance()->AddSearchPath(NamePrefix(ZOV_GAME_DIR_FROM_TESTS),
                                                   zov::FileSystem::kHighPriority);
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        pp.BackBufferWidth = 1280;
        pp.BackBufferHeight = 960;
    }
    ~PlayScreenTest() override
    {
        // The screen is released first; then the repository and the location cache it was built
        // from are emptied for the next test.
        process.reset();
        GameProcess::GetRepository().Clear();
        g_locationConfigCache.Clear();
        zov::Render::Instance()->GetPresentParams() = mSavedPresent;
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
    }

    // The play screen on the interface, made and initialised; Init's result.
    int Make(const std::vector<ControlSpec>& controls = PlayControls())
    {
        const std::string text = InterfaceText(controls);
        // A load error is recorded as a failure, but the screen is still made, so Init's result
        // reports what follows.
        EXPECT_GE(GameProcess::GetRepository().LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0);
        // Any screen from an earlier Make is destroyed here, after the new one is constructed and
        // before its Init.
        process.reset(new GameProcess);
        return process->Init();
    }
    // Made, initialised and entered at the profile's location and stage.
    void Enter(int location, int stage, EGameModeType mode = EGMT_ARCADE)
    {
        ASSERT_EQ(Make(), 0);
        // These profile fields are set after Make and before Enter, so Enter sees them.
        ProfileGuard::Profile().game_mode = mode;
        ProfileGuard::Mode().location = location;
        ProfileGuard::Mode().stage = stage;
        ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
    }
    GameProcess::PlayerInfo& Info() { return process->GetPlayerInfo(); }
    // Looks a control up by name and casts it; the pointer is empty when the control is not a T.
    template <class T>
    boost::shared_ptr<T> Control(const std::string& name)
    {
        return boost::dynamic_pointer_cast<T>(GameProcess::GetRepository().GetControl(name));
    }

    SavedRand savedRand;
    ProfileGuard profile;
    ScreenEffectRecorder effects;
    std::unique_ptr<GameProcess> process;

private:
    D3DPRESENT_PARAMETERS mSavedPresent;
    unsigned mSavedWidth;
    unsigned mSavedHeight;
};

} // namespace test
