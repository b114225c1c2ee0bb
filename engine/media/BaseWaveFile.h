#pragma once

#include "platform/bass/Bass.h"

namespace zov {

// The sound layer's handle of a wave file: a sample for the waves of
// samples, a stream (which is also its channel) for music. 0 while nothing
// is loaded.
class BaseWaveFile {
public:
    BaseWaveFile() : mHandle(0) {}
    virtual ~BaseWaveFile() {}

    DWORD GetHandle() const { return mHandle; }

protected:
    DWORD mHandle;
};

} // namespace zov
