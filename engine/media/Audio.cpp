#include "engine/media/Audio.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/ProfileManager.h"
#include "engine/core/Var.h"
#include "engine/media/Sample.h"

#include "platform/bass/AudioBackend.h"
#include "platform/host/NumberCast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zov {

Audio::Audio() : mPollTimer(0), m3DChanged(false)
{
}

Audio::~Audio()
{
    BASS_Free();
}

int Audio::ToLayerVolume(const float& volume)
{
    // NaN leaves the volume as it is, like a negative one; the layer holds
    // at most 100. The product stays in float, as it always was: 0.7 is 70.
    if (std::isnan(volume) || volume < 0.0f)
        return -1;
    return plat::ClampToInt<int>(volume * 100.0f);
}

namespace {

// A global volume from the console or config.ini: NaN is refused with a
// warning (full volume), anything else is clamped to silent..full.
DWORD GlobalVolume(float volume, const char* name)
{
    if (std::isnan(volume)) {
        LogWarning("%s is not a number, using 1", name);
        return 100;
    }
    return static_cast<DWORD>(
        std::min(std::max(plat::ClampToInt<int>(volume * 100.0f), 0), 100));
}

} // namespace

Result Audio::Init()
{
    // A second Init (the retry with sound off) starts from a closed device.
    BASS_Free();
    const int device = snd_on->GetInt();
    HWND window = Engine::Instance()->GetWindow();
    if (!BASS_Init(device, 44100, BASS_DEVICE_3D, window, nullptr)) {
        LogError("Couldn't initialize sound device with 3d support!");
        if (!BASS_Init(device, 44100, 0, window, nullptr))
            return ZOV_E_DEVICE;
    }
    if (plat::audio::IsSilentFallback())
        LogWarning("No sound output could be opened (%s); sound plays silently.",
                   plat::audio::GetFallbackReason().c_str());
    else
        LogInfo("Sound output: %s", plat::audio::GetOutputName().c_str());
    BASS_Start();
    BASS_Set3DFactors(1.0f, 1.0f, 0.0f);
    BASS_Apply3D();
    BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, GlobalVolume(snd_vol_sample->GetFloat(), "snd_vol_sample"));
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, GlobalVolume(snd_vol_stream->GetFloat(), "snd_vol_stream"));
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, GlobalVolume(snd_vol_music->GetFloat(), "snd_vol_music"));
    return ZOV_OK;
}

void Audio::Update(uint32_t dt)
{
    ZOV_PROFILE("zov::Audio::Update", "Audio");
    mPollTimer += dt;
    if (mPollTimer > static_cast<uint32_t>(snd_poll->GetInt())) {
        mPollTimer = 0;
        if (m3DChanged.exchange(false))
            BASS_Apply3D();
    }
}

BOOL Audio::SetVolumes(const float& sample, const float& stream, const float& music)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", sample);
    snd_vol_sample->SetValue(text);
    std::snprintf(text, sizeof text, "%.2f", stream);
    snd_vol_stream->SetValue(text);
    std::snprintf(text, sizeof text, "%.2f", music);
    snd_vol_music->SetValue(text);
    // The products use the arguments, not the rounded texts.
    BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, GlobalVolume(sample, "snd_vol_sample"));
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, GlobalVolume(stream, "snd_vol_stream"));
    return BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, GlobalVolume(music, "snd_vol_music"));
}

BOOL Audio::SetChannelAttributes(const DWORD& channel, const int& frequency, const float& volume, const int& pan)
{
    return BASS_ChannelSetAttributes(channel, frequency, ToLayerVolume(volume), pan);
}

BOOL Audio::SlideChannelAttributes(const DWORD& channel, const int& frequency, const float& volume, const int& pan,
                                   const uint32_t& time)
{
    return BASS_ChannelSlideAttributes(channel, frequency, ToLayerVolume(volume), pan, time / 10);
}

BOOL Audio::StopChannel(const DWORD& channel)
{
    return BASS_ChannelStop(channel);
}

DWORD Audio::PlaySample(const boost::shared_ptr<const Sample>& sample, const uint32_t& flags)
{
    if (snd_on->GetInt() == 0 || !sample)
        return 0;
    return sample->Play(flags);
}

} // namespace zov
