#pragma once

#include <cstdint>

namespace zov {

// Frame timer in ticks of 1/10000 second, on the performance counter.
// The fields are public: the game reads delta and total and moves the
// start counter forward at the end of its start-up.
class Timer {
public:
    static constexpr int64_t kTicksPerSecond = 10000;

    Timer();
    void Update();

    int64_t mLastCounter;
    int32_t mDelta;
    int32_t mTotal;
    int64_t mFrequency;
    int64_t mStartCounter;
};

} // namespace zov
