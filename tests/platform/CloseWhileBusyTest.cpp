// A window thread held up from its message pump (a script that never
// returns) still hears the window system: the script check's look turns a
// window that is gone into a close request, and only there.
#include "platform/host/CloseRequest.h"
#include "platform/host/Platform.h"
#include "platform/win32/detail/DisplayErrors.h"
#include "platform/win32/detail/WindowSystem.h"

#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const unsigned long kNativeWindow = 0x400009;

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void HoldUpFromThePump()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(plat::kBusyLookMilliseconds + 20));
}

TEST(CloseWhileBusy, AWindowGoneBecomesACloseRequestOnlyOnTheWindowThreadHeldUpFromItsPump)
{
    test::ScopedWindowBackend backend{plat::WindowBackend::Null};
    plat::ResetMessageQueue();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "CloseWhileBusy";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "CloseWhileBusy", "c", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    window->nativeId = kNativeWindow;
    int asked = 0;
    bool exists = true;
    plat::detail::SetNativeWindowCheck([&](unsigned long id) {
        ++asked;
        return id != kNativeWindow || exists;
    });
    MSG m;
    (void)PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE); // this thread pumps: the window thread

    HoldUpFromThePump();
    std::thread other([] { plat::LookForCloseWhileBusy(); });
    other.join();
    EXPECT_EQ(asked, 0) << "another thread looks at nothing";

    plat::LookForCloseWhileBusy();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(plat::IsCloseRequestPending()) << "the window is still there";

    exists = false;
    HoldUpFromThePump();
    plat::LookForCloseWhileBusy();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(plat::IsCloseRequestPending());
    plat::LookForCloseWhileBusy();
    EXPECT_EQ(asked, 2) << "a request already pending asks nothing more";

    plat::CloseRequestTaken();
    DestroyWindow(window);
    plat::detail::SetNativeWindowCheck(nullptr);
    plat::ResetMessageQueue();
}

} // namespace
