// The drop-down console: the ring of lines and their prefixes, the slides
// open and closed (also turned back midway), the prompt's focus and the
// command line it runs, the mini-console and its countdown, and the engine's
// own console loaded from its interface file.
#include "support/HandFont.h"
#include "support/TestApplication.h"
#include "support/UITestUtil.h"

#include "engine/core/Cmd.h"
#include "engine/core/Engine.h"
#include "engine/core/Var.h"
#include "engine/media/Render.h"
#include "engine/ui/UIConsoleOverlay.h"
#include "engine/ui/UIInterface.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIStandardConsole.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using zov::UIStandardConsole;

// The viewport height set in SetUp; the slide table gives the console's centre in screen heights,
// and these are multiplied by this value.
const float kH = 600;

// Units per font pixel of the console's real-size texts: the viewport's
// height over the back buffer's, 1 while no back buffer is known.
float PixelRatioY()
{
    // With a back buffer of 1200 rows, for example, the ratio is 600 / 1200 = 0.5, so a 20-pixel
    // row takes 10 units.
    const unsigned backBuffer = zov::Render::Instance()->GetPresentParams().BackBufferHeight;
    return backBuffer ? kH / static_cast<float>(backBuffer) : 1.0f;
}

class UIStandardConsoleTest : public test::UITest {
protected:
    // Each test sees an 800 by 600 viewport, which the console spans with half extents 400 and
    // 300, as the slide test checks.
    void SetUp() override
    {
        test::UITest::SetUp();
        zov::Viewport::Instance()->SetSize(800, 600);
    }

    // The console is loaded inside an interface of the viewport's size so its layout matches it;
    // keys go into the console block, and a control that is not a console gives null.
    boost::shared_ptr<UIStandardConsole> Parse(const std::string& keys = "")
    {
        EXPECT_EQ(Load(repository,
                       "interface { width 800 height 600 control console { base.name console " + keys + " } }"),
                  zov::ZOV_OK);
        return boost::dynamic_pointer_cast<UIStandardConsole>(repository.GetControl("console"));
    }

    zov::UIRepository repository;
};

// A print level and the exact text it must leave in the first slot.
struct PrefixCase {
    const char* name;
    int level;
    const wchar_t* line;
};

void PrintTo(const PrefixCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIStandardConsolePrefix : public UIStandardConsoleTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(UIStandardConsolePrefix, ALineCarriesThePrefixOfItsLevel)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    console->Print(GetParam().level, L"disk full");
    EXPECT_EQ(console->GetSlot(0), GetParam().line);
}

// Only levels 0 to 2 get a prefix; level 3 and any number outside 0 to 3 print the text alone.
INSTANTIATE_TEST_SUITE_P(Levels, UIStandardConsolePrefix,
                         ::testing::Values(PrefixCase{"Critical", 0, L"Critical: disk full"},
                                           PrefixCase{"Error", 1, L"Error: disk full"},
                                           PrefixCase{"Warning", 2, L"Warning: disk full"},
                                           PrefixCase{"Information", 3, L"disk full"},
                                           PrefixCase{"AboveTheLevels", 7, L"disk full"},
                                           PrefixCase{"BelowTheLevels", -1, L"disk full"}),
                         [](const ::testing::TestParamInfo<PrefixCase>& info) { return info.param.name; });

TEST_F(UIStandardConsoleTest, After128PrintsTheRingHolds127LinesAndTheNewestTookTheOldestSlot)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    for (int i = 0; i < 128; ++i)
        console->Print(3, L"line " + std::to_wstring(i));
    EXPECT_EQ(console->GetMessagesCount(), 127u);
    EXPECT_EQ(console->GetMessagesStartIndex(), 1u);
    EXPECT_EQ(console->GetSlot(0), L"line 127");
    EXPECT_EQ(console->GetSlot(1), L"line 1");
    // Clear resets both the count and the start index, so later prints begin again at slot 0.
    console->Clear();
    EXPECT_EQ(console->GetMessagesCount(), 0u);
    EXPECT_EQ(console->GetMessagesStartIndex(), 0u);
}

