#pragma once

#include "engine/core/Cache.h"
#include "engine/core/Resource.h"
#include "engine/media/BaseWaveFile.h"

namespace zov {

// A wave file decoded into the sound layer's memory, shared by every sample
// that names it. With sound off (snd_on 0) it loads nothing and succeeds.
class SampleWaveFile : public BaseWaveFile, public Resource {
public:
    SampleWaveFile();
    ~SampleWaveFile() override;

    Result LoadFromMemory(const void* data, uint32_t size) override;
};

extern Cache<SampleWaveFile> g_sampleWaveCache;

} // namespace zov
