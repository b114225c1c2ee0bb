/*
 * Checks the play screen's Lua side and the order in which it preloads resources. The script tests
 * build a GameProcess through the PlayScreenTest fixture with Make or Enter, then pass Lua
 * snippets to Run, where an empty returned string means no error, and read globals back with
 * Number or String. ShippedBonusScript loads the start script from the source tree and can swap
 * its ShowHelpDelayed for a recorder, so help requests can be compared as one string. The preload
 * tests run each queued precache task with no content to find. They take the requested names from
 * the "Can't load resource: " log lines, so the names' order and count can be checked.
 */
#include "PlayScreenFixture.h"

#include "support/FileTestUtil.h"

#include "game/app/PrecacheTaskMakers.h"
#include "game/app/StateManager.h"
#include "game/field/GameField.h"
#include "game/field/GameNames.h"
#include "game/process/AssembleImageGame.h"
#include "game/process/BonusLevel.h"
#include "game/process/GameProcessBindings.h"

#include "engine/core/FileSystem.h"
#include "engine/ui/UIBindings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test {
namespace {

// Each script test gets a fresh fixture; this adds only the cleanup of screen requests.
class PlayScreenScript : public PlayScreenTest {
protected:
    // Screen requests a test makes, such as EGS_GAME_MAP, are released so the next test starts
    // with none pending.
    ~PlayScreenScript() override { StateManager::Instance()->Release(); }
};

TEST_F(PlayScreenScript, ConstantsReadAsTheScriptsExpect)
{
    // The screen must be made before its globals are read; Make returns 0 on success.
    ASSERT_EQ(Make(), 0);
    // The exact numbers are checked because the scripts compare against literal values.
    EXPECT_EQ(Number("EGMT_CLASSIC"), 1.0);
    EXPECT_EQ(Number("EHMT_TROPHY_FIRST"), 22.0);
    EXPECT_EQ(Number("EHMT_MAX_HELP_MESSAGES"), 33.0);
    // Every constant of the four enumerations, and none for the trophies after the first.
    EXPECT_EQ(Run("local n = { EET_ = 0, EBT_ = 0, EGBT_ = 0, EHMT_ = 0 }\n"
                  "local high = 0\n"
                  "for k, v in pairs(_G) do\n"
                  "  for p, _ in pairs(n) do\n"
                  "    if string.find(k, '^' .. p) then n[p] = n[p] + 1 end\n"
                  "  end\n"
                  "  if string.find(k, '^EHMT_') and v > 22 and v ~= 33 then high = high + 1 end\n"
                  "end\n"
                  "assert(n.EET_ == 9, 'kinds ' .. n.EET_)\n"
                  "assert(n.EBT_ == 14, 'bonuses ' .. n.EBT_)\n"
                  "assert(n.EGBT_ == 3, 'game bonuses ' .. n.EGBT_)\n"
                  "assert(n.EHMT_ == 24, 'help types ' .. n.EHMT_)\n"
                  "assert(high == 0, 'trophy globals ' .. high)\n"
                  "assert(MAX_EGGS == 9 and MAX_BONUSES == 14 and MAX_GAME_BONUSES == 3)\n"
                  "assert(EBT_LOCK_DESTROY == 13 and EHMT_NO_MOVES == 21 and EET_EVALON == 8)\n"),
              "");
}

// The play controls are found by name through the repository property that GameProcess exposes to
// Lua.
TEST_F(PlayScreenScript, TheRepositoryPropertyFindsThePlayControls)
{
    // The engine's start registers the controls' classes before the play
    // screen's; run alone, this process has not started an engine.
    lua_getglobal(L, "UIRepository");
    // lua_getglobal always pushes a value, nil if the global is absent, so it is popped to keep
    // the stack balanced.
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!registered)
        zov::RegisterUIClasses(L);
    ASSERT_EQ(Make(), 0);
    EXPECT_EQ(Run("label = GameProcess.repository:get_control('gp_help_window_label')\n"
                  "assert(label ~= nil)"),
              "");
}

// Enter takes a location and a stage; stage 4 is a location's last stage in these tests.
TEST_F(PlayScreenScript, TheBonusLevelIsEnteredAndLeftFromTheScript)
{
    // Location 2, stage 4: a last stage, where the bonus level follows.
    Enter(2, 4);
    ASSERT_EQ(Run("gGameProcess:activate_bonus_level()"), "");
    EXPECT_EQ(process->GetProcessState(), EGPS_BONUS_LEVEL_INTRO);
    const float before = Info().mScore;
    ASSERT_EQ(Run("gGameProcess:end_bonus_level()"), "");
    // The bonus level ends with no cells removed, so its score must stay exactly as it was.
    EXPECT_FLOAT_EQ(Info().mScore, before) << "nothing removed: nothing added";
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_GAME_MAP);
    // Ending from the script leaves no end waiting for a later update.
    EXPECT_FALSE(process->IsEndPending());
}

