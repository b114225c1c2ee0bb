#include "platform/audio/MixChannel.h"

#include "platform/host/NumberCast.h"

#include "platform/bass/Bass.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace audio {

void MixChannel::Ramp::Start(float to, uint32_t frames)
{
    if (frames == 0) {
        Set(to);
        return;
    }
    target = to;
    left = frames;
    step = (to - value) / static_cast<float>(frames);
}

MixChannel::MixChannel(std::shared_ptr<const SampleData> sample, uint32_t sampleHandle, uint32_t flags)
    : mSample(std::move(sample)), mSampleHandle(sampleHandle), mFlags(flags)
{
    mFreq.Set(static_cast<float>(mSample->rate));
    mVolume.Set(100.0f);
    mPan.Set(0.0f);
}

MixChannel::MixChannel(std::unique_ptr<Decoder> stream, uint32_t flags)
    : mDecoder(std::move(stream)), mDecoded(new float[kBlockFrames * 2]), mFlags(flags)
{
    mFreq.Set(static_cast<float>(mDecoder->Rate()));
    mVolume.Set(100.0f);
    mPan.Set(0.0f);
}

void MixChannel::Play(bool restart)
{
    if (restart || mFinished)
        Restart(0);
    else if (mAdvanced < 0 && !mNextValid)
        Restart(0); // never played: prime the first frames
    mState = Playing;
}

void MixChannel::Pause()
{
    if (mState == Playing)
        mState = Paused;
}

void MixChannel::Stop()
{
    mState = Stopped;
}

void MixChannel::Restart(uint64_t frame)
{
    mFinished = false;
    if (mDecoder)
        mDecoder->Seek(frame);
    else
        mCursor = std::min<uint64_t>(frame, mSample->Length());
    mBlockCount = mBlockIndex = 0;
    mPhase = 1.0;
    mAdvanced = static_cast<int64_t>(frame) - 1;
    mPrev[0] = mPrev[1] = 0.0f;
    mPrevValid = false;
    mNextValid = Fetch(mNext);
}

uint32_t MixChannel::Pull(float* stereo, uint32_t frames)
{
    const bool loop = (mFlags & BASS_SAMPLE_LOOP) != 0;
    uint32_t done = 0;
    bool wrapped = false;
    while (done < frames) {
        uint32_t channels;
        const float* from;
        uint32_t got;
        if (mDecoder) {
            channels = mDecoder->Channels();
            got = static_cast<uint32_t>(mDecoder->Read(mDecoded.get(), frames - done));
            from = mDecoded.get();
        } else {
            channels = mSample->channels;
            got = static_cast<uint32_t>(std::min<uint64_t>(frames - done, mSample->Length() - mCursor));
            from = mSample->frames.data() + mCursor * channels;
            mCursor += got;
        }
        for (uint32_t i = 0; i < got; ++i) {
            stereo[(done + i) * 2] = from[i * channels];
            stereo[(done + i) * 2 + 1] = from[i * channels + channels - 1];
        }
        done += got;
        if (got > 0) {
            wrapped = false;
            continue;
        }
        // At the end: a looping channel starts over, once per empty read.
        if (!loop || wrapped)
            break;
        wrapped = true;
        if (mDecoder)
            mDecoder->Seek(0);
        else
            mCursor = 0;
    }
    return done;
}

bool MixChannel::Fetch(float frame[2])
{
    if (mBlockIndex == mBlockCount) {
        mBlockCount = Pull(mBlock, kBlockFrames);
        mBlockIndex = 0;
        if (mBlockCount == 0) {
            frame[0] = frame[1] = 0.0f;
            return false;
        }
    }
    frame[0] = mBlock[mBlockIndex * 2];
    frame[1] = mBlock[mBlockIndex * 2 + 1];
    ++mBlockIndex;
    return true;
}

bool MixChannel::Advance()
{
    mPrev[0] = mNext[0];
    mPrev[1] = mNext[1];
    mPrevValid = mNextValid;
    mNextValid = mNextValid && Fetch(mNext);
    if (!mNextValid)
        mNext[0] = mNext[1] = 0.0f;
    ++mAdvanced;
    return mPrevValid;
}

