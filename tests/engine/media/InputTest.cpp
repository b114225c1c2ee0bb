// Key bindings driven through the input devices' events: what "bind" says,
// which lines run in which frame, mouse directions, focus loss.
#include "engine/media/Input.h"
#include "engine/core/Cmd.h"
#include "engine/core/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/Script.h"

#include "platform/dinput/DInputEvents.h"
#include "platform/host/Platform.h"

#include "support/FileTestUtil.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// The scan codes the tests press.
const int kKeyA = 30;
const int kKeyGrave = 41;
const int kMouseLeft = 256;
const int kMouseMoveLeft = 260, kMouseMoveRight = 261, kMouseMoveDown = 262, kMouseMoveUp = 263;
const int kWheelUp = 264, kWheelDown = 265;

// Lines the "ran" command recorded, each trimmed to its space-joined tokens. The lambda registered
// with the command processor cannot capture the fixture, so the record is global. It is cleared by
// SetUp and again at the start of every Frame().
std::vector<std::string> gRan;

// Console double for the engine. It keeps every printed line as UTF-8 so BindCommand can read the
// last reply. Tests set open directly to make the console look open.
struct TestConsole : zov::Console {
    std::vector<std::string> lines;
    bool open = false;
    void Clear() override { lines.clear(); }
    // The first argument is ignored; only the text is recorded.
    void Print(const int&, const std::wstring& text) override { lines.push_back(plat::WideToUtf8(text)); }
    void Toggle() override { open = !open; }
    bool IsOpen() override { return open; }
};

// A fresh input object on fresh devices, the "ran" command recording its
// argument text, and a console whose open state the test sets.
class InputTest : public ::testing::Test {
protected:
    // Each test gets new devices and a new Input object. The "ran" command and the engine's
    // console live in singletons that outlive the test.
    void SetUp() override
    {
        // Clears device events that an earlier test may have left pending, before the new Input
        // reads anything.
        plat::input::ResetEvents();
        // The command processor is a singleton that persists across tests, so "ran" is registered
        // only on the first SetUp in the process.
        static bool registered = false;
        if (!registered) {
            zov::Cmd::Instance()->RegisterCommand(
                "ran", [](std::string args) { gRan.push_back(Trim(args)); }, 0);
            registered = true;
        }
        gRan.clear();
        console = boost::make_shared<TestConsole>();
        zov::Engine::Instance()->SetConsole(console);
        input.reset(new zov::Input);
        // Init counts as successful when its result is zero or above.
        ASSERT_GE(input->Init(), 0);
        // Bindings are turned on here so lines run; one test turns them off again to check key
        // states without runs.
        input->EnableBindings(true);
    }

    // Shutdown's result is ignored here. The console is then replaced with an empty pointer so the
    // engine holds nothing of this fixture.
    void TearDown() override
    {
        (void)input->Shutdown();
        input.reset();
        zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>());
        plat::input::ResetEvents();
    }

    // Normalises a command's argument text into its tokens joined by single spaces. For example, "
    // press  260 5 " becomes "press 260 5", and empty or all-delimiter text gives "".
    static std::string Trim(const std::string& args)
    {
        unsigned int pos = 0;
        std::string out;
        for (;;) {
            zov::SkipDelimiters(args, pos, zov::_ScriptBaseDelimiters::Get());
            // Stops once only delimiters remain, so trailing spaces add no empty token.
            if (pos >= args.size())
                return out;
            // The separator goes only between tokens, never before the first.
            out += (out.empty() ? "" : " ") + zov::Cmd::ReadToken(args, pos);
        }
    }

    // One frame: what ran during it.
    std::vector<std::string> Frame()
    {
        gRan.clear();
        // Reads what the devices queued since the last call and runs the lines bound to the
        // resulting key changes. Anything those lines run lands in gRan.
        input->RetrieveData();
        return gRan;
    }

    // A private Input object, separate from zov::Input::Instance(), which the BindCommand tests
    // use.
    std::unique_ptr<zov::Input> input;
    boost::shared_ptr<TestConsole> console;
};

typedef std::vector<std::string> Lines;