// Two callbacks are looked up before they are called; "OnNoMoves" is
// called whether the script has it or not.
TEST_F(PlayScreenScript, AMissingBonusLevelCallbackIsSilentAndAMissingNoMovesOneIsAnErrorEachTime)
{
    // Both callbacks are removed first so that any log line naming them comes from their lookup.
    Enter(0, 4);
    ASSERT_EQ(Run("OnBonusLevel = nil OnNoMoves = nil"), "");
    LogCapture log;
    ASSERT_EQ(Run("gGameProcess:activate_bonus_level()"), "");
    // At most 50 updates of 1000 ticks, stopping as soon as the intro hands over to the bonus
    // level.
    for (int frame = 0; frame < 50 && process->GetProcessState() != EGPS_BONUS_LEVEL; ++frame)
        process->Update(1000);
    ASSERT_EQ(process->GetProcessState(), EGPS_BONUS_LEVEL);
    // Not a single log line may name the missing OnBonusLevel.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.second.find("OnBonusLevel"), std::string::npos) << line.second;

    log.Clear();
    // Two calls give two errors, so the missing callback is reported every time and not just the
    // first.
    process->OnNoMoves();
    process->OnNoMoves();
    int errors = 0;
    for (const auto& line : log.Lines())
        errors += line.first == 1 && line.second.find("OnNoMoves") != std::string::npos;
    EXPECT_EQ(errors, 2);
}

// A help bit set through the player-info binding reads back as set through the same binding.
TEST_F(PlayScreenScript, HelpBitsAreReadAndWrittenThroughThePlayerInfo)
{
    ASSERT_EQ(Make(), 0);
    ASSERT_EQ(Run("gPlayerInfo:mark_help_message_shown(EHMT_NO_MOVES, true)\n"
                  "shown = gPlayerInfo:is_help_message_shown(EHMT_NO_MOVES)\n"
                  "assert(shown)"),
              "");
}

// The shipped start script's part of the location's end, on the play screen.
class ShippedBonusScript : public PlayScreenScript {
protected:
    // Runs the whole shipped start script unchanged, so its own help queue stays in place.
    void RunShippedScriptWithItsHelpQueue()
    {
        // The script is read from the source tree named by ZOV_SOURCE_DIR, not from an installed
        // game folder.
        std::ifstream file(ZOV_SOURCE_DIR "/content/scripts/main.lua");
        // The extra parentheses keep this a variable definition. The stream iterators read the
        // file byte for byte, newlines included.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Empty text means the file was missing or unreadable, which would make every later
        // assertion meaningless.
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(Run(text), "");
    }
    // The requests are recorded instead of queued.
    void RunShippedScript()
    {
        RunShippedScriptWithItsHelpQueue();
        // The recorder is defined after the script so the script's own ShowHelpDelayed cannot
        // overwrite it. Each request is appended as "type;".
        ASSERT_EQ(Run("asked = '' function ShowHelpDelayed(t) asked = asked .. t .. ';' end"), "");
    }
};

// During the level intro no window may open: the request waits in the
// script's queue, once however often it comes, and closing another window
// keeps the finale waiting for it.
TEST_F(ShippedBonusScript, ItsHelpQueueKeepsARequestOnceUntilAWindowMayOpen)
{
    Enter(0, 0);
    RunShippedScriptWithItsHelpQueue();
    // The same request twice must leave a single queue entry.
    ASSERT_EQ(Run("ShowHelpDelayed(EHMT_NO_MOVES) ShowHelpDelayed(EHMT_NO_MOVES)"), "");
    // Closing a window during the intro must not drain the queue.
    ASSERT_EQ(Run("OnMouseLButtonUp_gp_help_window_close_but(nil)"), "");
    EXPECT_EQ(Run("assert(help_queue[1] == EHMT_NO_MOVES and help_queue[2] == nil)\n"
                  "assert(wait_for_help_window == true)"),
              "");
}

