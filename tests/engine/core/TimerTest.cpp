#include "engine/core/Timer.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

namespace {

struct FakeCounter {
    int64_t now = 0;
    FakeCounter()
    {
        plat::SetPerformanceCounterHook([this] { return now; });
    }
    ~FakeCounter() { plat::SetPerformanceCounterHook(nullptr); }
};

// The counter runs at 10 MHz: 1000 counts are one tick.
TEST(Timer, DeltaAndTotalFollowTheCounter)
{
    FakeCounter c;
    c.now = 5000000;
    zov::Timer t;
    EXPECT_EQ(t.mDelta, 0);
    EXPECT_EQ(t.mTotal, 0);

    c.now += 2000000; // priming update: the delta is meaningless, the total is not
    t.Update();
    EXPECT_EQ(t.mTotal, 2000);

    struct Step {
        int64_t advance;
        int32_t delta;
        int32_t total;
    } steps[] = {
        {160000, 160, 2160}, // a 16 ms frame
        {999, 0, 2160},      // under one tick truncates
        {1, 0, 2161},        // each delta truncates alone; the total keeps the counts
        {-500000, 0, 1661},  // a counter that goes backwards gives delta 0, not negative
        {10000000, 10000, 11661},
    };
    for (const Step& s : steps) {
        c.now += s.advance;
        t.Update();
        EXPECT_EQ(t.mDelta, s.delta) << "advance " << s.advance;
        EXPECT_EQ(t.mTotal, s.total) << "advance " << s.advance;
        EXPECT_GE(t.mDelta, 0);
    }
}

TEST(Timer, FirstFrameAfterPrimingMeasuresFromThePriming)
{
    FakeCounter c;
    c.now = 123456789;
    zov::Timer t;
    t.Update(); // priming
    c.now += 330000;
    t.Update();
    EXPECT_EQ(t.mDelta, 330);
}

TEST(Timer, RealCounterIsMonotonic)
{
    zov::Timer t;
    t.Update();
    for (int i = 0; i < 1000; ++i) {
        int32_t before = t.mTotal;
        t.Update();
        EXPECT_GE(t.mDelta, 0);
        EXPECT_GE(t.mTotal, before);
    }
}

} // namespace
