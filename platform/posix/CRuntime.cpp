#include "platform/host/Platform.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <locale.h>

namespace plat {

namespace detail {
std::atomic<uint32_t> gRandSeed{1};
std::atomic<bool> gRandHooked{false};
} // namespace detail

namespace {
// Set and cleared by tests on the main thread only.
std::function<int()> gRandHook;
} // namespace

int detail::RandFromHook()
{
    return gRandHook();
}

void srand(unsigned seed)
{
    detail::gRandSeed.store(seed, std::memory_order_relaxed);
}

unsigned GetRandSeed()
{
    return detail::gRandSeed.load(std::memory_order_relaxed);
}

void SetRandHook(std::function<int()> hook)
{
    detail::gRandHooked.store(false, std::memory_order_release);
    gRandHook = std::move(hook);
    if (gRandHook)
        detail::gRandHooked.store(true, std::memory_order_release);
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
