// The game's frame: the end of loading, the pause that follows the window's
// focus, and the video capture step.
#include "game/base/GameConsole.h"
#include "game/base/StateManager.h"
#include "game/effects/EffectsManager.h"

#include "game/app/ApplicationProbe.h"

#include "support/AudioTestUtil.h"
#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Cmd.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A screen that writes down what the frame asks of it.
class RecordingScreen final : public GameState {
public:
    // Each entry starts with the screen's name, so one vector records the order of calls across
    // all screens; the vector belongs to the fixture, which owns it for as long as the screens are
    // installed.
    RecordingScreen(const std::string& name, std::vector<std::string>& calls) : mName(name), mCalls(calls) {}

    int Init() override { return 0; }
    // The previous index and the parameter are recorded as numbers: after loading ends, the menu
    // is expected to record "menu enter 3 0".
    int Enter(const int& previous, const int& parameter) override
    {
        mCalls.push_back(mName + " enter " + std::to_string(previous) + " " + std::to_string(parameter));
        return 0;
    }
    void Leave() override { mCalls.push_back(mName + " leave"); }
    void Render() override {}
    void Update(uint32_t dt) override { mCalls.push_back(mName + " update " + std::to_string(dt)); }
    void UpdateInterface(uint32_t dt) override
    {
        mCalls.push_back(mName + " interface " + std::to_string(dt));
    }
    // Records the index that was asked for, then answers with mAgrees, so a test can see both that
    // leaving was asked and what the answer was.
    bool CanLeave(const int& next) override
    {
        mCalls.push_back(mName + " can_leave " + std::to_string(next));
        return mAgrees;
    }

    // Public so that a case such as LogoHoldsOn can make the screen refuse to be left.
    bool mAgrees = true;

private:
    std::string mName;
    std::vector<std::string>& mCalls;
};

// An effect that writes down the steps it is given.
class RecordingEffect final : public Effect {
public:
    explicit RecordingEffect(std::vector<std::string>& calls) : mCalls(calls) {}
    void Init(const EffectParams&) override {}
    void SetParams(const EffectParams&) override {}
    void Stop() override { mCalls.push_back("cursor stop"); }
    bool IsPostInterface() const override { return true; }
    void Render() override {}
    // The capture test expects this entry between "menu update" and "menu interface", which places
    // the cursor effect's step between the screen's update and its interface.
    bool Update(uint32_t dt) override
    {
        mCalls.push_back("cursor update " + std::to_string(dt));
        return false;
    }

private:
    std::vector<std::string>& mCalls;
};

// The game's application (not the singleton) with recording screens in the
// state manager; the manager and the effects are emptied again afterwards.
class ApplicationFrame : public test::RestoringTest {
protected:
    // g_draw_fps is null only until the game's variables are registered, so registration runs once
    // per process however many tests use this fixture.
    void SetUp() override
    {
        if (!g_draw_fps)
            RegisterGameConfigVars();
        menu = boost::make_shared<RecordingScreen>("menu", calls);
        map = boost::make_shared<RecordingScreen>("map", calls);
        StateManager* states = StateManager::Instance();
        states->SetState(EGS_MAIN_MENU, menu);
        states->SetState(EGS_GAME_MAP, map);
    }
    // The state manager and effects manager are singletons whose screens and effects hold
    // references to this fixture's calls vector; emptying them keeps those references from
    // outliving the fixture.
    void TearDown() override
    {
        StateManager::Instance()->Release();
        EffectsManager::Instance()->Clear();
    }

    // Loading over, the main menu current; the calls so far forgotten.
    void EnterMenu()
    {
        // Eleven tasks, all run, with the thread ended is the smallest setup under which
        // LoadingEnd lets loading end.
        Finish(11, 11, true);
        // The logo agrees by default, so a single frame ends loading and enters the menu.
        probe.SetLogo(boost::make_shared<RecordingScreen>("logo", calls));
        app.Update();
        ASSERT_FALSE(app.IsLoading());
        ASSERT_EQ(StateManager::Instance()->GetCurrent(), menu);
        calls.clear();
    }

    // tasks no-op tasks of which done have run; the loading thread ended or not.
    void Finish(uint32_t tasks, uint32_t done, bool ended)
    {
        for (uint32_t i = 0; i < tasks; ++i)
            probe.Tasks().Append([] {});
        // Step must report a task run for each of the done tasks, so done may not exceed tasks.
        for (uint32_t i = 0; i < done; ++i)
            ASSERT_TRUE(probe.Tasks().Step());
        if (ended) {
            // Stop is called before Loop, so the loop run here on the test's thread ends and the
            // loading thread counts as ended.
            probe.Tasks().Stop();
            probe.Tasks().Loop();
        }
    }

