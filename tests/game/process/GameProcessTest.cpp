// The play screen's object and lifecycle: Init against small interfaces,
// entering and leaving, the start of a stage, developer events, the order
// of the field's slots, and a run with effects switched off.
#include "game/process/PlayScreenFixture.h"

#include "support/TestApplication.h"

#include "game/app/Application.h"
#include "game/field/GameField.h"

#include "engine/core/Cmd.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"

#include <string>
#include <vector>

namespace {

using test::ControlSpec;
using test::PlayScreenTest;

// One row of the Init table. name labels the generated test, missing is the control dropped from
// the play controls, retyped is the control replaced by a sprite with the same name, and result is
// what Make must return.
struct InitCase {
    const char* name;
    const char* missing; // left out
    const char* retyped; // given as a sprite
    int result;
};

// GoogleTest calls this overload to print the parameter in failure messages, so a failing case
// shows only its name rather than the struct's bytes.
void PrintTo(const InitCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlayScreenInit : public PlayScreenTest, public ::testing::WithParamInterface<InitCase> {};

// Builds a set of controls from test::PlayControls that is complete except for the one control
// this case removes or retypes.
TEST_P(PlayScreenInit, FailsWithNotFoundExactlyWhenARequiredControlIsMissingOrOfAnotherClass)
{
    std::vector<ControlSpec> controls;
    // Each spec is taken by value, so retyping one changes only this local copy and never the
    // shared list.
    for (ControlSpec c : test::PlayControls()) {
        if (c.name == GetParam().missing)
            continue;
        if (c.name == GetParam().retyped)
            c = ControlSpec{"sprite", c.name, ""};
        controls.push_back(c);
    }
    // Make returns 0 when Init succeeds. The failing cases all expect the one code listed in the
    // table.
    EXPECT_EQ(Make(controls), GetParam().result);
}

// The last case removes the glass and retypes the help window label, yet still expects 0. Init
// therefore succeeds without those two controls. Each generated test takes its name from the
// case's name field.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, PlayScreenInit,
    ::testing::Values(InitCase{"complete", "", "", 0},
                      InitCase{"no_arcade_bar", "gp_arcade_progress", "", static_cast<int>(0x87770004u)},
                      InitCase{"no_score", "gp_score_label", "", static_cast<int>(0x87770004u)},
                      InitCase{"no_level", "gp_level_label", "", static_cast<int>(0x87770004u)},
                      InitCase{"no_location", "gp_location_label", "", static_cast<int>(0x87770004u)},
                      InitCase{"score_is_a_sprite", "", "gp_score_label", static_cast<int>(0x87770004u)},
                      InitCase{"no_glass_nor_help", "gp_interface_bad_good_glass", "gp_help_window_label", 0}),
    [](const ::testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

TEST_F(PlayScreenTest, InitHidesTheBonusAndPictureCompositesAndPutsTheGlassEffectsOnTheGlass)
{
    ASSERT_EQ(Make(), 0);
    EXPECT_FALSE(Control<zov::UIObject>("game_process_bonus_composite")->GetRender());
    EXPECT_FALSE(Control<zov::UIObject>("game_process_assemble_image_composite")->GetActive());
    // Exactly one glow effect comes from this file, and the checks below read its parameters.
    const auto glass = effects.WithFile("resources\\effects\\fx_good_bonus_glow.ps");
    ASSERT_EQ(glass.size(), 1u);
    // (250 + 320, 240 - 0) at two pixels per unit: the constants stand for the 640 x 480 interface.
    const zov::Vec3 at = glass[0]->Get<zov::Vec3>("emitter_position");
    EXPECT_FLOAT_EQ(at.x, 570.0f * 2.0f);
    EXPECT_FLOAT_EQ(at.y, 240.0f * 2.0f);
    // The glow is white with an alpha byte of zero, so it starts invisible.
    EXPECT_EQ(glass[0]->Get<zov::ARGB>("color").value, 0x00FFFFFFu);
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_hint_active.ps").size(), 1u);
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_rune_shuffle.ps").size(), 1u);
}

TEST_F(PlayScreenTest, EnterStartsTheProfilesStageBehindTheLevelIntroWhateverTheArguments)
{
    // The profile's score and help flag are set before Enter, to show that the stage copies them
    // into Info.
    test::ProfileGuard::Mode().score = 4321;
    test::ProfileGuard::Profile().shown_help_messages.set(EHMT_FIRST_LOCK);
    // Run returns an empty string on success. The Lua hook appends its three arguments and a ';'
    // on each call, which lets the test count the calls and see their arguments.
    ASSERT_EQ(Run("calls = '' function OnNewLevel(l, s, m) calls = calls .. l .. s .. m .. ';' end"), "");
    Enter(2, 3);
    EXPECT_EQ(process->GetLocation(), 2);
    EXPECT_EQ(process->GetStage(), 3);
    EXPECT_EQ(process->GetProcessState(), EGPS_LEVEL_INTRO);
    EXPECT_EQ(zov::Viewport::Instance()->GetWidth(), 640u);
    EXPECT_EQ(zov::Viewport::Instance()->GetHeight(), 480u);
    // Location index 2 takes the name key SYS_loc3_name.
    EXPECT_EQ(Control<zov::UILabel>("gp_location_label")->GetText(), test::BookText("SYS_loc3_name", {}));
    EXPECT_EQ(Control<zov::UILabel>("gp_level_label")->GetText(), test::BookText("SYS_level", {3, 4}));
    EXPECT_FLOAT_EQ(Info().mScore, 4321.0f);
    EXPECT_TRUE(Info().mShownHelpMessages.test(EHMT_FIRST_LOCK));
    EXPECT_TRUE(Control<zov::UIObject>("game_process_arcade_progress_composite")->GetRender());
    EXPECT_EQ(String("calls"), "230;");
    EXPECT_EQ(process->GetField().GetRows(), process->GetLocationConfig().stages[3].rows);

    process->Leave();
    // The arguments are ignored. The stage restarts from the profile, so the hook runs again with
    // the same 2, 3, 0.
    ASSERT_EQ(process->Enter(EGS_MAX_STATES, 77), 0);
    EXPECT_EQ(process->GetStage(), 3);
    EXPECT_EQ(String("calls"), "230;230;");
}

TEST_F(PlayScreenTest, AFailingOnNewLevelIsLoggedAndTheStageStillStarts)
{
    ASSERT_EQ(Run("function OnNewLevel() error('no level today') end"), "");
    Enter(0, 1, EGMT_CLASSIC);
    EXPECT_EQ(process->GetStage(), 1);
    bool logged = false;
    // Log lines are pairs of a level and the message text. A level-1 line that starts with the
    // hook failure prefix counts as logged.
    for (const auto& line : log.Lines())
        logged |= line.first == 1 && line.second.find("Call to lua function OnNewLevel failed, reason: ") == 0;
    EXPECT_TRUE(logged);
    EXPECT_FALSE(Control<zov::UIObject>("game_process_arcade_progress_composite")->GetRender());
}

TEST_F(PlayScreenTest, ALocationOutsideTheGameIsClampedWithAWarningAndTheProfileFollows)
{
    // Location 12 is clamped to 8, the last index. The warning names it as "Location 13", one more
    // than the index.
    Enter(12, 0);
    EXPECT_EQ(process->GetLocation(), 8);
    EXPECT_EQ(test::ProfileGuard::Mode().location, 8);
    bool warned = false;
    for (const auto& line : log.Lines())
        warned |= line.first == 2 && line.second.find("Location 13") == 0;
    EXPECT_TRUE(warned);
    // A negative location clamps to 0, and stage 9 clamps to 4, the last index.
    Enter(-3, 9);
    EXPECT_EQ(process->GetLocation(), 0);
    EXPECT_EQ(process->GetStage(), 4) << "a stage past the last is the last";
}

TEST_F(PlayScreenTest, LeavingKeepsTheBonusLevelAndHoldsTheNextSwitchForTheHelpCooldown)
{
    Enter(0, 0);
    EXPECT_TRUE(process->CanLeave(EGS_GAME_MAP));
    // The second argument sets the state time to 500, and the checks below show that Leave resets
    // it to 0.
    process->SetProcessState(EGPS_BONUS_LEVEL, 500);
    process->Leave();
    EXPECT_EQ(process->GetProcessState(), EGPS_BONUS_LEVEL);
    EXPECT_EQ(process->GetStateTime(), 0u);
    EXPECT_FALSE(process->CanLeave(EGS_GAME_MAP)) << "the hidden help window starts its cooldown";
    process->SetProcessState(EGPS_FINALE, 0);
    // From the finale the main menu can be left at once, even while the cooldown runs.
    EXPECT_TRUE(process->CanLeave(EGS_MAIN_MENU));
    process->SetProcessState(EGPS_PLAY, 0);
    // Leaving from play resets the screen to the level intro and shows the stage composite again.
    process->Leave();
    EXPECT_EQ(process->GetProcessState(), EGPS_LEVEL_INTRO);
    EXPECT_TRUE(Control<zov::UIObject>("game_process_stage_composite")->GetRender());
    // The cooldown outlasts 30000 ticks of Update and is over by 31000.
    process->Update(30000);
    EXPECT_FALSE(process->CanLeave(EGS_GAME_MAP));
    process->Update(1000);
    EXPECT_TRUE(process->CanLeave(EGS_GAME_MAP));
}

TEST_F(PlayScreenTest, WhilePausedThePostInterfaceTakesTheMouse)
{
    Enter(0, 0);
    zov::UIInterface* running = process->GetInterface();
    Application::Instance()->PauseGame(true);
    zov::UIInterface* paused = process->GetInterface();
    // The game is unpaused before the expectations, so a failure cannot leave the application
    // paused for later tests.
    Application::Instance()->PauseGame(false);
    EXPECT_NE(running, paused);
    EXPECT_EQ(running->mRoot, GameProcess::GetRepository().GetControl("game_process_composite"));
    EXPECT_EQ(paused->mRoot, GameProcess::GetRepository().GetControl("game_process_post_composite"));
}

// A start location and stage, an event string, and the location and stage expected after it.
struct EventCase {
    int location, stage;
    const char* event;
    int toLocation, toStage;
};

class PlayScreenEvents : public PlayScreenTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(PlayScreenEvents, DeveloperEventsMoveBetweenStagesAndLocationsAndStopAtTheEnds)
{
    const EventCase& c = GetParam();
    Enter(c.location, c.stage);
    process->ProcessEvent(c.event);
    EXPECT_EQ(process->GetLocation(), c.toLocation);
    EXPECT_EQ(process->GetStage(), c.toStage);
}

// The cases show the event's first word picked out despite extra words or a leading space.
// next_stage from stage 4 opens the next location at stage 0, and prev_stage from stage 0 opens
// the previous location at stage 4. Location changes start at stage 0, moves past the ends change
// nothing, and an unknown event changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Events, PlayScreenEvents,
    ::testing::Values(EventCase{0, 0, "prev_stage", 0, 0}, EventCase{0, 0, "prev_location", 0, 0},
                      EventCase{0, 0, "next_stage extra words", 0, 1}, EventCase{0, 4, " next_stage", 1, 0},
                      EventCase{2, 0, "prev_stage", 1, 4}, EventCase{8, 4, "next_stage", 8, 4},
                      EventCase{8, 2, "next_location", 8, 2}, EventCase{3, 2, "next_location", 4, 0},
                      EventCase{3, 2, "prev_location", 2, 0}, EventCase{3, 2, "unknown_event", 3, 2}));

TEST_F(PlayScreenTest, AnEventStartsTheLevelDirectlyInPlay)
{
    Enter(1, 1);
    process->ProcessEvent("next_stage");
    EXPECT_EQ(process->GetProcessState(), EGPS_PLAY);
}

TEST_F(PlayScreenTest, OneMoveWithACascadeRunsTheSlotsInTheirOrder)
{
    Enter(0, 0); // bad_bonus_turn 8 in the first stage
    GameProcess::GameField& field = process->GetField();
    for (int i = 0; i < 3; ++i)
        field.mCellDestroyedSignal(nullptr);
    field.mGroupDestroyedSignal(3, 200.0f, 200.0f);
    // The cascade falls between the two groups, so the second group scores with the raised
    // multiplier.
    field.mCascadeSignal();
    for (int i = 0; i < 4; ++i)
        field.mCellDestroyedSignal(nullptr);
    field.mGroupDestroyedSignal(4, 200.0f, 220.0f);
    field.mTurnEndedSignal();
    // 3 cells at 5, then 4 at 10: the score keeper raised the multiplier
    // before the play screen's cascade slot, which saw 2 and earned a good bonus.
    EXPECT_FLOAT_EQ(Info().mScore, 55.0f);
    EXPECT_EQ(Info().mGoodBonuses, 1);
    EXPECT_EQ(Info().mPowerBonuses, 0);
    EXPECT_FLOAT_EQ(process->GetGlassGlow(EEBC_GOOD).mTo, 1.0f / 6.0f);
    EXPECT_EQ(Info().mMaxMultiplier, 2);
    // The turn's end resets the multiplier to 1 but keeps its peak of 2 in mMaxMultiplier.
    EXPECT_EQ(Info().mMultiplier, 1);
    EXPECT_EQ(Info().mMaxGroup, 4);
}

TEST_F(PlayScreenTest, WithoutBadBonusTurnsCascadesEarnNoGoodOrPowerBonus)
{
    // The first location with no bad bonus turns, in front of the shipped one.
    std::string text = test::ReadFile(std::string(ZOV_GAME_DIR_FROM_TESTS) + "/config/location1.config");
    // Each search starts again from the beginning. This still ends, because a replaced span no
    // longer matches. 16 is the length of "bad_bonus_turn 8".
    for (size_t at = text.find("bad_bonus_turn 8"); at != std::string::npos; at = text.find("bad_bonus_turn 8"))
        text.replace(at, 16, "bad_bonus_turn 0");
    test::ScratchFolder dir("no_bad_turns");
    dir.Write("config/location1.config", text);
    // The high priority search path makes the scratch copy shadow the shipped config.
    zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
    Enter(0, 0);
    ASSERT_EQ(process->GetStageConfig()->bad_bonus_turn, 0);
    Info().mMultiplier = 3;
    process->GetField().mCascadeSignal();
    // The cascade still raises the multiplier from 3 to 4, but with no bad bonus turns it grants
    // no good or power bonus.
    EXPECT_EQ(Info().mMultiplier, 4);
    EXPECT_EQ(Info().mGoodBonuses, 0);
    EXPECT_EQ(Info().mPowerBonuses, 0);
}

TEST_F(PlayScreenTest, WithEffectsOffEntryAStageStartAndTheHudRunWithoutAnyEffect)
{
    zov::Cmd::Instance()->FindVar("g_effects")->SetValue("0");
    // Both modes are run, since classic mode hides the arcade progress and so takes a different
    // HUD path.
    for (EGameModeType mode : {EGMT_ARCADE, EGMT_CLASSIC}) {
        Enter(1, 2, mode);
        process->ProcessEvent("next_stage");
        // Forty frames of 1000 ticks each move the new stage past its intro timing.
        for (int frame = 0; frame < 40; ++frame)
            process->Update(1000);
        Info().mGameBonuses[EGBT_SHUFFLE] = 3;
        process->SetGlassGlow(EEBC_BAD, GameProcess::GlowFade{1.0f, 0.0f, 0});
        process->SetHintGlow(true, 0);
        process->UpdateProgress(100);
        process->UpdateHudEffects(100);
        process->UpdateGameBonusLabels();
        process->Leave();
    }
    // effects.made records every effect created, and it stays empty through both modes.
    EXPECT_TRUE(effects.made.empty());
    // With effects off, the HUD labels still update.
    EXPECT_EQ(Control<zov::UILabel>("gp_bonus_shuffle_count")->GetText(), L"3");
}

} // namespace
