/*
 * Keeps a wave in the sound layer as a sample and frees it on destruction. LoadFromMemory first
 * asks for a 3D software sample muted at its maximum distance, then for a plain software sample if
 * that is refused; no handle means failure.
 */
#include "engine/media/SampleWaveFile.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"

namespace zov {

Cache<SampleWaveFile> g_sampleWaveCache;

namespace {

const DWORD kMaxPlaybacks = 65535;

} // namespace

SampleWaveFile::SampleWaveFile() : Resource("Sample Wave")
{
}

SampleWaveFile::~SampleWaveFile()
{
    if (mHandle)
        BASS_SampleFree(mHandle);
}

Result SampleWaveFile::LoadFromMemory(const void* data, uint32_t size)
{
    if (snd_on->GetInt() == 0)
        return ZOV_OK;
    mHandle = BASS_SampleLoad(TRUE, data, 0, size, kMaxPlaybacks,
                              BASS_SAMPLE_3D | BASS_SAMPLE_SOFTWARE | BASS_SAMPLE_MUTEMAX);
    if (!mHandle)
        mHandle = BASS_SampleLoad(TRUE, data, 0, size, kMaxPlaybacks, BASS_SAMPLE_SOFTWARE);
    return mHandle ? 0 : ZOV_E_DEVICE;
}

} // namespace zov
