// The fast reading of the performance counter runs at the counter's rate
// and follows its hook, so the profiler's numbers keep their meaning.
#include "platform/host/Platform.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

int64_t Counter()
{
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return v.QuadPart;
}

// Whichever reading brackets the other measures the longer time: the bounds
// hold however the thread is held up between the readings.
TEST(FastPerformanceCounter, CountsAtThePerformanceCountersRate)
{
    const auto sleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    int64_t q0 = Counter(), f0 = plat::ReadFastPerformanceCounter();
    sleep();
    int64_t f1 = plat::ReadFastPerformanceCounter(), q1 = Counter();
    EXPECT_LE(f1 - f0, (q1 - q0) * 101 / 100 + 10) << "the fast counter runs fast";
    f0 = plat::ReadFastPerformanceCounter();
    q0 = Counter();
    sleep();
    q1 = Counter();
    f1 = plat::ReadFastPerformanceCounter();
    EXPECT_GE(f1 - f0, (q1 - q0) * 99 / 100 - 10) << "the fast counter runs slow";
    EXPECT_GE(q1 - q0, 30 * 10000) << "30 ms at 10 MHz";
}

TEST(FastPerformanceCounter, FollowsTheCounterHook)
{
    plat::SetPerformanceCounterHook([] { return int64_t(4242); });
    EXPECT_EQ(plat::ReadFastPerformanceCounter(), 4242);
    plat::SetPerformanceCounterHook(nullptr);
    EXPECT_NE(plat::ReadFastPerformanceCounter(), 4242);
}

} // namespace