// One step of a slide: a toggle or an update, and what it leaves.
struct SlideStep {
    char action; // 't' toggle, 'u' update by dt
    int64_t dt;
    UIStandardConsole::EConsoleState state;
    float y; // the console's centre, in screen heights
    // Milliseconds slid so far in the current direction; the value stops growing once the console
    // is fully open or closed.
    uint32_t moveTime;
};

struct SlideCase {
    const char* name;
    // Keys added to the console block, such as a fade distance or a fade time.
    const char* keys;
    std::vector<SlideStep> steps;
};

void PrintTo(const SlideCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIStandardConsoleSlide : public UIStandardConsoleTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(UIStandardConsoleSlide, TheConsoleSlidesLinearlyAndTurnsBackFromWhereItStands)
{
    auto console = Parse(GetParam().keys);
    ASSERT_TRUE(console);
    int n = 0;
    for (const SlideStep& s : GetParam().steps) {
        if (s.action == 't')
            console->Toggle();
        else
            console->Update(s.dt);
        EXPECT_EQ(console->GetState(), s.state) << "step " << n;
        // Closed, the centre is at 600, and fully open at 300, that is 1 and 0.5 of kH.
        EXPECT_FLOAT_EQ(console->GetY(), s.y * kH) << "step " << n;
        EXPECT_EQ(console->GetMoveTime(), s.moveTime) << "step " << n;
        EXPECT_EQ(console->IsOpen(), s.state == UIStandardConsole::ECS_OPEN) << "step " << n;
        ++n;
    }
    // The console always spans the screen.
    EXPECT_FLOAT_EQ(console->GetX(), 0);
    EXPECT_FLOAT_EQ(console->GetWidth(), 400);
    EXPECT_FLOAT_EQ(console->GetHeight(), 300);
}

// Short names keep the slide table below readable.
const auto CLOSED = UIStandardConsole::ECS_CLOSED;
const auto OPENING = UIStandardConsole::ECS_OPENING;
const auto OPEN = UIStandardConsole::ECS_OPEN;
const auto CLOSING = UIStandardConsole::ECS_CLOSING;

// The expected values fit a linear slide of 250 ms over the fade distance, 0.5 of the screen by
// default: 100 ms moves 0.5 x 100 / 250 = 0.2, so 1 becomes 0.8 and then 0.6, and the third frame
// passes 250 and stops at 0.5. Turning back midway sets the move time to 250 minus the time
// already slid, for example 250 - 100 = 150 at 0.8, so the way back starts at the same height. A
// distance of 0.25 moves 0.125 in 125 ms, and a fade time of 0 ends each toggle at once.
INSTANTIATE_TEST_SUITE_P(Slides, UIStandardConsoleSlide,
                         ::testing::Values(SlideCase{"OpensInTheThirdFrame",
                                                     "",
                                                     {{'t', 0, OPENING, 1, 0},
                                                      {'u', 100, OPENING, 0.8f, 100},
                                                      {'u', 100, OPENING, 0.6f, 200},
                                                      {'u', 100, OPEN, 0.5f, 300},
                                                      {'u', 100, OPEN, 0.5f, 300}}},
                                           SlideCase{"ClosesInTheThirdFrame",
                                                     "",
                                                     {{'t', 0, OPENING, 1, 0},
                                                      {'u', 300, OPEN, 0.5f, 300},
                                                      {'t', 0, CLOSING, 0.5f, 0},
                                                      {'u', 100, CLOSING, 0.7f, 100},
                                                      {'u', 100, CLOSING, 0.9f, 200},
                                                      {'u', 100, CLOSED, 1, 300}}},
                                           SlideCase{"ToggledWhileOpeningClosesFromTheSameHeight",
                                                     "",
                                                     {{'t', 0, OPENING, 1, 0},
                                                      {'u', 100, OPENING, 0.8f, 100},
                                                      {'t', 0, CLOSING, 0.8f, 150},
                                                      {'u', 50, CLOSING, 0.9f, 200},
                                                      {'u', 100, CLOSED, 1, 300}}},
                                           SlideCase{"ToggledWhileClosingOpensFromTheSameHeight",
                                                     "",
                                                     {{'t', 0, OPENING, 1, 0},
                                                      {'u', 300, OPEN, 0.5f, 300},
                                                      {'t', 0, CLOSING, 0.5f, 0},
                                                      {'u', 50, CLOSING, 0.6f, 50},
                                                      {'t', 0, OPENING, 0.6f, 200},
                                                      {'u', 100, OPEN, 0.5f, 300}}},
                                           SlideCase{"AFadeDistanceOfAQuarterStopsHigher",
                                                     "standard_console.fade_distance 0.25",
                                                     {{'t', 0, OPENING, 1, 0},
                                                      {'u', 125, OPENING, 0.875f, 125},
                                                      {'u', 200, OPEN, 0.75f, 325}}},
                                           SlideCase{"ASlideOfNoTimeEndsAtOnce",
                                                     "standard_console.fade_time 0",
                                                     {{'t', 0, OPEN, 0.5f, 0}, {'t', 0, CLOSED, 1, 0}}}),
                         [](const ::testing::TestParamInfo<SlideCase>& info) { return info.param.name; });

// Fixture for the focus tests: ui is the interface the prompt takes the focus from, and holder is
// a plain focusable label that hands the focus over and gets it back.
class UIStandardConsoleFocus : public UIStandardConsoleTest {
protected:
    // One toggle and an update longer than the whole slide; the assert stops the test if the
    // console did not open.
    void Open(UIStandardConsole& console)
    {
        console.Toggle();
        console.Update(1000);
        ASSERT_TRUE(console.IsOpen());
    }
    // The same for closing; call it only on an open console, because a toggle on a closed one
    // would open it.
    void Close(UIStandardConsole& console)
    {
        console.Toggle();
        console.Update(1000);
        ASSERT_EQ(console.GetState(), UIStandardConsole::ECS_CLOSED);
    }

    zov::UIInterface ui;
    boost::shared_ptr<zov::UILabel> holder = boost::make_shared<zov::UILabel>();
};

TEST_F(UIStandardConsoleFocus, ThePromptTakesTheFocusOnceOpenAndGivesItBackOnClosing)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    // Without this call the console uses the application's interface, as a later test shows.
    console->SetFocusInterface(&ui);
    ui.SetFocus(holder);
    console->Toggle();
    console->Update(100);
    // Keys typed while it slides open reach no control.
    EXPECT_FALSE(ui.GetFocus());
    EXPECT_FALSE(holder->HasFocus());
    console->Update(1000);
    ASSERT_TRUE(console->IsOpen());
    // The prompt's handle gets the focus only once the console is fully open.
    EXPECT_EQ(ui.GetFocus(), console->GetPromptHandle());
    EXPECT_TRUE(console->GetPromptEdit().HasFocus());
    EXPECT_FALSE(holder->HasFocus());
    console->Toggle();
    // Nor while it slides closed.
    EXPECT_FALSE(ui.GetFocus());
    EXPECT_FALSE(console->GetPromptEdit().HasFocus());
    console->Update(1000);
    // At the end of the close the focus goes back to the control that held it before the console
    // opened.
    EXPECT_EQ(ui.GetFocus(), holder);
    EXPECT_TRUE(holder->HasFocus());
}

