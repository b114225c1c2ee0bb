#pragma once

#include "engine/core/Cache.h"
#include "engine/core/ScriptResource.h"
#include "engine/media/SampleWaveFile.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {

// A sound effect: up to eight wave files, one of which plays, with the
// volume and 3D distances it plays with. Script:
//   sample { volume 0.8 min_distance 1 max_distance 10 wave a.wav wave b.wav }
class Sample : public ScriptResource {
public:
    static constexpr int kMaxWaves = 8;
    // Play flags: any bit of the low byte picks a random wave.
    static const uint32_t kRandomWave = 0xFF;
    static const uint32_t kLoop = 0x100;
    static const uint32_t k3D = 0x200;

    Sample();

    // A reload starts afresh.
    Result OnParseBegin() override;
    // A volume that is not a number is refused with a warning.
    Result OnParseEnd() override;

    // Plays one wave; the channel (also when it failed to start), 0 when
    // there is no wave.
    DWORD Play(const uint32_t& flags) const;

    float GetMinDistance() const { return mMinDistance; }
    float GetMaxDistance() const { return mMaxDistance; }
    float GetVolume() const { return mVolume; }
    int32_t GetWaveCount() const { return mWaveCount; }
    const boost::shared_ptr<SampleWaveFile>& GetWave(int index) const { return mWaves[index]; }

private:
    long AddWave(unsigned int& pos, const std::string& text);

    float mMinDistance;
    float mMaxDistance;
    float mVolume;
    boost::shared_ptr<SampleWaveFile> mWaves[kMaxWaves];
    int32_t mWaveCount;
};

extern Cache<Sample> g_sampleCache;

} // namespace zov
