/*
 * Reads a sample script block into up to eight shared waves plus a volume and 3D distances, and
 * plays one of those waves on a channel of the sound layer. OnParseBegin resets the fields, each
 * wave keyword loads through AddWave from the shared wave cache, and OnParseEnd checks the volume.
 * Play picks a wave, adds looping, 3D distances and volume to its channel, then starts it.
 */
#include "engine/media/Sample.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"
#include "engine/media/WaveKeyword.h"

#include "platform/host/Platform.h"

#include <boost/bind/bind.hpp>

#include <cmath>

namespace zov {

Cache<Sample> g_sampleCache;

Sample::Sample()
    : ScriptResource("Audio Sample"), mMinDistance(0.0f), mMaxDistance(0.0f), mVolume(1.0f), mWaveCount(0)
{
    using boost::placeholders::_1;
    using boost::placeholders::_2;
    RegisterBlockKeywords("sample");
    // The handlers are bound to the fields themselves, so parsing writes into this object
    // directly.
    RegisterKeyword("min_distance", boost::bind(&StringToFloat, boost::ref(mMinDistance), _1, _2));
    RegisterKeyword("max_distance", boost::bind(&StringToFloat, boost::ref(mMaxDistance), _1, _2));
    RegisterKeyword("volume", boost::bind(&StringToFloat, boost::ref(mVolume), _1, _2));
    RegisterKeyword("wave", boost::bind(&Sample::AddWave, this, _1, _2));
}

Result Sample::OnParseBegin()
{
    // These are the constructor's defaults, so a reloaded script that leaves out a keyword gets
    // the default, not the old value.
    mMinDistance = 0.0f;
    mMaxDistance = 0.0f;
    mVolume = 1.0f;
    for (int i = 0; i < kMaxWaves; ++i)
        mWaves[i].reset();
    mWaveCount = 0;
    return ZOV_OK;
}

Result Sample::OnParseEnd()
{
    // Only NaN is caught; an infinite volume passes.
    if (std::isnan(mVolume)) {
        LogWarning("%s: volume is not a number, using 1", mFileName.c_str());
        mVolume = 1.0f;
    }
    return ZOV_OK;
}

long Sample::AddWave(unsigned int& pos, const std::string& text)
{
    boost::shared_ptr<SampleWaveFile> wave;
    long r = ReadWaveKeyword(g_sampleWaveCache, "sample", pos, text, wave);
    if (Failed(r) || !wave)
        return r;
    // Waves past the eighth are dropped without a word.
    if (mWaveCount < kMaxWaves)
        mWaves[mWaveCount++] = wave;
    return ZOV_OK;
}

DWORD Sample::Play(const uint32_t& flags) const
{
    if (snd_debug_played->GetInt() != 0)
        LogInfo("[Sample::Play] %s 0x%X", mFileName.c_str(), flags);
    if (mWaveCount <= 0)
        return 0;
    // Any low-byte bit picks at random: with 3 waves and flags 0x01, plat::rand() % 3 gives 0 to
    // 2; with no such bit the first wave plays.
    const int index = (flags & kRandomWave) ? plat::rand() % mWaveCount : 0;
    const SampleWaveFile& wave = *mWaves[index];
    const DWORD channel = BASS_SampleGetChannel(wave.GetHandle(), FALSE);
    if (flags & kLoop) {
        BASS_CHANNELINFO info;
        // A channel that could not be made has no flags to read: nothing to write back.
        if (BASS_ChannelGetInfo(channel, &info))
            BASS_ChannelSetFlags(channel, info.flags | BASS_SAMPLE_LOOP);
    }
    if (flags & k3D)
        BASS_ChannelSet3DAttributes(channel, BASS_3DMODE_NORMAL, mMinDistance, mMaxDistance, 360, 360, -1);
    // -1 and -101 leave frequency and pan as they are; only the volume changes.
    BASS_ChannelSetAttributes(channel, -1, Audio::ToLayerVolume(mVolume), -101);
    BASS_Apply3D();
    if (!BASS_ChannelPlay(channel, TRUE))
        LogError("Can't play sample: %s", wave.GetFileName().c_str());
    Audio::Instance()->Set3DChanged();
    return channel;
}

} // namespace zov