TEST_F(UIStandardConsoleFocus, KeysTypedWhileItSlidesOpenReachNeitherTheFormerHolderNorThePrompt)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    console->SetFocusInterface(&ui);
    // An edit control as the former holder, so any key that reached it would show in its text.
    auto edit = boost::make_shared<zov::UIEdit>();
    ui.SetFocus(edit);
    console->Toggle();
    console->Update(100);
    // These keys come 100 ms into the slide, before the console is open; neither edit's text may
    // change.
    for (wchar_t c : std::wstring(L"abc"))
        ui.ProcessKey(c);
    EXPECT_EQ(edit->GetText(), L"");
    EXPECT_EQ(console->GetPromptEdit().GetText(), L"");
    console->Update(1000);
    // Once the console is open the prompt gets the keys, and the former edit still gets none.
    ui.ProcessKey(L'd');
    EXPECT_EQ(console->GetPromptEdit().GetText(), L"d");
    EXPECT_EQ(edit->GetText(), L"");
}

TEST_F(UIStandardConsoleFocus, AConsoleReleasedWhileOpenLeavesNoFocusOnItsPrompt)
{
    // The holder takes the focus before the console and its repository exist, so it outlives both.
    ui.SetFocus(holder);
    {
        // This repository belongs to the block, so the console is destroyed at the block's end
        // while it is still open.
        zov::UIRepository screen;
        ASSERT_EQ(Load(screen, "interface { width 800 height 600 control console { base.name console } }"), 0);
        auto console = boost::dynamic_pointer_cast<UIStandardConsole>(screen.GetControl("console"));
        ASSERT_TRUE(console);
        console->SetFocusInterface(&ui);
        Open(*console);
        ASSERT_EQ(ui.GetFocus(), console->GetPromptHandle());
    }
    // The holder from before the console opened has it back; keys and a new
    // focus touch nothing that is gone (the sanitizer build checks).
    EXPECT_EQ(ui.GetFocus(), holder);
    EXPECT_TRUE(holder->HasFocus());
    ui.ProcessKey(L'x');
    // An empty focus must take the focus from the holder without touching the destroyed prompt.
    ui.SetFocus(boost::shared_ptr<zov::UIFocusable>());
    EXPECT_FALSE(holder->HasFocus());
}