// The first stage's eggs are made, runes and all, before the stage asks for
// its move's help: a new player still reads about the move first.
TEST_F(ShippedBonusScript, OnTheFirstStageTheMoveIsExplainedBeforeARuneMadeWithTheField)
{
    Enter(0, 0);
    RunShippedScriptWithItsHelpQueue();
    // The cell's game bonus is reported before the new level, yet the basic move must still be
    // queued first.
    ASSERT_EQ(Run("OnNewCellGameBonus(1, 0) OnNewLevel(0, 0, 0)"), "");
    EXPECT_EQ(Run("assert(help_queue[1] == EHMT_BASIC_MOVE, tostring(help_queue[1]))\n"
                  "assert(help_queue[2] == EHMT_GAME_BONUSES, tostring(help_queue[2]))\n"
                  "assert(help_queue[3] == nil)"),
              "");
}

TEST_F(ShippedBonusScript, TheNextButtonEndsTheBonusLevelOnce)
{
    // Location 1, stage 4; the continue button starts the bonus level's intro.
    Enter(1, 4);
    RunShippedScript();
    ASSERT_EQ(Run("OnMouseLButtonUp_gp_ai_continue_but(nil)"), "");
    EXPECT_EQ(process->GetProcessState(), EGPS_BONUS_LEVEL_INTRO);
    // With nothing left to remove, the next controls finish the bonus level.
    process->GetBonusLevel().SetRemaining(0);
    const float before = Info().mScore;
    // Both the button and its label are pressed in one run, and the score must rise only once.
    ASSERT_EQ(Run("OnMouseLButtonDown_gp_bonus_next_but(nil) OnMouseLButtonDown_gp_bonus_next_label(nil)"), "");
    // A single 40000 added proves the second press is ignored.
    EXPECT_FLOAT_EQ(Info().mScore, before + 40000.0f);
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_GAME_MAP);
}

TEST_F(ShippedBonusScript, TheCallbacksAskForTheirExplanationsOnce)
{
    Enter(0, 0);
    RunShippedScript();
    ASSERT_EQ(Run("OnNewLevel(0, 0, 0) OnBonusLevel(0) OnNoMoves() OnNewCellGameBonus(0, 1)"), "");
    // Help types in call order; 21 is EHMT_NO_MOVES, as checked in
    // ConstantsReadAsTheScriptsExpect.
    EXPECT_EQ(String("asked"), "0;4;21;5;");
    // Once the basic move is marked shown, later new levels, including a different location and
    // stage, ask for nothing.
    Info().MarkHelpMessageShown(EHMT_BASIC_MOVE, true);
    ASSERT_EQ(Run("asked = '' OnNewLevel(0, 0, 0) OnNewLevel(3, 1, 1)"), "");
    EXPECT_EQ(String("asked"), "");
}

// The names the tasks ask the caches for, with no content to find them.
std::vector<std::string> AskedNames(const PrecacheTaskList& tasks)
{
    // The capture collects every log line while the tasks run. With no content, each failed load
    // logs one prefixed line.
    LogCapture log;
    for (const PrecacheTask& task : tasks)
        task();
    std::vector<std::string> asked;
    const std::string prefix = "Can't load resource: ";
    for (const auto& line : log.Lines())
        if (line.second.compare(0, prefix.size(), prefix) == 0)
            asked.push_back(line.second.substr(prefix.size()));
    return asked;
}

// Returns a lower-case copy so expected names can be compared with the logged ones.
std::string Lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
    return text;
}

class PlayScreenPreload : public RestoringTest {};

