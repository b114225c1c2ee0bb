/*
 * Checks that one instance of the game holds a lock in a folder while later ones learn they are
 * not the holder and can ask it to bring its window back. A claim answers Holder, Other or
 * Unavailable; the lock goes with the holder's destruction. A restore request reaches the holder
 * through a socket file in the folder and turns into a WM_INSTANCERESTORE message handled when the
 * window thread takes messages. Each test gets a fresh folder, an emptied queue and the Null
 * window backend.
 */
#include "platform/host/SingleInstance.h"
#include "platform/host/Platform.h"

#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A private folder for the lock and the socket (socket paths are short, so
// under the system's temporary folder).
class LockFolder {
public:
    LockFolder()
    {
        // mkdtemp fills in the Xs in place; on failure the path is left empty.
        char pattern[] = "/tmp/zov_instance_XXXXXX";
        mPath = mkdtemp(pattern) ? pattern : "";
    }
    ~LockFolder() { std::filesystem::remove_all(mPath); }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

struct RestoreLog {
    static std::vector<UINT>& Messages()
    {
        // A function-local static, since the window procedure is a plain function with no object
        // to record into.
        static std::vector<UINT> messages;
        return messages;
    }
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Messages().push_back(message);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
};

class SingleInstanceTest : public testing::Test {
protected:
    // Emptied before and after, so no message crosses between tests.
    void SetUp() override { plat::ResetMessageQueue(); }
    void TearDown() override { plat::ResetMessageQueue(); }
    test::ScopedWindowBackend mBackend{plat::WindowBackend::Null};
    LockFolder mFolder;
};

TEST_F(SingleInstanceTest, SecondClaimFindsTheHolderAndItsWindowIsRestoredOnTheWindowThread)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &RestoreLog::Proc;
    wc.lpszClassName = "InstanceTestClass";
    RegisterClassA(&wc);
    // Made minimized, so the restore shows as the minimize bit cleared and the window made
    // visible.
    HWND w = CreateWindowExA(0, "InstanceTestClass", "t", WS_MINIMIZE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);

    plat::SingleInstance first;
    ASSERT_EQ(first.Claim(mFolder.Path(), "game", "InstanceTestClass"), plat::SingleInstance::Holder);
    plat::SingleInstance second;
    ASSERT_EQ(second.Claim(mFolder.Path(), "game", "InstanceTestClass"), plat::SingleInstance::Other);
    // The request is sent and answered here, but the window sees nothing of it until the loop
    // below.
    EXPECT_TRUE(second.AskHolderToRestore(2000));

    // Nothing reaches the window until its thread takes messages.
    RestoreLog::Messages().clear();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(std::count(RestoreLog::Messages().begin(), RestoreLog::Messages().end(),
                         static_cast<UINT>(WM_INSTANCERESTORE)),
              1);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_MINIMIZE);

    // A second round of taking messages must bring no repeat of the restore.
    RestoreLog::Messages().clear();
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(RestoreLog::Messages().empty()); // one request, one restore
    DestroyWindow(w);
    // Unregistered so the class name is free again.
    UnregisterClassA("InstanceTestClass", nullptr);
}

TEST_F(SingleInstanceTest, ReleasedLockIsTakenByTheNextClaim)
{
    {
        // The holder is destroyed at the end of this block, which lets go of the lock.
        plat::SingleInstance first;
        ASSERT_EQ(first.Claim(mFolder.Path(), "game", "c"), plat::SingleInstance::Holder);
    }
    plat::SingleInstance next;
    EXPECT_EQ(next.Claim(mFolder.Path(), "game", "c"), plat::SingleInstance::Holder);
}

TEST_F(SingleInstanceTest, StaleSocketOfAGoneHolderIsReplaced)
{
    // What a killed holder leaves: the socket file, with nobody listening.
    std::ofstream(mFolder.Path() + "/game.socket") << "stale";
    plat::SingleInstance holder;
    ASSERT_EQ(holder.Claim(mFolder.Path(), "game", "c"), plat::SingleInstance::Holder);
    plat::SingleInstance other;
    ASSERT_EQ(other.Claim(mFolder.Path(), "game", "c"), plat::SingleInstance::Other);
    EXPECT_TRUE(other.AskHolderToRestore(2000));
    // The holder replaced the stale file with a socket it listens on, so the request reached it.
    EXPECT_EQ(holder.TakeRestoreRequests(), 1);
}

TEST_F(SingleInstanceTest, HolderThatDoesNotAnswerLetsTheOtherStartGoInTime)
{
    plat::SingleInstance holder;
    ASSERT_EQ(holder.Claim(mFolder.Path(), "game", "c"), plat::SingleInstance::Holder);
    // The lock stays held, but the socket path is gone, so a request finds no one.
    std::filesystem::remove(mFolder.Path() + "/game.socket"); // unreachable from now on
    plat::SingleInstance other;
    ASSERT_EQ(other.Claim(mFolder.Path(), "game", "c"), plat::SingleInstance::Other);
    // The request gives up within the 200 bound instead of waiting on a holder that cannot be
    // reached.
    EXPECT_FALSE(other.AskHolderToRestore(200));
}

TEST_F(SingleInstanceTest, FolderThatCannotHoldALockIsReported)
{
    plat::SingleInstance instance;
    // A folder that does not exist cannot hold the lock file, which is reported rather than taken
    // as holding.
    EXPECT_EQ(instance.Claim(mFolder.Path() + "/missing", "game", "c"), plat::SingleInstance::Unavailable);
}

} // namespace
