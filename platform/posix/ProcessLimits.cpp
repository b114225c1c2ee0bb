#include "platform/host/ProcessLimits.h"

#include <csignal>

namespace plat {

void FailWritesPastFileSizeLimit()
{
    // Ignored, the signal leaves write() to fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace plat
