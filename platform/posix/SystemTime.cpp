#include "platform/host/Platform.h"

#include <atomic>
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
void SetPerformanceCounterHook(std::function<int64_t()> hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gCounterHook = std::move(hook);
    gHookSet.store(static_cast<bool>(gCounterHook), std::memory_order_release);
}
} // namespace plat
