/*
 * Reads a std::thread's CPU-time clock through pthread_getcpuclockid and returns the whole
 * milliseconds used, or -1 if either call fails.
 */
#include "platform/host/ThreadTime.h"

#include <ctime>

#include <pthread.h>

namespace plat {

long long ThreadProcessorMilliseconds(std::thread& thread)
{
    clockid_t clock;
    timespec used;
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    return static_cast<long long>(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

} // namespace plat