void MixChannel::UpdateGains(float globalGain)
{
    const float volume = mVolume.value * 0.01f * globalGain;
    const float pan = mPan.value * 0.01f;
    mGainLeft = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
    mGainRight = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
}

bool MixChannel::Mix(float* out, uint32_t frames, float globalGain)
{
    if (mState != Playing)
        return true;
    UpdateGains(globalGain);
    const double outputRate = kOutputRate;
    double step = mFreq.value / outputRate;
    const bool sliding = IsSliding();
    for (uint32_t i = 0; i < frames; ++i) {
        while (mPhase >= 1.0) {
            if (!Advance()) {
                mState = Stopped;
                mFinished = true;
                return false;
            }
            mPhase -= 1.0;
        }
        const float t = static_cast<float>(mPhase);
        out[i * 2] += (mPrev[0] + (mNext[0] - mPrev[0]) * t) * mGainLeft;
        out[i * 2 + 1] += (mPrev[1] + (mNext[1] - mPrev[1]) * t) * mGainRight;
        if (sliding) {
            mFreq.Tick();
            mVolume.Tick();
            mPan.Tick();
            UpdateGains(globalGain);
            step = mFreq.value / outputRate;
        }
        mPhase += step;
    }
    return true;
}

namespace {

uint32_t Milliseconds2Frames(uint32_t milliseconds)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds) * MixChannel::kOutputRate / 1000);
}

} // namespace

void MixChannel::SetAttributes(int freq, int volume, int pan)
{
    SlideAttributes(freq, volume, pan, 0);
}

void MixChannel::SlideAttributes(int freq, int volume, int pan, uint32_t milliseconds)
{
    const uint32_t frames = Milliseconds2Frames(milliseconds);
    if (freq == 0)
        mFreq.Start(static_cast<float>(GetRate()), frames);
    else if (freq > 0)
        mFreq.Start(static_cast<float>(std::min(std::max(freq, 100), 400000)), frames);
    if (volume >= 0)
        mVolume.Start(static_cast<float>(std::min(volume, 100)), frames);
    if (pan != -101)
        mPan.Start(static_cast<float>(std::min(std::max(pan, -100), 100)), frames);
}

void MixChannel::GetAttributes(uint32_t* freq, uint32_t* volume, int* pan) const
{
    // A file's rate may be anything up to 0xFFFFFFFF, which the float holds
    // rounded up past the range.
    if (freq)
        *freq = ClampToInt<uint32_t>(static_cast<double>(mFreq.value) + 0.5);
    if (volume)
        *volume = ClampToInt<uint32_t>(static_cast<double>(mVolume.value) + 0.5);
    if (pan)
        *pan = ClampToInt<int>(static_cast<double>(mPan.value) + (mPan.value < 0 ? -0.5 : 0.5));
}

bool MixChannel::IsSliding() const
{
    return mFreq.left || mVolume.left || mPan.left;
}

uint64_t MixChannel::GetPosition() const
{
    // The next frame to be heard: mPrev is still to come while the phase
    // has not left it.
    const int64_t next = mAdvanced + (mPhase >= 1.0 ? 1 : 0);
    if (next < 0)
        return 0;
    uint64_t length = GetLength();
    uint64_t at = static_cast<uint64_t>(next);
    return length ? at % length : at;
}

bool MixChannel::SetPosition(uint64_t frame)
{
    if (frame > GetLength())
        return false;
    Restart(frame);
    return true;
}

uint64_t MixChannel::GetLength() const
{
    return mDecoder ? mDecoder->Length() : mSample->Length();
}

uint32_t MixChannel::GetRate() const
{
    return mDecoder ? mDecoder->Rate() : mSample->rate;
}

uint32_t MixChannel::GetChannels() const
{
    return mDecoder ? mDecoder->Channels() : mSample->channels;
}

uint32_t MixChannel::GetBits() const
{
    return mDecoder ? mDecoder->Bits() : mSample->bits;
}

uint32_t MixChannel::GetType() const
{
    return mDecoder ? mDecoder->Type() : BASS_CTYPE_SAMPLE;
}

} // namespace audio
} // namespace plat
