/*
 * Checks how a display error noted through NoteDisplayError reaches the engine. At the next
 * PeekMessageA it is dispatched as WM_DISPLAYERROR to the test window with a readable description.
 * When the installed native window check reports that window gone, the window is also destroyed
 * and a quit message is posted. The fixture creates one window on the null backend whose procedure
 * logs WM_DISPLAYERROR and WM_DESTROY into a global list, and each case installs a window check
 * that records every id it is asked about. The message queue and the window check are reset around
 * each case, so no error or callback crosses into another test.
 */
#include "platform/host/Platform.h"
#include "platform/win32/detail/DisplayErrors.h"
#include "platform/win32/detail/WindowSystem.h"

#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The native id given to the test window; errors naming it concern our window, any other id does
// not.
const unsigned long kDisplayErrorWindow = 0x400007;
// X protocol error codes; the description shows them by name, e.g. 9 becomes "BadDrawable", while
// an unnamed code such as 170 is shown as "error 170".
const int kXBadWindow = 3, kXBadMatch = 8, kXBadDrawable = 9;

struct DisplayErrorMessage {
    UINT message;
    WPARAM wParam;
    std::string text;
};
// Filled by the window procedure in arrival order and cleared in SetUp.
std::vector<DisplayErrorMessage> gDisplayErrorMessages;

// As the engine's procedure: a destroyed window posts the quit message.
LRESULT RecordDisplayErrors(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DISPLAYERROR)
        gDisplayErrorMessages.push_back({message, wParam, reinterpret_cast<const char*>(lParam)});
    if (message == WM_DESTROY) {
        gDisplayErrorMessages.push_back({message, 0, ""});
        // This quit message is what PeekMessageA hands back in the lost cases.
        PostQuitMessage(0);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct ErrorCase {
    const char* name;
    unsigned long resource;
    int code;
    bool windowExists; // what the window system answers when asked
    // Whether the window counts as lost: a nonzero wParam on the report, then WM_DESTROY and
    // WM_QUIT.
    bool lost;
    const char* described;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayErrors : public testing::TestWithParam<ErrorCase> {
protected:
    void SetUp() override
    {
        // Drops messages left by earlier tests, so the peeks below see only what this case
        // produces.
        plat::ResetMessageQueue();
        gDisplayErrorMessages.clear();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordDisplayErrors;
        wc.lpszClassName = "DisplayErrors";
        RegisterClassA(&wc);
        mWindow = CreateWindowExA(0, "DisplayErrors", "d", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mWindow, nullptr);
        // Gives the window the id the error cases name, linking a noted error to it.
        mWindow->nativeId = kDisplayErrorWindow;
    }
    void TearDown() override
    {
        DestroyWindow(mWindow);
        // The check installed by a test captures that test's locals by reference; removing it
        // keeps later code from calling into them after they are gone.
        plat::detail::SetNativeWindowCheck(nullptr);
        plat::ResetMessageQueue();
    }

    test::ScopedWindowBackend mBackend{plat::WindowBackend::Null};
    HWND mWindow = nullptr;
};

// What the error callback noted becomes, at the next message pump, a report
// to the window, and the window's destruction (then the quit message) only
// when the error names it and the window system no longer has it.
TEST_P(DisplayErrors, NotedErrorIsReportedAndEndsTheWindowOnlyWhenItIsGone)
{
    const ErrorCase& c = GetParam();
    std::vector<unsigned long> asked;
    plat::detail::SetNativeWindowCheck([&](unsigned long id) {
        asked.push_back(id);
        return c.windowExists;
    });
    plat::detail::DisplayError error;
    error.resource = c.resource;
    error.code = c.code;
    // Request and serial appear in the description as "(request 72.0, serial 5120)".
    error.request = 72;
    error.serial = 5120;
    plat::detail::NoteDisplayError(error);

    MSG m;
    // A single pump: the report reaches the procedure during the call rather than being returned,
    // so taken is true only when the quit message was posted.
    const bool taken = PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) != FALSE;
    ASSERT_FALSE(gDisplayErrorMessages.empty());
    EXPECT_EQ(gDisplayErrorMessages[0].message, static_cast<UINT>(WM_DISPLAYERROR));
    EXPECT_EQ(gDisplayErrorMessages[0].wParam != 0, c.lost);
    EXPECT_EQ(gDisplayErrorMessages[0].text, c.described);
    if (c.lost) {
        ASSERT_EQ(gDisplayErrorMessages.size(), 2u);
        EXPECT_EQ(gDisplayErrorMessages[1].message, static_cast<UINT>(WM_DESTROY));
        EXPECT_FALSE(IsWindow(mWindow));
        ASSERT_TRUE(taken);
        EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    } else {
        EXPECT_EQ(gDisplayErrorMessages.size(), 1u);
        EXPECT_TRUE(IsWindow(mWindow));
        EXPECT_FALSE(taken);
    }
    // The window system is asked only about a window of ours.
    EXPECT_EQ(asked, c.resource == kDisplayErrorWindow ? std::vector<unsigned long>{kDisplayErrorWindow} : std::vector<unsigned long>{});
    // The first pump consumes the noted error, so a second finds nothing.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "an error is served once";
}

// The last case is neither lost nor checked: its resource is not our window, so its windowExists
// of false is never consulted, and its code 170 has no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayErrors,
    testing::Values(
        ErrorCase{"SwapIntoDestroyedWindow", kDisplayErrorWindow, kXBadDrawable, false, true,
                  "BadDrawable (request 72.0, serial 5120) on 0x400007"},
        ErrorCase{"WindowRequestAfterDestruction", kDisplayErrorWindow, kXBadWindow, false, true,
                  "BadWindow (request 72.0, serial 5120) on 0x400007"},
        ErrorCase{"MismatchOnAWindowThatStillExists", kDisplayErrorWindow, kXBadMatch, true, false,
                  "BadMatch (request 72.0, serial 5120) on 0x400007"},
        ErrorCase{"ExtensionErrorOnAnotherObject", 0x400123, 170, false, false,
                  "error 170 (request 72.0, serial 5120) on 0x400123"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

} // namespace
