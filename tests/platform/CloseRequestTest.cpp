// SIGTERM as a close request: handed once to the windows, pending until the
// main loop takes it, and ending the process when nothing takes it in time.
// Each case runs in a fresh process: the handler and the watchdog stay for
// the whole process.
#include "platform/host/CloseRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

const int kGraceMs = 200;

void NoteOverdue(const char* line)
{
    std::fprintf(stderr, "overdue: %s\n", line);
}

[[noreturn]] void WaitForEver()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(CloseRequest, ASigtermThatNothingTakesEndsTheProcessOnceTheGraceTimeHasPassed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto stuck = [] {
        plat::WatchCloseRequests(kGraceMs, &NoteOverdue);
        raise(SIGTERM); // not the default action: the process goes on
        std::fprintf(stderr, "pending %d\n", plat::IsCloseRequestPending());
        WaitForEver();
    };
    EXPECT_EXIT(stuck(), ::testing::ExitedWithCode(plat::kCloseOverdueExitCode),
                "pending 1\nThe game did not close within 200 ms of the close request: it ends now \\(exit code 143\\)\n"
                "overdue: The game did not close within 200 ms");
}

TEST(CloseRequest, ARequestTakenInTimeEndsNothingAndALaterOneIsWatchedAgain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto takenThenStuck = [] {
        plat::WatchCloseRequests(kGraceMs, &NoteOverdue);
        raise(SIGTERM);
        // Handed to the windows once.
        const bool handed = plat::TakeCloseRequestForWindows() && !plat::TakeCloseRequestForWindows();
        plat::CloseRequestTaken();
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * kGraceMs));
        std::fprintf(stderr, "handed %d, pending %d after the grace time\n", handed, plat::IsCloseRequestPending());
        plat::RaiseCloseRequest(); // from another thread of the program, as SIGTERM does
        std::fprintf(stderr, "handed again %d\n", plat::TakeCloseRequestForWindows());
        WaitForEver();
    };
    EXPECT_EXIT(takenThenStuck(), ::testing::ExitedWithCode(plat::kCloseOverdueExitCode),
                "handed 1, pending 0 after the grace time\nhanded again 1\nThe game did not close");
}

TEST(CloseRequest, AShutDownThatOutlastsTheGraceTimeEndsTheProcessWithOrWithoutARequest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto stuckShutdown = [] {
        plat::WatchCloseRequests(kGraceMs, &NoteOverdue);
        raise(SIGTERM);
        plat::CloseRequestTaken();
        plat::WatchShutdown(kGraceMs);
        std::fprintf(stderr, "pending %d\n", plat::IsCloseRequestPending());
        WaitForEver();
    };
    EXPECT_EXIT(stuckShutdown(), ::testing::ExitedWithCode(plat::kCloseOverdueExitCode),
                "pending 0\nThe game did not end within 200 ms of its shut-down's start: it ends now");
    // The player's own close (no request) is watched the same way.
    auto plainShutdown = [] {
        plat::WatchCloseRequests(kGraceMs, &NoteOverdue);
        plat::WatchShutdown(kGraceMs);
        WaitForEver();
    };
    EXPECT_EXIT(plainShutdown(), ::testing::ExitedWithCode(plat::kCloseOverdueExitCode),
                "overdue: The game did not end within 200 ms");
}

} // namespace
