// The processor time a thread has used: how much it has worked, which a busy
// machine does not stretch as it stretches the time on the clock.
#pragma once

#include <thread>

namespace plat {

// Milliseconds of processor time the thread has used so far; -1 when the
// host cannot tell.
long long ThreadProcessorMilliseconds(std::thread& thread);

} // namespace plat
