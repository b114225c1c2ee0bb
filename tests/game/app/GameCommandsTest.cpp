// The game's console commands as the console runs them: their flags, the
// numeric argument, the cache reloading and the screen events.
#include "game/base/GameConsole.h"
#include "game/base/GameState.h"
#include "game/base/StateManager.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Cmd.h"
#include "engine/core/Var.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Shader.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One input text and the value StringToUnsigned must store for it.
struct NumberCase {
    std::string text;
    unsigned int value;
};

// Lets gtest print a case as its quoted text when a test fails.
std::ostream& operator<<(std::ostream& out, const NumberCase& c)
{
    return out << '"' << c.text << '"';
}

class NumericArgument : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumericArgument, ReadsTheFirstTokenAsACUnsignedLiteral)
{
    // Starts far from every expected value, so a case expecting 0 shows that the function wrote
    // it.
    unsigned int value = 12345;
    // The result is 0 for every case, also for the empty, blank and non-numeric texts.
    EXPECT_EQ(StringToUnsigned(GetParam().text, value), 0);
    EXPECT_EQ(value, GetParam().value);
}

// " 0x1F4" reads as hex after the blank, 500; "010" as octal, 8; "\t\r\n 42 7" only its first
// token, 42; "500ms" stops at the letters; "fast" and blanks give 0.
INSTANTIATE_TEST_SUITE_P(Texts, NumericArgument,
                         ::testing::Values(NumberCase{" 0x1F4", 500}, NumberCase{"010", 8}, NumberCase{"", 0},
                                           NumberCase{"\t\r\n 42 7", 42}, NumberCase{"500ms", 500},
                                           NumberCase{"fast", 0}, NumberCase{" \n", 0}));

// A screen that keeps the events it is sent.
class EventScreen final : public GameState {
public:
    int Init() override { return 0; }
    int Enter(const int&, const int&) override { return 0; }
    void Leave() override {}
    void Render() override {}
    void Update(uint32_t) override {}
    // The only member that does anything: each event text is kept in the order it arrives.
    void ProcessEvent(const std::string& event) override { events.push_back(event); }

    std::vector<std::string> events;
};

// The commands registered, developer mode on; the screens emptied afterwards.
class GameCommands : public test::RestoringTest {
protected:
    // The commands are registered only while make_access_violation is unknown, so the first test
    // to run registers them for the rest; developer mode is switched on again each time because
    // one test turns it off.
    void SetUp() override
    {
        if (!zov::Cmd::Instance()->FindCommandEntry("make_access_violation"))
            RegisterGameCommands();
        zov::Cmd::Instance()->FindVar("g_developer")->SetValue("1");
    }
    // Releasing the state manager drops the screen a test set, so it can't receive the next test's
    // events.
    void TearDown() override { StateManager::Instance()->Release(); }

    test::LogCapture log;
};

TEST_F(GameCommands, AreRegisteredWithTheirFlags)
{
    // The expected flag value of each registered command; all but two carry 2.
    const std::vector<std::pair<std::string, int>> expected = {
        {"screenshot", 0},         {"process_event", 6}, {"reload_cache", 2},
        {"save_profile", 2},       {"load_profile", 2},  {"start_video_capture", 2},
        {"stop_video_capture", 2}, {"memory_report", 2}, {"make_access_violation", 2}};
    for (const auto& command : expected) {
        const zov::Cmd::CommandEntry* entry = zov::Cmd::Instance()->FindCommandEntry(command.first);
        ASSERT_NE(entry, nullptr) << command.first;
        EXPECT_EQ(entry->flags, command.second) << command.first;
    }
}

TEST_F(GameCommands, CrashOnRequestIsRefusedOutsideDeveloperMode)
{
    // With g_developer at 0 the command only logs its refusal, once.
    zov::Cmd::Instance()->FindVar("g_developer")->SetValue("0");
    zov::Cmd::Instance()->Execute("make_access_violation");
    EXPECT_EQ(log.Count("Command make_access_violation is for developers only."), 1);
}

TEST_F(GameCommands, ReloadingAnEmptyParticleCacheLogsNothing)
{
    zov::g_particleSystemCache.Clear();
    // Cleared after the cache so that only lines from the command itself are counted.
    log.Clear();
    zov::Cmd::Instance()->Execute("reload_cache ps");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameCommands, ReloadingAnUnknownCacheLeavesTheShadersAlone)
{
    // Neither an unknown cache name nor no name at all may log a line containing "Reloading".
    zov::Cmd::Instance()->Execute("reload_cache textures");
    zov::Cmd::Instance()->Execute("reload_cache");
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.second.find("Reloading"), std::string::npos) << line.second;
}

TEST_F(GameCommands, ScreenEventGoesToTheCurrentScreenAndNowhereWithoutOne)
{
    auto screen = boost::make_shared<EventScreen>();
    StateManager* states = StateManager::Instance();
    // Setting a screen only registers it; it becomes current after RequestState and the next
    // Update.
    states->SetState(EGS_MAIN_MENU, screen);
    zov::Cmd::Instance()->Execute("process_event OnIntro");
    EXPECT_TRUE(screen->events.empty()) << "no screen is current yet";

    states->RequestState(EGS_MAIN_MENU, 0);
    states->Update();
    ASSERT_EQ(states->GetCurrent(), screen);
    zov::Cmd::Instance()->Execute("process_event OnIntro");
    ASSERT_EQ(screen->events.size(), 1u);
    // The rest of the line as it was typed: the screens split it at blanks
    // and know nothing of the console's quoting.
    EXPECT_EQ(screen->events[0], "OnIntro");
    zov::Cmd::Instance()->Execute("process_event  next_stage\t2");
    ASSERT_EQ(screen->events.size(), 2u);
    // The double blank and the tab collapse to one blank between the words.
    EXPECT_EQ(screen->events[1], "next_stage 2");
}

} // namespace
