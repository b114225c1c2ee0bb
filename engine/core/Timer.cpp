/*
 * Turns performance-counter readings into 1/10000 s ticks: each Update measures time since the
 * previous Update and since the start reading.
 */
#include "engine/core/Timer.h"

#include "platform/win32/Win32.h"

namespace zov {

Timer::Timer() : mLastCounter(0), mDelta(0), mTotal(0), mFrequency(1), mStartCounter(0)
{
    LARGE_INTEGER v;
    QueryPerformanceFrequency(&v);
    mFrequency = v.QuadPart > 0 ? v.QuadPart : 1;
    QueryPerformanceCounter(&v);
    mStartCounter = v.QuadPart;
}

void Timer::Update()
{
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    const int64_t now = v.QuadPart;
    // 3,000,000 counts at a rate of 10,000,000 per second give 3000 ticks, 0.3 s.
    mDelta = static_cast<int32_t>((now - mLastCounter) * kTicksPerSecond / mFrequency);
    mTotal = static_cast<int32_t>((now - mStartCounter) * kTicksPerSecond / mFrequency);
    if (mDelta < 0)
        mDelta = 0;
    mLastCounter = now;
}

} // namespace zov