    test::LogCapture log;
    // app is declared before probe, which takes it by reference in its initialiser, so app is
    // built first.
    Application app;
    ApplicationProbe probe{app};
    std::vector<std::string> calls;
    boost::shared_ptr<RecordingScreen> menu, map;
};

struct EndCase {
    std::string name;
    uint32_t tasks;
    uint32_t done;
    bool threadEnded;
    bool logoAgrees;
    bool ends;
};

// Lets gtest print a failing case by its name instead of by its bytes.
std::ostream& operator<<(std::ostream& out, const EndCase& c)
{
    return out << c.name;
}

class LoadingEnd : public ApplicationFrame, public testing::WithParamInterface<EndCase> {};

TEST_P(LoadingEnd, EndsOnlyWithMoreThanTenTasksAllDoneTheThreadEndedAndTheLogoAgreeing)
{
    const EndCase& c = GetParam();
    auto logo = boost::make_shared<RecordingScreen>("logo", calls);
    logo->mAgrees = c.logoAgrees;
    probe.SetLogo(logo);
    Finish(c.tasks, c.done, c.threadEnded);

    // With a zero delta the logo records "update 0" and "interface 0".
    probe.Timer().mDelta = 0;
    app.Update();
    std::vector<std::string> expected{"logo update 0", "logo interface 0"};
    // CanLeave is asked only when every condition but the logo's own answer holds. For example,
    // TenTasksOnly (10, 10) fails "more than ten", so the logo is never asked.
    const bool asked = c.tasks > 10 && c.done == c.tasks && c.threadEnded;
    if (asked)
        expected.push_back("logo can_leave 0");
    // The menu is entered at the end of the frame that ended loading: its
    // first update comes with the next frame.
    if (c.ends)
        expected.push_back("menu enter 3 0");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(app.IsLoading(), !c.ends);
    // When loading ends the task list is emptied; otherwise it keeps all of its tasks.
    EXPECT_EQ(probe.Tasks().GetCount(), c.ends ? 0u : c.tasks);

    calls.clear();
    app.Update();
    if (c.ends) {
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0].substr(0, 11), "menu update");
    } else {
        // The logo is not one of the state manager's screens, so while loading goes on no screen
        // is current.
        EXPECT_EQ(StateManager::Instance()->GetCurrent(), nullptr);
    }
}

// Each case differs from AllAgree in a single condition, so each condition is shown to be needed
// on its own.
INSTANTIATE_TEST_SUITE_P(Table, LoadingEnd,
                         testing::Values(EndCase{"TenTasksOnly", 10, 10, true, true, false},
                                         EndCase{"ThreadStillRunning", 11, 11, false, true, false},
                                         EndCase{"OneTaskNotDone", 11, 10, true, true, false},
                                         EndCase{"LogoHoldsOn", 11, 11, true, false, false},
                                         EndCase{"AllAgree", 11, 11, true, true, true}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(ApplicationFrame, ScreenRequestMadeWhileLoadingWaitsForTheEndAndKeepsTheMenuOut)
{
    auto logo = boost::make_shared<RecordingScreen>("logo", calls);
    probe.SetLogo(logo);
    // The thread is left running, so the request made next cannot be served for these three
    // frames.
    Finish(11, 11, false);
    app.ActivateGameState(EGS_GAME_MAP);
    for (int frame = 0; frame < 3; ++frame)
        app.Update();
    EXPECT_EQ(StateManager::Instance()->GetCurrent(), nullptr) << "a screen was entered while loading";

    // Once the thread has ended, the next frame enters the requested map directly, exactly once,
    // and the menu is never entered on the way.
    probe.Tasks().Loop(); // the loading thread ends
    calls.clear();
    app.Update();
    EXPECT_EQ(StateManager::Instance()->GetCurrent(), map);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "map enter 3 0"), 1);
    for (const std::string& call : calls)
        EXPECT_NE(call.rfind("menu", 0), 0u) << call;
}

// A sample that plays long enough to be heard across the test.
DWORD PlayTone()
{
    // Built once and reused by every call; BASS_SampleLoad reads the WAV from memory (TRUE), and
    // one playback at a time is allowed.
    static const std::string wav = test::MakeWav(test::Sine(440, 2.0, 0.5), 1);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(channel, TRUE);
    return channel;
}

bool Heard(test::ManualDevice& device)
{
    // Any non-zero value among the 512 rendered means output is running; each call also moves the
    // device on.
    for (float v : device.Render(512))
        if (v != 0.0f)
            return true;
    return false;
}

struct FocusCase {
    std::string name;
    bool pausedByScript;
};

std::ostream& operator<<(std::ostream& out, const FocusCase& c)
{
    return out << c.name;
}

class FocusPause : public ApplicationFrame, public testing::WithParamInterface<FocusCase> {};