// On the frame a key goes down, its hold line runs ahead of its press line. Later frames run only
// hold, and the release frame runs only release.
TEST_F(InputTest, HoldRunsBeforePressOnTheFirstFrameThenHoldAloneThenRelease)
{
    input->SetBinding(kKeyA, zov::Input::kPress, "ran press");
    input->SetBinding(kKeyA, zov::Input::kHold, "ran hold");
    input->SetBinding(kKeyA, zov::Input::kRelease, "ran release");
    EXPECT_EQ(Frame(), Lines());
    plat::input::KeyEvent(kKeyA, true);
    EXPECT_EQ(Frame(), (Lines{"hold", "press"}));
    EXPECT_EQ(Frame(), (Lines{"hold"}));
    EXPECT_TRUE(input->IsKeyDown(kKeyA));
    plat::input::KeyEvent(kKeyA, false);
    EXPECT_EQ(Frame(), (Lines{"release"}));
    EXPECT_EQ(Frame(), Lines());
    EXPECT_FALSE(input->IsKeyDown(kKeyA));
}

TEST_F(InputTest, ALineThatRebindsItsOwnKeyRunsToItsEnd)
{
    // Statics because the command is registered once per process while the fixture's Input is new
    // in each test. The pointer is refreshed before every use.
    static zov::Input* rebound = nullptr;
    static bool registered = false;
    if (!registered) {
        zov::Cmd::Instance()->RegisterCommand(
            "rebind_a", [](std::string line) { rebound->SetBinding(kKeyA, zov::Input::kPress, Trim(line)); }, 0);
        registered = true;
    }
    rebound = input.get();
    // The line replaces its own key's press binding partway through. The commands after rebind_a
    // still run in this frame, and the new line only takes effect on the next press.
    input->SetBinding(kKeyA, zov::Input::kPress, "ran one ; rebind_a \"ran next\" ; ran two ; ran three");
    plat::input::KeyEvent(kKeyA, true);
    EXPECT_EQ(Frame(), (Lines{"one", "two", "three"}));
    // A release frame is needed so the following KeyEvent is a fresh press rather than a key
    // already down.
    plat::input::KeyEvent(kKeyA, false);
    Frame();
    plat::input::KeyEvent(kKeyA, true);
    EXPECT_EQ(Frame(), (Lines{"next"}));
}

// A tap taken entirely within one frame is not lost. Its press runs that frame and its release is
// carried to the next frame, for the keyboard and the mouse alike.
TEST_F(InputTest, APressReleasedBeforeTheNextFrameStillRunsPressThenRelease)
{
    input->SetBinding(kKeyA, zov::Input::kPress, "ran press");
    input->SetBinding(kKeyA, zov::Input::kRelease, "ran release");
    input->SetBinding(kMouseLeft, zov::Input::kPress, "ran click");
    plat::input::KeyEvent(kKeyA, true);
    plat::input::KeyEvent(kKeyA, false);
    plat::input::MouseButtonEvent(0, true);
    plat::input::MouseButtonEvent(0, false);
    EXPECT_EQ(Frame(), (Lines{"press", "click"}));
    EXPECT_EQ(Frame(), (Lines{"release"}));
    EXPECT_EQ(Frame(), Lines());
}

// Both devices end down after the first frame. Three changes then queue before the next read, and
// each change runs in a frame of its own: release, press, release.
TEST_F(InputTest, AKeyReleasedAndPressedAgainBetweenTwoFramesRunsReleaseThenPressInTheNextFrames)
{
    input->SetBinding(kKeyGrave, zov::Input::kPress, "ran press");
    input->SetBinding(kKeyGrave, zov::Input::kRelease, "ran release");
    input->SetBinding(kMouseLeft, zov::Input::kPress, "ran click");
    input->SetBinding(kMouseLeft, zov::Input::kRelease, "ran click up");
    plat::input::KeyEvent(kKeyGrave, true);
    plat::input::MouseButtonEvent(0, true);
    EXPECT_EQ(Frame(), (Lines{"press", "click"}));
    // A slow frame: the key and the button go up, down and up again before the next read.
    for (bool down : {false, true, false}) {
        plat::input::KeyEvent(kKeyGrave, down);
        plat::input::MouseButtonEvent(0, down);
    }
    EXPECT_EQ(Frame(), (Lines{"release", "click up"}));
    EXPECT_EQ(Frame(), (Lines{"press", "click"}));
    EXPECT_EQ(Frame(), (Lines{"release", "click up"}));
    EXPECT_EQ(Frame(), Lines());
}