TEST_F(UIStandardConsoleFocus, AFocusTakenFromThePromptStaysWhereItWent)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    console->SetFocusInterface(&ui);
    ui.SetFocus(holder);
    Open(*console);
    auto other = boost::make_shared<zov::UILabel>();
    // Moving the focus elsewhere while the console is open; closing must not pull it back to the
    // holder.
    ui.SetFocus(other);
    Close(*console);
    EXPECT_EQ(ui.GetFocus(), other);
}

TEST_F(UIStandardConsoleFocus, WithoutAnInterfaceOfItsOwnThePromptUsesTheApplications)
{
    // A stub application whose interface the console falls back to when no focus interface was
    // set.
    struct App : zov::Application {
        zov::UIInterface ui;
        zov::UIInterface* GetInterface() override { return &ui; }
    } app;
    test::SetApplication(&app);
    auto console = Parse();
    ASSERT_TRUE(console);
    app.ui.SetFocus(holder);
    // Parsing a console (the loading thread does) leaves the focus alone.
    EXPECT_EQ(app.ui.GetFocus(), holder);
    Open(*console);
    EXPECT_EQ(app.ui.GetFocus(), console->GetPromptHandle());
    Close(*console);
    EXPECT_EQ(app.ui.GetFocus(), holder);
    // Clears the global application so later tests do not reach this stack object after it is
    // gone.
    test::SetApplication(nullptr);
}

TEST_F(UIStandardConsoleFocus, EnterRunsThePromptLineAsConsoleInputAndEmptiesThePrompt)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    console->SetFocusInterface(&ui);
    Open(*console);
    // Two engine variables: one the prompt may set, and one it must refuse.
    zov::Var* bboxes = zov::Cmd::Instance()->FindVar("r_drawbboxes");
    zov::Var* logfile = zov::Cmd::Instance()->FindVar("g_logfile");
    ASSERT_TRUE(bboxes && logfile);
    const std::string savedBoxes = bboxes->GetValue(), savedLogfile = logfile->GetValue();
    // Each carriage return ends a line and runs it, so both lines run, one after the other.
    for (wchar_t c : std::wstring(L"r_drawbboxes 7\rg_logfile x.log\r"))
        ui.ProcessKey(c);
    EXPECT_EQ(bboxes->GetValue(), "7");
    EXPECT_EQ(logfile->GetValue(), savedLogfile); // refused from the prompt
    EXPECT_EQ(log.Count("Variable g_logfile can't be modified."), 1);
    // The console-input flag is back to 0 once the lines have run.
    EXPECT_EQ(zov::Cmd::Instance()->GetConsoleInput(), 0);
    EXPECT_EQ(console->GetPromptEdit().GetText(), L"");
    // The typed lines are not among the console's lines.
    for (uint32_t i = 0; i < console->GetMessagesCount(); ++i)
        EXPECT_EQ(console->GetSlot(i).find(L"x.log"), std::wstring::npos);
    // Puts the variable back so other tests see its earlier value; g_logfile needs no restoring
    // because it was refused.
    bboxes->SetValue(savedBoxes);
}

