#include "platform/host/Platform.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<uint32_t> gSeed{1};
}

int rand()
{
    uint32_t seed = gSeed.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = seed * 214013u + 2531011u;
    } while (!gSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void srand(unsigned seed)
{
    gSeed.store(seed, std::memory_order_relaxed);
}

} // namespace plat