// The pending release of the first tap runs before the later press. Each then takes a frame of its
// own.
TEST_F(InputTest, APressComingBeforeTheReleaseOfATapTakenInOneFrameRunsReleaseThenPress)
{
    input->SetBinding(kKeyGrave, zov::Input::kPress, "ran press");
    input->SetBinding(kKeyGrave, zov::Input::kRelease, "ran release");
    input->SetBinding(kMouseLeft, zov::Input::kPress, "ran click");
    input->SetBinding(kMouseLeft, zov::Input::kRelease, "ran click up");
    // A whole tap before one read, then the next press alone before the
    // following read: its release comes with a later frame.
    for (bool down : {true, false}) {
        plat::input::KeyEvent(kKeyGrave, down);
        plat::input::MouseButtonEvent(0, down);
    }
    EXPECT_EQ(Frame(), (Lines{"press", "click"}));
    plat::input::KeyEvent(kKeyGrave, true);
    plat::input::MouseButtonEvent(0, true);
    EXPECT_EQ(Frame(), (Lines{"release", "click up"}));
    EXPECT_EQ(Frame(), (Lines{"press", "click"}));
    plat::input::KeyEvent(kKeyGrave, false);
    plat::input::MouseButtonEvent(0, false);
    EXPECT_EQ(Frame(), (Lines{"release", "click up"}));
    EXPECT_EQ(Frame(), Lines());
}

// Six taps then a held press queue thirteen changes. Ten frames drain them, and only four presses
// and three releases run. The held press is among those that run, so the key ends down and a later
// release still runs.
TEST_F(InputTest, TapsPilingUpInOneFrameRunAtMostFourTimesAndTheKeyEndsAsItIs)
{
    input->SetBinding(kKeyA, zov::Input::kPress, "ran press");
    input->SetBinding(kKeyA, zov::Input::kRelease, "ran release");
    for (int tap = 0; tap < 6; ++tap) {
        plat::input::KeyEvent(kKeyA, true);
        plat::input::KeyEvent(kKeyA, false);
    }
    plat::input::KeyEvent(kKeyA, true); // and held
    Lines ran;
    for (int frame = 0; frame < 10; ++frame)
        for (const std::string& line : Frame())
            ran.push_back(line);
    EXPECT_EQ(ran, (Lines{"press", "release", "press", "release", "press", "release", "press"}));
    EXPECT_TRUE(input->IsKeyDown(kKeyA));
    plat::input::KeyEvent(kKeyA, false);
    EXPECT_EQ(Frame(), (Lines{"release"}));
}

// Mouse button n is key kMouseLeft + n. The second button has only a release line, so its press
// frame runs just "click".
TEST_F(InputTest, MouseButtonsAreKeysLikeTheKeyboard)
{
    input->SetBinding(kMouseLeft, zov::Input::kPress, "ran click");
    input->SetBinding(kMouseLeft + 1, zov::Input::kRelease, "ran right up");
    plat::input::MouseButtonEvent(0, true);
    plat::input::MouseButtonEvent(1, true);
    EXPECT_EQ(Frame(), (Lines{"click"}));
    EXPECT_EQ(Frame(), Lines());
    plat::input::MouseButtonEvent(0, false);
    plat::input::MouseButtonEvent(1, false);
    EXPECT_EQ(Frame(), (Lines{"right up"}));
}

// The key is tracked as down while bindings are off. Turning them on does not replay the press
// that came before.
TEST_F(InputTest, NothingRunsUntilBindingsAreEnabledButKeyStatesAreKept)
{
    input->EnableBindings(false);
    input->SetBinding(kKeyA, zov::Input::kPress, "ran press");
    plat::input::KeyEvent(kKeyA, true);
    EXPECT_EQ(Frame(), Lines());
    EXPECT_TRUE(input->IsKeyDown(kKeyA));
    input->EnableBindings(true);
    EXPECT_EQ(Frame(), Lines()); // the press happened while they were off
}

// Bind(false, ...) acts as "bind" and Bind(true, ...) as "bindc". The "+" prefix selects the press
// line. With the console open, only the bindc key's line runs.
TEST_F(InputTest, AnOpenConsoleStopsBindKeysButNotBindcKeys)
{
    input->Bind(false, "+a \"ran a\"");
    input->Bind(true, "+grave \"ran grave\"");
    console->open = true;
    plat::input::KeyEvent(kKeyA, true);
    plat::input::KeyEvent(kKeyGrave, true);
    EXPECT_EQ(Frame(), (Lines{"grave"}));
}