// The loading thread logs while the player types at the open prompt: the
// lines are laid out without reading the prompt that the main thread edits
// (a race the thread sanitizer build reports).
TEST_F(UIStandardConsoleFocus, LinesLoggedFromAnotherThreadLeaveThePromptToTheMainThread)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    console->SetFont(test::HandFont(), zov::ARGB(0xFFFFFFFF));
    console->SetFocusInterface(&ui);
    Open(*console);
    // The loader prints 300 lines while the main thread types a character and erases it 300 times,
    // with an update between.
    std::thread loader([&console] {
        for (int i = 0; i < 300; ++i)
            console->Print(3, L"loaded " + std::to_wstring(i));
    });
    for (int i = 0; i < 300; ++i) {
        ui.ProcessKey(L'x');
        console->Update(1);
        ui.ProcessKey(L'\b');
    }
    loader.join();
    // Each x is erased by the backspace after it, so the prompt ends empty, and 300 prints fill
    // the 127-line ring.
    EXPECT_EQ(console->GetPromptEdit().GetText(), L"");
    EXPECT_EQ(console->GetMessagesCount(), 127u);
}

TEST_F(UIStandardConsoleTest, TheMiniConsoleShowsTheNewestLinesAndRisesUntilItsTimeStopsAtZero)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    console->SetFont(test::HandFont(), zov::ARGB(0xFF00FF00));
    console->Print(3, L"xm");
    console->Print(3, L"mi");
    // Three rows by default: two lines leave two empty rows at the top.
    EXPECT_EQ(console->GetMiniConsoleEdit().GetText(), L"\n\nxm\nmi");
    // Each print starts the countdown again at its full length.
    EXPECT_EQ(console->GetTimeToHideMiniConsole(), UIStandardConsole::kMiniConsoleTime);
    console->Update(0);
    // Its text starts at the top left corner, four rows of 20 pixels.
    const float halfHeight = 40 * PixelRatioY();
    // -400 and 300 are the left and top edges of the 800 by 600 screen.
    EXPECT_FLOAT_EQ(console->GetMiniConsoleEdit().GetPosX(), -400);
    EXPECT_FLOAT_EQ(console->GetMiniConsoleEdit().GetPosY(), 300);
    EXPECT_FLOAT_EQ(console->GetMiniConsoleEdit().GetHeight(), halfHeight);
    // Halfway through its time it has risen by half its height.
    console->Update(25000);
    EXPECT_FLOAT_EQ(console->GetMiniConsoleEdit().GetPosY(), 300 + halfHeight);
    // 25000 and 30000 together pass the end of the time, and the countdown must stop at zero.
    console->Update(30000);
    EXPECT_EQ(console->GetTimeToHideMiniConsole(), 0);
    // Days later it is still zero, not below it nor wrapped round.
    for (int day = 0; day < 3; ++day)
        console->Update(int64_t(864000000));
    EXPECT_EQ(console->GetTimeToHideMiniConsole(), 0);
    // A new print starts the countdown again.
    console->Print(3, L"x");
    EXPECT_EQ(console->GetTimeToHideMiniConsole(), UIStandardConsole::kMiniConsoleTime);
}