TEST_F(PlayScreenPreload, QueuesItsResourcesInOrder)
{
    PrecacheTaskList tasks;
    GameProcess::Preload(tasks);
    // Effect files share this folder and the ".ps" suffix.
    const std::string fx = "resources\\effects\\";
    std::vector<std::string> expected = {"font\\title64.font",
                                         "textures\\interface\\gp_field_gate_left.shader",
                                         "textures\\interface\\gp_field_gate_right.shader",
                                         "textures\\sfx\\rune_paper_alpha.shader",
                                         "textures\\interface\\gp_big_gates.shader",
                                         "textures\\interface\\mm_land.shader",
                                         "textures\\interface\\mm_fight.shader",
                                         "textures\\interface\\mm_cloud.shader",
                                         "textures\\interface\\blue_hint_arrow.shader"};
    for (const char* name : {"fx_add_bonus_red",
                             "fx_add_bonus_green",
                             "fx_add_bonus_blue",
                             "fx_arcade_progress",
                             "fx_arcade_progress_burn",
                             "fx_arcade_progress_burn_hint",
                             "fx_arcade_progress_full",
                             "fx_add_pie",
                             "fx_hint",
                             "fx_hint_active",
                             "fx_hint_trail",
                             "fx_hint_boom",
                             "fx_bonus_text_sparks",
                             "fx_level_text_sparks",
                             "fx_bad_good",
                             "fx_bad_bonus_trail",
                             "fx_bad_bonus_glow",
                             "fx_good_bonus_trail",
                             "fx_good_bonus_glow",
                             "fx_power_bonus_trail",
                             "fx_power_bonus_glow",
                             "fx_egg_split_trail"})
        expected.push_back(fx + name + ".ps");
    // One split trail per cell kind, then one progress effect per cell kind.
    for (const std::string& kind : CellKindNames)
        expected.push_back(fx + "fx_egg_split_trail_" + kind + ".ps");
    for (const std::string& kind : CellKindNames)
        expected.push_back(fx + "fx_egg_progress_" + kind + ".ps");
    for (const char* name :
         {"fx_credits_in", "fx_credits_stars_in", "fx_final_burn0", "fx_final_burn1", "fx_final_burn2",
          "fx_final_burn3", "fx_final_burn4", "fx_close_book", "fx_game_bonus_red_trail",
          "fx_game_bonus_green_trail", "fx_game_bonus_blue_trail", "fx_game_bonus_red_trail_end",
          "fx_game_bonus_green_trail_end", "fx_game_bonus_blue_trail_end"})
        expected.push_back(fx + name + ".ps");
    // 22 named effects + 2 per cell kind + 14 named effects = 54, which holds only with nine cell
    // kinds.
    EXPECT_EQ(expected.size(), 9u + 54u);
    for (const char* name :
         {"hint_click", "help_show", "progress_full", "gate_open", "gate_close", "bonus_points", "egg_paper",
          "add_game_bonus", "game_bonus_erase_color", "game_bonus_shuffle", "game_bonus_magic_dust",
          "clock_red_trail", "clock_blue_trail", "clock_yellow_trail", "new_trophy"})
        expected.push_back(std::string("sounds\\") + name + ".sample");
    // The interface task logs its own error; then the parts' lists.
    size_t parts = 0;
    // Each part's preload is run separately. Its task count goes into the total, and its logged
    // names are appended in its place in the order.
    for (auto preload :
         {&GameProcess::GameField::Preload, &GameProcess::BonusLevel::Preload, &AssembleImageGame::Preload}) {
        PrecacheTaskList part;
        preload(part);
        parts += part.size();
        for (const std::string& name : AskedNames(part))
            expected.push_back(name);
    }
    // No location file reads here: no location shaders.
    for (int n = 4; n <= 9; ++n)
        for (const std::string& kind : CellKindNames)
            expected.push_back("textures\\interface\\gp_classic_progress_" + std::to_string(n) + "_" + kind +
                               ".shader");
    expected.push_back("sounds\\combo.sample");
    expected.push_back("sounds\\bonus_label.sample");
    // The logged names are in lower case, so every expected name is lowered once, at the end.
    for (std::string& name : expected)
        name = Lower(name);
    EXPECT_EQ(AskedNames(tasks), expected);
    // The help picture's registration, the font, then the lists above.
    EXPECT_EQ(tasks.size(), 2u + 8u + 54u + 15u + 1u + parts + 54u + 2u);
}

TEST_F(PlayScreenPreload, EachReadableLocationQueuesItsThreeShaders)
{
    // With the game folder searchable, each location's config is readable and its shaders are
    // queued.
    zov::FileSystem::Instance()->AddSearchPath(NamePrefix(ZOV_GAME_DIR_FROM_TESTS), zov::FileSystem::kLowPriority);
    PrecacheTaskList all;
    GameProcess::Preload(all);
    ScratchFolder broken("broken_location");
    // A config that cannot be parsed, placed at high priority, hides the real config of that one
    // location.
    broken.Write("config/location5.config", "location_config { colour red }");
    zov::FileSystem::Instance()->AddSearchPath(broken.Prefix(), zov::FileSystem::kHighPriority);
    PrecacheTaskList fewer;
    {
        // The parse errors go to this capture, so they stay out of the test's output.
        LogCapture quiet;
        GameProcess::Preload(fewer);
    }
    // 27 location shaders with every file, 24 with one unreadable.
    EXPECT_EQ(all.size() - fewer.size(), 3u);
}

} // namespace
} // namespace test