// One mouse movement or wheel turn. key is the single direction key it should press.
struct MouseCase {
    const char* name;
    int dx, dy, wheel;
    int key;
    // The amount is appended as a magnitude: a move of -3 shows as "3".
    const char* firstFrame; // what the key's press line ran with
};

// Gives gtest the case's name when it prints a parameter.
void PrintTo(const MouseCase& c, std::ostream* os)
{
    *os << c.name;
}

class MouseDirections : public InputTest, public ::testing::WithParamInterface<MouseCase> {};

// Every direction key gets a press and a release line naming it. Only the key the motion points to
// runs. For dx = -3 that is "press 260 3", followed a frame later by "release 260 0".
TEST_P(MouseDirections, MovementRunsTheDirectionWithItsAmountAppendedThenReleasesWithZero)
{
    const MouseCase& c = GetParam();
    for (int key = kMouseMoveLeft; key <= kWheelDown; ++key) {
        input->SetBinding(key, zov::Input::kPress, "ran press " + std::to_string(key));
        input->SetBinding(key, zov::Input::kRelease, "ran release " + std::to_string(key));
    }
    plat::input::MouseMotionEvent(c.dx, c.dy);
    plat::input::MouseWheelEvent(c.wheel);
    EXPECT_EQ(Frame(), (Lines{"press " + std::to_string(c.key) + " " + c.firstFrame}));
    EXPECT_EQ(Frame(), (Lines{"release " + std::to_string(c.key) + " 0"}));
    EXPECT_EQ(Frame(), Lines());
}

