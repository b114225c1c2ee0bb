// Effects added from a second thread (a cell dropped on the loading thread)
// while the frame's thread updates and draws: every one is placed, updated
// and drawn by the frame's thread only. Run under ThreadSanitizer too.
#include "game/effects/EffectsManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Lives three updates; counts its first update and its draws on the frame's thread.
class BriefEffect : public Effect {
public:
    BriefEffect(int& started, int& drawn) : mStarted(started), mDrawn(drawn) {}

    bool Update(uint32_t) override
    {
        if (mUpdates++ == 0)
            ++mStarted;
        return mUpdates >= 3;
    }
    void Render() override { ++mDrawn; }

private:
    int& mStarted;
    int& mDrawn;
    int mUpdates = 0;
};

TEST(EffectsManagerThreadTest, TenThousandEffectsAddedFromAnotherThreadAllRunOnTheFramesThread)
{
    const int kEffects = 10000;
    EffectsManager manager;
    int started = 0, drawn = 0;
    manager.Update(16); // this thread runs the frames from now on
    std::atomic<bool> done(false);
    std::thread loader([&] {
        for (int i = 0; i < kEffects; ++i) {
            manager.Add(boost::shared_ptr<Effect>(new BriefEffect(started, drawn)));
            if (i % 100 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    int frames = 0;
    while (!done || manager.GetCount() > 0 || started < kEffects) {
        manager.Update(16);
        manager.Render(false);
        manager.Render(true);
        ASSERT_LT(++frames, 10000000) << "the queued effects never all ran";
    }
    loader.join();
    EXPECT_EQ(started, kEffects);
    EXPECT_EQ(drawn, 2 * kEffects); // drawn after each of its first two updates
    EXPECT_EQ(manager.GetCount(), 0u);
}

} // namespace