// The mini-console shows as many of the newest lines as its key says, none
// at all with 0: lines then reach the screen only in the open console.
struct MiniConsoleRowsCase {
    const char* name;
    const char* keys;
    // The mini-console's text after two prints; shown says whether the mini-console is displayed.
    const wchar_t* text;
    bool shown;
};

void PrintTo(const MiniConsoleRowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIStandardConsoleMiniRows : public UIStandardConsoleTest,
                                  public ::testing::WithParamInterface<MiniConsoleRowsCase> {};

TEST_P(UIStandardConsoleMiniRows, ShowTheNewestLinesTheKeyAsksFor)
{
    auto console = Parse(GetParam().keys);
    ASSERT_TRUE(console);
    console->SetFont(test::HandFont(), zov::ARGB(0xFF00FF00));
    console->Print(3, L"xm");
    console->Print(3, L"mi");
    console->Update(100);
    EXPECT_EQ(console->GetMiniConsoleEdit().GetText(), GetParam().text);
    EXPECT_EQ(console->IsMiniConsoleShown(), GetParam().shown);
    // Opens the console fully after the mini-console checks.
    console->Toggle();
    console->Update(1000);
    EXPECT_EQ(console->GetLinesLabel().GetText(), L"xm\nmi\n"); // the open console shows them all the same
}

// When there are fewer lines than rows, empty rows pad the top, so one row shows only the newest
// line, mi; 0 or a negative count shows no text and hides the mini-console.
INSTANTIATE_TEST_SUITE_P(
    Keys, UIStandardConsoleMiniRows,
    ::testing::Values(MiniConsoleRowsCase{"ThreeByDefault", "", L"\n\nxm\nmi", true},
                      MiniConsoleRowsCase{"One", "standard_console.miniconsole_lines 1", L"\nmi", true},
                      MiniConsoleRowsCase{"None", "standard_console.miniconsole_lines 0", L"", false},
                      MiniConsoleRowsCase{"NegativeIsNone", "standard_console.miniconsole_lines -2", L"", false}),
    [](const ::testing::TestParamInfo<MiniConsoleRowsCase>& info) { return info.param.name; });

TEST_F(UIStandardConsoleTest, TheFontColourTintsAllButTheMiniConsole)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    // The lines, the prompt label and the prompt edit take the colour given to SetFont, while the
    // mini-console stays white.
    console->SetFont(test::HandFont(), zov::ARGB(0xFF00FF00));
    EXPECT_EQ(console->GetLinesLabel().GetColor().value, 0xFF00FF00u);
    EXPECT_EQ(console->GetPromptLabel().GetColor().value, 0xFF00FF00u);
    EXPECT_EQ(console->GetPromptEdit().GetColor().value, 0xFF00FF00u);
    EXPECT_EQ(console->GetMiniConsoleEdit().GetColor().value, 0xFFFFFFFFu);
}

TEST_F(UIStandardConsoleTest, TheOpenConsoleShowsTheNewestLinesThatFillIt)
{
    auto console = Parse();
    ASSERT_TRUE(console);
    // The lines are laid out with the hand-made font, whose rows are 20 pixels high.
    console->SetFont(test::HandFont(), zov::ARGB(0xFFFFFFFF));
    // Focused, the prompt has its height: one line of 20 pixels.
    zov::UIInterface ui;
    console->SetFocusInterface(&ui);
    // 40 lines alternating, more than fit, so only the newest can show; the last one, i = 39, is
    // odd and so prints xm.
    for (int i = 0; i < 40; ++i)
        console->Print(3, i % 2 ? L"xm" : L"mi");
    console->Toggle();
    console->Update(1000);
    ASSERT_TRUE(console->IsOpen());
    const std::wstring text = console->GetLinesLabel().GetText();
    // Lines of 20 pixels until 300 - 5 - 4 x (the prompt's half height) is
    // reached (255 and 13 lines at one unit a pixel).
    const float line = 20 * PixelRatioY();
    const float available = 300 - 5 - 4 * (line / 2);
    // The count of lines ending in a newline is the ceiling of available over line, so a partly
    // filled last row still counts.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), static_cast<long>(std::ceil(available / line)));
    EXPECT_EQ(text.substr(text.size() - 3), L"xm\n"); // the newest last
    EXPECT_EQ(console->GetPromptLabel().GetText(), L">");
    // ">" has its top edge 15 units above the console's bottom edge (the screen's centre).
    EXPECT_FLOAT_EQ(console->GetPromptLabel().GetTop(), 15);
    // -395 is the console's left edge, -400, plus 5 units.
    EXPECT_FLOAT_EQ(console->GetPromptLabel().GetLeft(), -395);
}

