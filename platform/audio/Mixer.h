// The mixer behind the sound face: the tables of samples and channels, the
// global volumes, and Render, which the output (or a test) calls for the
// next frames. Every call takes the one lock; Render holds it while it mixes
// one block, so API calls from the main and the loading thread wait at most
// that long. Results are BASS_ERROR_* codes (BASS_OK on success).
#pragma once

#include "platform/audio/Decoder.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/MixChannel.h"
#include "platform/audio/SampleData.h"
#include "platform/bass/Bass.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {
namespace audio {

class Mixer {
public:
    static const uint32_t kRate = MixChannel::kOutputRate;

    Mixer();

    // A handle no sound has had before, in this process.
    static uint32_t NewHandle();

    int AddSample(std::shared_ptr<const SampleData> data, uint32_t max, uint32_t flags, uint32_t* handle);
    int FreeSample(uint32_t handle);
    int NewSampleChannel(uint32_t sample, uint32_t* channel);
    int AddStream(std::unique_ptr<Decoder> decoder, uint32_t flags, uint32_t* handle);
    int FreeStream(uint32_t handle);
    // Frees every sample, stream and channel and lets the limiter go; the
    // global volumes stay.
    void Clear();

    int Play(uint32_t handle, bool restart);
    int Stop(uint32_t handle);
    int Pause(uint32_t handle);
    uint32_t IsActive(uint32_t handle);

    int GetInfo(uint32_t handle, BASS_CHANNELINFO* info);
    int SetFlags(uint32_t handle, uint32_t flags);
    int SetAttributes(uint32_t handle, int freq, int volume, int pan);
    int GetAttributes(uint32_t handle, DWORD* freq, DWORD* volume, int* pan);
    int SlideAttributes(uint32_t handle, int freq, int volume, int pan, uint32_t milliseconds);
    int IsSliding(uint32_t handle, bool* sliding);
    int Set3DAttributes(uint32_t handle, const MixChannel::Attributes3D& attributes);
    int Get3DAttributes(uint32_t handle, MixChannel::Attributes3D* attributes);

    // Positions in source frames; the format tells bytes from frames.
    int GetPosition(uint32_t handle, uint64_t* frame);
    int SetPosition(uint32_t handle, uint64_t frame);
    int GetLength(uint32_t handle, uint64_t* frames);
    int GetFormat(uint32_t handle, uint32_t* rate, uint32_t* channels);

    // BASS_CONFIG_GVOL_*, 0..100.
    bool SetGlobalVolume(uint32_t option, uint32_t value);
    bool GetGlobalVolume(uint32_t option, uint32_t* value);

    // Overwrites out with the next frames (stereo, kRate). The channels add
    // up without a bound; the limiter then brings the sum inside -1..1.
    void Render(float* out, uint32_t frames);
    size_t GetChannelCount();

private:
    struct Sample {
        std::shared_ptr<const SampleData> data;
        uint32_t max;
        uint32_t flags;
        std::vector<uint32_t> channels;
    };

    MixChannel* Find(uint32_t handle);
    // Runs action(MixChannel&) under the lock on the handle's channel.
    template <class Action>
    int WithChannel(uint32_t handle, Action action);
    void RemoveChannel(uint32_t handle);

    std::mutex mMutex;
    std::map<uint32_t, Sample> mSamples;
    std::map<uint32_t, std::unique_ptr<MixChannel>> mChannels;
    uint32_t mVolumeSample = 100;
    uint32_t mVolumeStream = 100;
    uint32_t mVolumeMusic = 100;
    std::vector<uint32_t> mFinished;
    Limiter mLimiter;
};

} // namespace audio
} // namespace plat