// The name generator gives each instance the case's name.
INSTANTIATE_TEST_SUITE_P(Cases, MouseDirections,
                         ::testing::Values(MouseCase{"Right", 5, 0, 0, kMouseMoveRight, "5"},
                                           MouseCase{"Left", -3, 0, 0, kMouseMoveLeft, "3"},
                                           // The device's y grows toward the user: that is "up".
                                           MouseCase{"TowardTheUserIsUp", 0, 4, 0, kMouseMoveUp, "4"},
                                           MouseCase{"AwayFromTheUserIsDown", 0, -2, 0, kMouseMoveDown, "2"},
                                           MouseCase{"WheelAwayIsUp", 0, 0, 120, kWheelUp, "120"},
                                           MouseCase{"WheelTowardIsDown", 0, 0, -240, kWheelDown, "240"}),
                         [](const ::testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

// Moves 2 and 3 in one frame sum to a hold amount of 5. The next frame's single move of 1 gives
// "hold 1". A frame with no motion runs no hold line.
TEST_F(InputTest, MotionWithinOneFrameIsSummedAndHoldLinesGetTheAmountEveryFrame)
{
    input->SetBinding(kMouseMoveRight, zov::Input::kHold, "ran hold");
    plat::input::MouseMotionEvent(2, 0);
    plat::input::MouseMotionEvent(3, 0);
    EXPECT_EQ(Frame(), (Lines{"hold 5"}));
    plat::input::MouseMotionEvent(1, 0);
    EXPECT_EQ(Frame(), (Lines{"hold 1"}));
    EXPECT_EQ(Frame(), Lines());
}

// Losing and regaining focus before a read makes that read fail. Nothing runs and the key is not
// yet down. The queued key and button changes then run on the following frame.
TEST_F(InputTest, FocusLossSkipsOneFrameOfTheDevicesAndReacquires)
{
    input->SetBinding(kKeyA, zov::Input::kPress, "ran a");
    input->SetBinding(kMouseLeft, zov::Input::kPress, "ran click");
    plat::input::FocusEvent(false);
    plat::input::FocusEvent(true);
    plat::input::KeyEvent(kKeyA, true);
    plat::input::MouseButtonEvent(0, true);
    EXPECT_EQ(Frame(), Lines()); // the poll failed: acquire again, nothing runs
    EXPECT_FALSE(input->IsKeyDown(kKeyA));
    EXPECT_EQ(Frame(), (Lines{"a", "click"}));
}

// While the focus is away, frames run nothing and the key keeps its last state, down. After focus
// returns, one more frame is skipped before the queued release runs.
TEST_F(InputTest, WhileTheFocusIsAwayNothingRunsAndKeyStatesKeepTheirValues)
{
    input->SetBinding(kKeyA, zov::Input::kRelease, "ran release");
    plat::input::KeyEvent(kKeyA, true);
    EXPECT_EQ(Frame(), Lines());
    plat::input::FocusEvent(false);
    plat::input::KeyEvent(kKeyA, false);
    EXPECT_EQ(Frame(), Lines());
    EXPECT_EQ(Frame(), Lines());
    EXPECT_TRUE(input->IsKeyDown(kKeyA));
    plat::input::FocusEvent(true);
    EXPECT_EQ(Frame(), Lines()); // re-acquired, skipped once more
    EXPECT_EQ(Frame(), (Lines{"release"}));
}

// "bind" and "bindc" through the command processor, on the singleton.
class BindCommand : public ::testing::Test {
protected:
    // The commands act on zov::Input::Instance(), which persists across tests, so only the console
    // is installed per test.
    void SetUp() override
    {
        console = boost::make_shared<TestConsole>();
        zov::Engine::Instance()->SetConsole(console);
    }
    void TearDown() override
    {
        zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>());
        // Clears every kind of line on every key of the singleton, so one test's bindings cannot
        // reach the next.
        zov::Input* input = zov::Input::Instance();
        for (int key = 0; key < zov::Input::kKeyCount; ++key)
            for (int kind = 0; kind < zov::Input::kKindCount; ++kind)
                input->SetBinding(key, kind, "");
    }
    // Runs one command line and returns the last line it printed, or "" if it printed nothing.
    std::string Say(const std::string& line)
    {
        console->lines.clear();
        zov::Cmd::Instance()->Execute(line);
        return console->lines.empty() ? "" : console->lines.back();
    }
    boost::shared_ptr<TestConsole> console;
};

struct BindCase {
    const char* name;
    const char* line;
    const char* said;
};

void PrintTo(const BindCase& c, std::ostream* os)
{
    *os << c.name;
}

class BindMessages : public BindCommand, public ::testing::WithParamInterface<BindCase> {};

// The reply names the key in lower case with the prefix the line used. A key without "+" or "-"
// names the hold line.
TEST_P(BindMessages, SayWhatTheyDid)
{
    EXPECT_EQ(Say(GetParam().line), GetParam().said);
}

// An unknown key is named without its prefix. A key given with no line, or with an empty quoted
// line, only queries and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindMessages,
    ::testing::Values(BindCase{"NoKey", "bind", "Use: bind {+|-}<key> \"[<cmds>;]\""},
                      BindCase{"Hold", "bind a \"ran x; ran y\"", "a bound to \"ran x; ran y\""},
                      BindCase{"PressInCapitals", "bind +MOUSE_L ran", "+mouse_l bound to \"ran\""},
                      BindCase{"ReleaseFromBindc", "bindc -F12 ran", "-f12 bound to \"ran\""},
                      BindCase{"UnknownKeyWithoutItsPrefix", "bind +nokey ran", "Unknown key: nokey"},
                      BindCase{"QueryOfAnUnboundKey", "bind -space", "-space is bound to \"\""},
                      BindCase{"EmptyQuotedLineOnlyQueries", "bind space \"\"", "space is bound to \"\""}),
    [](const ::testing::TestParamInfo<BindCase>& info) { return info.param.name; });

// Press and hold lines are stored apart, so setting "+space" leaves the plain "space" line empty.
TEST_F(BindCommand, AQueryShowsTheStoredLineOfThatKind)
{
    Say("bind +space \"ran jump\"");
    EXPECT_EQ(Say("bind +space"), "+space is bound to \"ran jump\"");
    EXPECT_EQ(Say("bind space"), "space is bound to \"\"");
}

// "bindc" marks the key with kConsoleBit in its state, and a later "bind" on the same key clears
// the mark again.
TEST_F(BindCommand, BindcSetsTheConsoleBitAndBindClearsIt)
{
    zov::Input* input = zov::Input::Instance();
    Say("bindc +grave console_toggle");
    EXPECT_TRUE(input->GetKeyState(kKeyGrave) & zov::Input::kConsoleBit);
    Say("bind +grave console_toggle");
    EXPECT_FALSE(input->GetKeyState(kKeyGrave) & zov::Input::kConsoleBit);
}

