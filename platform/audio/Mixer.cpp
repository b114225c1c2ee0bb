/*
 * Owns every sample and channel by handle and mixes the channels into one stereo output. The calls
 * that reach channels or samples take mMutex, most of them through WithChannel, which returns
 * BASS_ERROR_HANDLE for an unknown handle. A sample keeps its shared data and a list of the
 * channels made from it, capped at its max; a stream channel owns its decoder. Render zeroes the
 * output, mixes each channel with the sample or stream global volume, removes sample channels that
 * ended, then runs the limiter over the sum. API calls and rendering share the same lock, so a
 * channel never changes in the middle of a block.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace plat {
namespace audio {

Mixer::Mixer() : mLimiter(kRate)
{
    // Sounds are played up to twice their rate (cascades glide up to near
    // that); their filters are ready before the first block.
    Resampler::PrepareUpTo(2 * kRate, kRate);
}

uint32_t Mixer::NewHandle()
{
    // Samples, sample channels and streams draw from this one counter, shared by every Mixer, so a
    // handle names one thing only; it starts at 1, so 0 is never handed out.
    static std::atomic<uint32_t> next(1);
    return next++;
}

// The lock, the handle's channel (BASS_ERROR_HANDLE without one), then the action's result.
template <class Action>
int Mixer::WithChannel(uint32_t handle, Action action)
{
    std::lock_guard<std::mutex> lock(mMutex);
    MixChannel* channel = Find(handle);
    if (!channel)
        return BASS_ERROR_HANDLE;
    // The action runs with the lock held; an action that erases its own channel must not touch it
    // afterwards.
    return action(*channel);
}

int Mixer::AddSample(std::shared_ptr<const SampleData> data, uint32_t max, uint32_t flags, uint32_t* handle)
{
    std::lock_guard<std::mutex> lock(mMutex);
    *handle = NewHandle();
    // A max of 0 is taken as 1, so every sample can have at least one channel.
    mSamples[*handle] = Sample{std::move(data), max ? max : 1, flags, {}};
    return BASS_OK;
}

int Mixer::FreeSample(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::map<uint32_t, Sample>::iterator it = mSamples.find(handle);
    if (it == mSamples.end())
        return BASS_ERROR_HANDLE;
    // Every channel made from the sample is erased with it, whether playing or not.
    for (uint32_t channel : it->second.channels)
        mChannels.erase(channel);
    mSamples.erase(it);
    return BASS_OK;
}

int Mixer::NewSampleChannel(uint32_t sample, uint32_t* channel)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::map<uint32_t, Sample>::iterator it = mSamples.find(sample);
    if (it == mSamples.end())
        return BASS_ERROR_HANDLE;
    // At the cap no channel is made; a slot comes free when one of the sample's channels stops and
    // RemoveChannel takes it off the list.
    if (it->second.channels.size() >= it->second.max)
        return BASS_ERROR_NOCHAN;
    *channel = NewHandle();
    // Only these flags pass from the sample to its channels.
    const uint32_t kept = BASS_SAMPLE_LOOP | BASS_SAMPLE_3D | BASS_SAMPLE_SOFTWARE | BASS_SAMPLE_MUTEMAX;
    // The channel shares the sample's data and remembers the sample, so RemoveChannel can find its
    // list.
    mChannels[*channel].reset(new MixChannel(it->second.data, sample, it->second.flags & kept));
    it->second.channels.push_back(*channel);
    return BASS_OK;
}

int Mixer::AddStream(std::unique_ptr<Decoder> decoder, uint32_t flags, uint32_t* handle)
{
    std::lock_guard<std::mutex> lock(mMutex);
    *handle = NewHandle();
    // A stream belongs to no sample list and takes its flags whole.
    mChannels[*handle].reset(new MixChannel(std::move(decoder), flags));
    return BASS_OK;
}

int Mixer::FreeStream(uint32_t handle)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        // A sample channel's handle is refused here, so only streams are freed this way.
        if (!channel.IsStream())
            return BASS_ERROR_HANDLE;
        // Erasing destroys the channel and its decoder; the reference is not used after this.
        mChannels.erase(handle);
        return BASS_OK;
    });
}

void Mixer::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Handles are not reused after this, so old ones stay unknown. The limiter goes back to full
    // gain, as for a new output.
    mChannels.clear();
    mSamples.clear();
    mLimiter.Reset();
}

MixChannel* Mixer::Find(uint32_t handle)
{
    // Callers hold mMutex; an unknown handle gives null.
    std::map<uint32_t, std::unique_ptr<MixChannel>>::iterator it = mChannels.find(handle);
    return it == mChannels.end() ? nullptr : it->second.get();
}

// A sample's channel is done once it stops: its handle is never used again.
void Mixer::RemoveChannel(uint32_t handle)
{
    MixChannel* channel = Find(handle);
    if (!channel)
        return;
    // A stream stays in mChannels after it stops or ends, so it can be played again until
    // FreeStream; a sample channel frees its slot in the sample's list and is gone.
    if (!channel->IsStream()) {
        std::map<uint32_t, Sample>::iterator sample = mSamples.find(channel->GetSampleHandle());
        if (sample != mSamples.end()) {
            std::vector<uint32_t>& list = sample->second.channels;
            list.erase(std::remove(list.begin(), list.end(), handle), list.end());
        }
        mChannels.erase(handle);
    }
}

int Mixer::Play(uint32_t handle, bool restart)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        channel.Play(restart);
        return BASS_OK;
    });
}

int Mixer::Stop(uint32_t handle)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        channel.Stop();
        // Stopping a sample channel also removes it, so its handle is unknown afterwards.
        RemoveChannel(handle);
        return BASS_OK;
    });
}

int Mixer::Pause(uint32_t handle)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        // A paused or stopped channel gives BASS_ERROR_NOPLAY.
        if (channel.GetState() != MixChannel::Playing)
            return BASS_ERROR_NOPLAY;
        channel.Pause();
        return BASS_OK;
    });
}

uint32_t Mixer::IsActive(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(mMutex);
    MixChannel* channel = Find(handle);
    // An unknown handle reads as stopped, so a sample channel removed at its end still reports
    // stopped.
    if (!channel)
        return BASS_ACTIVE_STOPPED;
    switch (channel->GetState()) {
    case MixChannel::Playing: return BASS_ACTIVE_PLAYING;
    case MixChannel::Paused: return BASS_ACTIVE_PAUSED;
    default: return BASS_ACTIVE_STOPPED;
    }
}

int Mixer::GetInfo(uint32_t handle, BASS_CHANNELINFO* info)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        // These are the source's format, not the frequency it is played at now.
        info->freq = channel.GetRate();
        info->chans = channel.GetChannels();
        info->flags = channel.GetFlags();
        info->ctype = channel.GetType();
        info->origres = channel.GetBits();
        return BASS_OK;
    });
}

int Mixer::SetFlags(uint32_t handle, uint32_t flags)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        // Only the loop flag changes; every other flag keeps its value.
        channel.SetFlags((channel.GetFlags() & ~BASS_SAMPLE_LOOP) | (flags & BASS_SAMPLE_LOOP));
        return BASS_OK;
    });
}

int Mixer::SetAttributes(uint32_t handle, int freq, int volume, int pan)
{
    // A slide of 0 ms sets the values at once.
    return SlideAttributes(handle, freq, volume, pan, 0);
}

int Mixer::GetAttributes(uint32_t handle, DWORD* freq, DWORD* volume, int* pan)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        channel.GetAttributes(freq, volume, pan);
        return BASS_OK;
    });
}

int Mixer::SlideAttributes(uint32_t handle, int freq, int volume, int pan, uint32_t milliseconds)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        channel.SlideAttributes(freq, volume, pan, milliseconds);
        return BASS_OK;
    });
}

int Mixer::IsSliding(uint32_t handle, bool* sliding)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        *sliding = channel.IsSliding();
        return BASS_OK;
    });
}

int Mixer::Set3DAttributes(uint32_t handle, const MixChannel::Attributes3D& attributes)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        channel.Get3D() = attributes;
        return BASS_OK;
    });
}

int Mixer::Get3DAttributes(uint32_t handle, MixChannel::Attributes3D* attributes)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        *attributes = channel.Get3D();
        return BASS_OK;
    });
}

int Mixer::GetPosition(uint32_t handle, uint64_t* frame)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        *frame = channel.GetPosition();
        return BASS_OK;
    });
}

int Mixer::SetPosition(uint32_t handle, uint64_t frame)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        return channel.SetPosition(frame) ? BASS_OK : BASS_ERROR_POSITION;
    });
}

int Mixer::GetLength(uint32_t handle, uint64_t* frames)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        *frames = channel.GetLength();
        return BASS_OK;
    });
}

int Mixer::GetFormat(uint32_t handle, uint32_t* rate, uint32_t* channels)
{
    return WithChannel(handle, [&](MixChannel& channel) {
        *rate = channel.GetRate();
        *channels = channel.GetChannels();
        return BASS_OK;
    });
}

bool Mixer::SetGlobalVolume(uint32_t option, uint32_t value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Values above 100 are cut to 100 before being stored.
    value = std::min<uint32_t>(value, 100);
    switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE: mVolumeSample = value; return true;
    case BASS_CONFIG_GVOL_STREAM: mVolumeStream = value; return true;
    case BASS_CONFIG_GVOL_MUSIC: mVolumeMusic = value; return true;
    default: return false;
    }
}

bool Mixer::GetGlobalVolume(uint32_t option, uint32_t* value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE: *value = mVolumeSample; return true;
    case BASS_CONFIG_GVOL_STREAM: *value = mVolumeStream; return true;
    case BASS_CONFIG_GVOL_MUSIC: *value = mVolumeMusic; return true;
    default: return false;
    }
}

void Mixer::Render(float* out, uint32_t frames)
{
    // The output is zeroed before the lock is taken; the channels then add into it.
    std::memset(out, 0, sizeof(float) * frames * 2);
    std::lock_guard<std::mutex> lock(mMutex);
    const float sampleGain = mVolumeSample * 0.01f;
    const float streamGain = mVolumeStream * 0.01f;
    // The list is reused from block to block, so no memory is allocated per block.
    mFinished.clear();
    for (auto& entry : mChannels) {
        MixChannel& channel = *entry.second;
        // Paused and stopped channels return true and stay in the map.
        if (!channel.Mix(out, frames, channel.IsStream() ? streamGain : sampleGain))
            mFinished.push_back(entry.first);
    }
    // Removal waits until after the loop, since erasing from mChannels inside it would break the
    // iteration.
    for (uint32_t handle : mFinished)
        RemoveChannel(handle);
    // The limiter works on the sum, so overlapping channels that go past full scale are brought
    // down together.
    mLimiter.Process(out, frames);
}

size_t Mixer::GetChannelCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The count includes paused channels and stopped streams.
    return mChannels.size();
}

} // namespace audio
} // namespace plat
