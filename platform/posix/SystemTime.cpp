#include "platform/host/Platform.h"

#include <atomic>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLAT_HAS_TSC 1
#endif
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace {
std::mutex gHookMutex;
std::function<int64_t()> gCounterHook;
std::atomic<bool> gHookSet{false}; // keeps the common path free of the lock

int64_t MonotonicNanoseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
} // namespace

// 10 MHz, so that (counter delta * 10000) stays exact and far from overflow.
static const int64_t kCounterFrequency = 10000000;

namespace {

// The time-stamp counter mapped onto the monotonic clock's 100 ns steps:
// counter = base + (ticks since origin) * scale / 2^32. Absolute readings are
// converted (not differences), so a section shorter than a step is counted
// as often as the clock would count it.
struct TickClock {
    bool usable = false;
    uint64_t origin = 0;
    int64_t base = 0;
    uint64_t scale = 0;

    TickClock()
    {
#ifdef PLAT_HAS_TSC
        unsigned a = 0, b = 0, c = 0, d = 0;
        // Invariant TSC: a constant rate in every power state.
        if (!__get_cpuid(0x80000007, &a, &b, &c, &d) || !(d & (1u << 8)))
            return;
        // Calibrated against the monotonic clock over 2 ms, once per process.
        uint64_t t0 = 0, t1 = 0;
        int64_t n0 = 0, n1 = 0;
        Reading(t0, n0);
        do
            Reading(t1, n1);
        while (n1 - n0 < 2000000);
        if (t1 <= t0)
            return;
        const long double ticksPerStep = static_cast<long double>(t1 - t0) * 100.0L / (n1 - n0);
        scale = static_cast<uint64_t>(4294967296.0L / ticksPerStep);
        origin = t1;
        base = n1 / 100;
        usable = scale > 0;
#endif
    }

#ifdef PLAT_HAS_TSC
    // The clock and the counter read together: the clock between two
    // counter readings, the closest of a few tries. A thread held up
    // between the two (a busy machine) would otherwise skew the rate by
    // the whole delay.
    static void Reading(uint64_t& ticks, int64_t& nanoseconds)
    {
        uint64_t best = ~uint64_t(0);
        for (int i = 0; i < 8; ++i) {
            const uint64_t before = __rdtsc();
            const int64_t n = MonotonicNanoseconds();
            const uint64_t after = __rdtsc();
            if (i == 0 || (after >= before && after - before < best)) {
                best = after - before;
                ticks = before + (after - before) / 2;
                nanoseconds = n;
            }
        }
    }
#endif

    int64_t Read() const
    {
#ifdef PLAT_HAS_TSC
        const unsigned __int128 ticks = __rdtsc() - origin;
        return base + static_cast<int64_t>((ticks * scale) >> 32);
#else
        return 0;
#endif
    }
};

} // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter)
{
    if (gHookSet.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(gHookMutex);
        if (gCounterHook) {
            counter->QuadPart = gCounterHook();
            return TRUE;
        }
    }
    counter->QuadPart = MonotonicNanoseconds() / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* st)
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t seconds = ts.tv_sec;
    tm local;
    localtime_r(&seconds, &local);
    st->wYear = static_cast<WORD>(local.tm_year + 1900);
    st->wMonth = static_cast<WORD>(local.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    st->wDay = static_cast<WORD>(local.tm_mday);
    st->wHour = static_cast<WORD>(local.tm_hour);
    st->wMinute = static_cast<WORD>(local.tm_min);
    st->wSecond = static_cast<WORD>(local.tm_sec);
    st->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(MonotonicNanoseconds() / 1000000);
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace plat {
int64_t ReadFastPerformanceCounter()
{
    if (gHookSet.load(std::memory_order_acquire)) {
        LARGE_INTEGER v;
        QueryPerformanceCounter(&v);
        return v.QuadPart;
    }
    static const TickClock clock;
    return clock.usable ? clock.Read() : MonotonicNanoseconds() / 100;
}

void SetPerformanceCounterHook(std::function<int64_t()> hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gCounterHook = std::move(hook);
    gHookSet.store(static_cast<bool>(gCounterHook), std::memory_order_release);
}
} // namespace plat
