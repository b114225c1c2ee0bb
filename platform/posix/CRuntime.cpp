#include "platform/host/Platform.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <locale.h>

namespace plat {

namespace {
std::atomic<uint32_t> gSeed{1};
// Set and cleared by tests on the main thread only.
std::function<int()> gRandHook;
std::atomic<bool> gHasRandHook{false};
} // namespace

int rand()
{
    if (gHasRandHook.load(std::memory_order_acquire))
        return gRandHook();
    // A plain load and store, no locked exchange: particles draw thousands
    // of numbers a frame, and two threads drawing at the same moment may at
    // worst get the same number, as from any unsynchronised C runtime.
    const uint32_t next = gSeed.load(std::memory_order_relaxed) * 214013u + 2531011u;
    gSeed.store(next, std::memory_order_relaxed);
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void srand(unsigned seed)
{
    gSeed.store(seed, std::memory_order_relaxed);
}

unsigned GetRandSeed()
{
    return gSeed.load(std::memory_order_relaxed);
}

void SetRandHook(std::function<int()> hook)
{
    gHasRandHook.store(false, std::memory_order_release);
    gRandHook = std::move(hook);
    if (gRandHook)
        gHasRandHook.store(true, std::memory_order_release);
}

double StrToDoubleC(const char* text, const char** end)
{
    // One "C" locale object for the whole run; strtod_l never reads the global locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char* stop = nullptr;
    const double value = c ? strtod_l(text, &stop, c) : std::strtod(text, &stop);
    if (end)
        *end = stop;
    return value;
}

} // namespace plat