TEST_P(FocusPause, LosingTheFocusTwiceThenRegainingItPausesAndStartsTheOutputOnce)
{
    const FocusCase& c = GetParam();
    test::ManualDevice device;
    ASSERT_TRUE(device.ok);
    EnterMenu();
    PlayTone();
    ASSERT_TRUE(Heard(device));
    if (c.pausedByScript)
        app.PauseGame(true);

    app.WndProc(nullptr, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(app.IsPaused());
    EXPECT_FALSE(Heard(device));
    // A second loss of focus must not pause the game again, so one regain of focus is enough to
    // bring back the sound.
    app.WndProc(nullptr, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(Heard(device));
    app.WndProc(nullptr, WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(Heard(device));
    // Regaining focus lifts only the pause that the focus loss added; a pause made by the script
    // stays in place.
    EXPECT_EQ(app.IsPaused(), c.pausedByScript);

    calls.clear();
    app.Update();
    const bool updated = std::any_of(calls.begin(), calls.end(),
                                     [](const std::string& s) { return s.rfind("menu update", 0) == 0; });
    // Screens are updated on the next frame only when nothing else keeps the game paused.
    EXPECT_EQ(updated, !c.pausedByScript);
}

INSTANTIATE_TEST_SUITE_P(Table, FocusPause,
                         testing::Values(FocusCase{"RunningGameRunsAgain", false},
                                         FocusCase{"GamePausedByTheScriptStaysPaused", true}),
                         [](const testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

TEST_F(ApplicationFrame, ResumeBeforeTheSoundHasStartedIsHarmless)
{
    // The sound system is shut down first, so regaining focus has no output to start; it must
    // neither fail nor leave the game paused.
    BASS_Free();
    app.WndProc(nullptr, WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(app.IsPaused());
}

TEST_F(ApplicationFrame, WhilePausedScreensStandStillButInterfacesSwitchingAndTheTimerGoOn)
{
    EnterMenu();
    app.PauseGame(true);
    app.ActivateGameState(EGS_GAME_MAP);
    const int64_t counter = probe.Timer().mLastCounter;
    app.Update();
    // The menu's update is missing from these four calls, while its interface step, the leave
    // check, the switch and the map's entry all happen.
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].rfind("menu interface", 0), 0u);
    EXPECT_EQ(calls[1], "menu can_leave 1");
    EXPECT_EQ(calls[2], "menu leave");
    EXPECT_EQ(calls[3], "map enter 0 0");
    // The timer's counter still moves while the game is paused.
    EXPECT_NE(probe.Timer().mLastCounter, counter);
}

TEST_F(ApplicationFrame, CursorEffectIsStoppedOnceTheMouseHasBeenStillALittleOverAThirdOfASecond)
{
    EnterMenu();
    // The last mouse message came at 0. A total of 3333 keeps the effect running, while 3334 stops
    // it, so the limit is "more than 3333".
    for (int32_t still : {3333, 3334}) {
        calls.clear();
        probe.SetCursorEffect(boost::make_shared<RecordingEffect>(calls), true);
        probe.Timer().mDelta = 10;
        probe.Timer().mTotal = still; // the last mouse message came at 0
        app.Update();
        const std::string expected = still > 3333 ? "cursor stop" : "cursor update 10";
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << still << " ticks still";
    }
    // Dropping the probe's cursor effect keeps an effect that writes to calls from outliving this
    // test.
    probe.SetCursorEffect(boost::shared_ptr<Effect>(), false);
}

TEST_F(ApplicationFrame, CaptureStepIsTheDeltaOfScreensAndEffectsWhateverTheFrameTime)
{
    EnterMenu();
    test::ScratchFolder folder("capture");
    probe.SetVideoCapture(500, folder.Name());
    probe.SetCursorEffect(boost::make_shared<RecordingEffect>(calls), true);
    // A short frame and a long one both give the capture's fixed step of 500 to the screens and
    // the effect.
    for (int32_t frameTime : {30, 1200}) {
        calls.clear();
        probe.Timer().mDelta = frameTime;
        probe.Timer().mTotal = 0; // the mouse moved just now: the cursor effect stays
        app.Update();
        EXPECT_EQ(calls, (std::vector<std::string>{"menu update 500", "cursor update 500", "menu interface 500"}))
            << "frame time " << frameTime;
    }
    probe.SetCursorEffect(boost::shared_ptr<Effect>(), false);
    // One frame file a frame, numbered on (without a device none can be
    // written, and each is named in the warning).
    std::vector<std::string> named;
    // Level-2 lines are the warnings that name each frame file; the part after the last backslash
    // is the file name, and the numbering starts at 0.
    for (const auto& line : log.Lines())
        if (line.first == 2)
            named.push_back(line.second.substr(line.second.rfind('\\') + 1));
    EXPECT_EQ(named, (std::vector<std::string>{"frame_00000000.tga", "frame_00000001.tga"}));
}

} // namespace
