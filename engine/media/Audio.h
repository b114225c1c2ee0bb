#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

#include "platform/bass/Bass.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>

namespace zov {

class Sample;

// The sound device and the small channel operations the game uses. Volumes
// are floats with 1.0 full, passed to the sound layer x100 truncated; times
// are ticks, passed as milliseconds (ticks / 10).
class Audio : public Singleton<Audio> {
public:
    Audio();
    ~Audio() override;

    // Starts the device named by snd_on, with 3D when it can; ZOV_E_DEVICE
    // when it cannot start at all.
    [[nodiscard]] Result Init();
    // The polled 3D update: pending 3D changes are applied once every
    // snd_poll ticks.
    void Update(uint32_t dt);

    // Stores the volumes in snd_vol_sample, snd_vol_stream and snd_vol_music
    // and applies them; the result of the last volume setting.
    BOOL SetVolumes(const float& sample, const float& stream, const float& music);

    // A negative volume leaves the channel's volume as it is; frequency -1
    // and pan -101 leave theirs.
    BOOL SetChannelAttributes(const DWORD& channel, const int& frequency, const float& volume, const int& pan);
    BOOL SlideChannelAttributes(const DWORD& channel, const int& frequency, const float& volume, const int& pan,
                                const uint32_t& time);
    BOOL StopChannel(const DWORD& channel);

    // The channel that plays, 0 when sound is off, the sample is missing or
    // has no wave.
    DWORD PlaySample(const boost::shared_ptr<const Sample>& sample, const uint32_t& flags);

    // Asks the next poll to apply 3D (a sample started playing).
    void Set3DChanged() { m3DChanged = true; }
    bool Is3DChanged() const { return m3DChanged; }
    uint32_t GetPollTimer() const { return mPollTimer; }

    // The sound layer's volume for a float one: x100 truncated (clamped to
    // the integer range), -1 when negative or not a number.
    static int ToLayerVolume(const float& volume);

private:
    uint32_t mPollTimer;
    // Set by the loading or main thread when a sample plays, read by the poll.
    std::atomic<bool> m3DChanged;
};

} // namespace zov
