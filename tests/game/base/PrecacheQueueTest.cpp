#include "game/base/PrecacheQueue.h"

#include "support/FileTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Enough appended from inside a running task that the list's storage moves
// several times while that task runs.
const int kAppended = 300;

TEST(PrecacheQueue, TasksAppendedWhileATaskRunsEachRunOnceInOrder)
{
    test::LogCapture log;
    PrecacheQueue queue;
    std::vector<int> ran;
    queue.Append([&] {
        ran.push_back(0);
        for (int i = 1; i <= kAppended; ++i)
            queue.Append([&ran, i] { ran.push_back(i); });
        ran.push_back(-1); // the first task's own work goes on after its appends
    });
    queue.Loop();

    std::vector<int> expected{0, -1};
    for (int i = 1; i <= kAppended; ++i)
        expected.push_back(i);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(queue.GetDone(), kAppended + 1u);
    EXPECT_EQ(queue.GetCount(), kAppended + 1u);
    EXPECT_TRUE(queue.HasEnded());
}

TEST(PrecacheQueue, StopAskedDuringTheSecondTaskLetsItFinishAndStartsNoOther)
{
    test::LogCapture log;
    PrecacheQueue queue;
    std::vector<std::string> ran;
    queue.Append([&] { ran.push_back("first"); });
    queue.Append([&] {
        queue.Stop();
        ran.push_back("second, to its end");
    });
    queue.Append([&] { ran.push_back("third"); });
    queue.Loop();

    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second, to its end"}));
    EXPECT_EQ(queue.GetDone(), 2u);
    EXPECT_EQ(queue.GetCount(), 3u);
    EXPECT_TRUE(queue.HasEnded());
}

TEST(PrecacheQueue, ProgressIsFullUntilTheFirstTaskHasAppendedThenDoneOverCount)
{
    test::LogCapture log;
    PrecacheQueue queue;
    std::vector<float> seen;
    queue.Append([&] {
        seen.push_back(queue.GetProgress());
        for (int i = 0; i < 3; ++i)
            queue.Append([&] { seen.push_back(queue.GetProgress()); });
        seen.push_back(queue.GetProgress());
    });
    EXPECT_FLOAT_EQ(queue.GetProgress(), 1.0f);
    queue.Loop();
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(queue.GetProgress(), 1.0f);
}

TEST(PrecacheQueue, LogsTheStartAndTheEndOfPrecachingOnce)
{
    test::LogCapture log;
    PrecacheQueue queue;
    for (int i = 0; i < 3; ++i)
        queue.Append([] {});
    queue.Loop();
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        lines.push_back(line.second);
    EXPECT_EQ(lines, (std::vector<std::string>{"", "Precaching resources:....", "Resources have been precached.", ""}));
}

// The main thread reads the counts and clears the list only once the loading
// thread has ended; run under ThreadSanitizer this is the sharing itself.
TEST(PrecacheQueue, ListIsClearedOnlyOnceItsThreadHasEnded)
{
    test::LogCapture log;
    PrecacheQueue queue;
    std::atomic<bool> release(false);
    queue.Append([&] {
        for (int i = 0; i < 50; ++i)
            queue.Append([] { std::this_thread::yield(); });
        while (!release)
            std::this_thread::yield();
    });
    std::thread loading([&] { queue.Loop(); });
    while (queue.GetCount() < 51)
        std::this_thread::yield();
    EXPECT_FALSE(queue.Clear()) << "cleared while its thread runs";
    release = true;
    while (!queue.HasEnded()) {
        EXPECT_LE(queue.GetProgress(), 1.0f);
        std::this_thread::yield();
    }
    loading.join();
    EXPECT_EQ(queue.GetDone(), 51u);
    EXPECT_TRUE(queue.Clear());
    EXPECT_EQ(queue.GetCount(), 0u);
}

} // namespace

namespace {

// A close waits a bounded time for the loading thread: a task that runs on
// past the stop gives a wait that ends without the loop's end, and the end,
// once it comes, wakes a wait at once.
TEST(PrecacheQueue, WaitForEndGivesUpOnATaskThatRunsOnAndWakesWhenTheLoopEnds)
{
    test::LogCapture log;
    PrecacheQueue queue;
    std::atomic<bool> started{false}, release{false};
    queue.Append([&] {
        started = true;
        while (!release)
            std::this_thread::yield();
    });
    std::thread loading([&] { queue.Loop(); });
    while (!started)
        std::this_thread::yield();
    queue.Stop();
    EXPECT_FALSE(queue.WaitForEnd(50));
    release = true;
    EXPECT_TRUE(queue.WaitForEnd(60 * 1000));
    EXPECT_TRUE(queue.HasEnded());
    loading.join();
}

} // namespace