// GetKeyCode gives kNoKey when no key carries the line. It searches press lines, then hold, then
// release. Here the release on tab loses to the hold on f1, the key whose code the test expects.
TEST_F(BindCommand, GetKeyCodeFindsTheFirstKeyBoundToALineSearchingPressHoldRelease)
{
    zov::Input* input = zov::Input::Instance();
    EXPECT_EQ(input->GetKeyCode("console_toggle"), zov::Input::kNoKey);
    Say("bind -tab console_toggle");
    Say("bind f1 console_toggle");
    EXPECT_EQ(input->GetKeyCode("console_toggle"), 59); // hold before release
    // Once press lines carry it, a press key wins over f1. Of the two press keys, grave, bound
    // first, is the one returned rather than f2.
    Say("bindc +grave console_toggle");
    Say("bindc +f2 console_toggle");
    EXPECT_EQ(input->GetKeyCode("console_toggle"), kKeyGrave); // press first, first key kept
}

// Replacing a key's line removes the old line from the lookup, so GetKeyCode no longer finds it.
TEST_F(BindCommand, RebindingAKeyTakesItsOldLineOutOfTheReverseMap)
{
    zov::Input* input = zov::Input::Instance();
    Say("bindc +grave console_toggle");
    Say("bindc +grave \"ran other\"");
    EXPECT_EQ(input->GetKeyCode("console_toggle"), zov::Input::kNoKey);
    EXPECT_EQ(input->GetKeyCode("ran other"), kKeyGrave);
}

// With grave rebound, f2's press line still carries console_toggle, so its key is found.
TEST_F(BindCommand, WhenTheFirstKeyIsReboundAnotherKeyWithTheLineIsFound)
{
    zov::Input* input = zov::Input::Instance();
    Say("bindc +grave console_toggle");
    Say("bindc +f2 console_toggle");
    Say("bindc +grave \"ran other\"");
    EXPECT_EQ(input->GetKeyCode("console_toggle"), 60);
}

// Which device creation the platform is told to fail, the log lines expected between the header
// and the closing empty line, and whether Init should report failure.
struct StartCase {
    const char* name;
    plat::input::CreateFailure failure;
    std::vector<std::string> lines; // after "Initialization input system:"
    bool fails;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class InputStart : public ::testing::TestWithParam<StartCase> {
protected:
    void TearDown() override { plat::input::ResetEvents(); }
};

// The Input lives in an inner scope with the capture, so its logging ends before the comparison.
// The expected log is an empty line, the header, the device lines up to the first failure, then an
// empty line.
TEST_P(InputStart, LogsEachDeviceAndStopsAtTheFirstThatCanNotBeCreated)
{
    const StartCase& c = GetParam();
    plat::input::SetCreateFailure(c.failure);
    std::vector<std::string> seen;
    zov::Result r;
    {
        test::LogCapture log;
        zov::Input input;
        r = input.Init();
        for (const auto& line : log.Lines())
            seen.push_back(line.second);
    }
    std::vector<std::string> expected{"", "Initialization input system:"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.push_back("");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(zov::Failed(r), c.fails);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputStart,
    ::testing::Values(StartCase{"AllDevices",
                                plat::input::CreateFailure::None,
                                {"...creating DirectInput object: OK", "...creating keyboard input device: OK",
                                 "...creating mouse input device: OK"},
                                false},
                      StartCase{"NoDirectInput",
                                plat::input::CreateFailure::DirectInput,
                                {"Creating DirectInput object failed!"},
                                true},
                      StartCase{"NoKeyboard",
                                plat::input::CreateFailure::Keyboard,
                                {"...creating DirectInput object: OK", "Creating keyboard input device failed!"},
                                true},
                      StartCase{"NoMouse",
                                plat::input::CreateFailure::Mouse,
                                {"...creating DirectInput object: OK", "...creating keyboard input device: OK",
                                 "Creating mouse input device failed!"},
                                true}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// Shutting down an Input that was never initialised reports one release failure for each of the
// three objects and returns ZOV_E_INVALID.
TEST(InputShutdown, NamesEveryMissingDeviceAndReportsTheFailure)
{
    test::LogCapture log;
    zov::Input input; // never initialised
    EXPECT_EQ(input.Shutdown(), zov::ZOV_E_INVALID);
    EXPECT_EQ(log.Count("Releasing mouse input device failed!"), 1);
    EXPECT_EQ(log.Count("Releasing keyboard input device failed!"), 1);
    EXPECT_EQ(log.Count("Releasing DirectInput object failed!"), 1);
}

} // namespace