// Fixture that writes interface files to a scratch folder and loads them into an overlay.
class UIConsoleOverlayTest : public UIStandardConsoleTest {
protected:
    std::string Write(const std::string& text)
    {
        const std::string name = folder.Name() + "/console.interface";
        std::ofstream(name) << text;
        // The file is written with a forward slash, but its name comes back with a backslash, the
        // form the overlay is loaded with and the form its log lines quote.
        return folder.Name() + "\\console.interface";
    }
    // True when a line at level 1, the level the prefix test shows as Error, starts with the given
    // text.
    bool LoggedError(const std::string& start)
    {
        for (const auto& line : log.Lines())
            if (line.first == 1 && line.second.compare(0, start.size(), start) == 0)
                return true;
        return false;
    }

    test::ScratchFolder folder{"console_overlay"};
    zov::UIConsoleOverlay overlay;
};

TEST_F(UIConsoleOverlayTest, AMissingFileIsLoggedAndTheEngineGoesOnWithItsConsole)
{
    // The engine's console before the load, to check that a failed load leaves it in place.
    const boost::shared_ptr<zov::Console> before = zov::Engine::Instance()->GetConsole();
    EXPECT_TRUE(zov::Failed(overlay.Load("nowhere\\console.interface")));
    EXPECT_TRUE(LoggedError("Can't load the console interface \"nowhere\\console.interface\""));
    EXPECT_EQ(zov::Engine::Instance()->GetConsole(), before);
    EXPECT_FALSE(overlay.IsActive());
    // A failed load also leaves the overlay without an interface.
    EXPECT_EQ(overlay.GetInterface(), nullptr);
}

TEST_F(UIConsoleOverlayTest, AFileWithoutAConsoleIsLogged)
{
    // The control is named console but is a label, so the name alone does not make a console.
    const std::string name = Write("interface { width 800 height 600 control label { base.name console } }");
    EXPECT_TRUE(zov::Failed(overlay.Load(name)));
    EXPECT_TRUE(LoggedError("The console interface \"" + name + "\" has no console control"));
}

TEST_F(UIConsoleOverlayTest, ALoadedConsoleIsTheEnginesUntilAnotherOneIsSet)
{
    const boost::shared_ptr<zov::Console> before = zov::Engine::Instance()->GetConsole();
    const std::string name = Write("interface { width 800 height 600 control console { base.name console } }");
    // A successful load makes the overlay's console the engine's console.
    ASSERT_EQ(overlay.Load(name), zov::ZOV_OK);
    EXPECT_EQ(zov::Engine::Instance()->GetConsole(), overlay.GetConsole());
    ASSERT_TRUE(overlay.GetInterface());
    // The engine command toggles the loaded console, and the overlay's update slides it open.
    zov::Cmd::Instance()->Execute("console_toggle");
    overlay.Update(1000);
    EXPECT_TRUE(zov::Engine::Instance()->IsConsoleOpen());
    // Its own interface holds the keyboard.
    EXPECT_EQ(overlay.GetInterface()->GetFocus(), overlay.GetConsole()->GetPromptHandle());
    // Another console replaces it: it is then left alone.
    zov::Engine::Instance()->SetConsole(before);
    EXPECT_FALSE(overlay.IsActive());
    // Unloading an overlay that is no longer active must not take the console back from the one
    // set in its place.
    overlay.Unload();
    EXPECT_EQ(zov::Engine::Instance()->GetConsole(), before);
}

} // namespace
