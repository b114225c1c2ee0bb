// One channel of the mixer: a sample's data or a stream's decoder, played
// at its frequency (linear interpolation to the output rate), volume and
// pan, with attribute slides. The mixer calls it under its lock.
#pragma once

#include "platform/audio/Decoder.h"
#include "platform/audio/SampleData.h"

#include <cstdint>
#include <memory>

namespace plat {
namespace audio {

class MixChannel {
public:
    enum State { Stopped, Playing, Paused };

    struct Attributes3D {
        uint32_t mode = 0;
        float min = 0.0f, max = 0.0f;
        uint32_t iangle = 360, oangle = 360, outvol = 100;
    };

    static const uint32_t kOutputRate = 44100;

    MixChannel(std::shared_ptr<const SampleData> sample, uint32_t sampleHandle, uint32_t flags);
    MixChannel(std::unique_ptr<Decoder> stream, uint32_t flags);

    bool IsStream() const { return mDecoder != nullptr; }
    uint32_t GetSampleHandle() const { return mSampleHandle; }
    State GetState() const { return mState; }
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }

    void Play(bool restart);
    void Pause();
    void Stop();

    // Adds the channel's next frames (stereo) to out. False once it has
    // played to its end (not looping).
    bool Mix(float* out, uint32_t frames, float globalGain);

    // freq -1 and 0 as the face says; volume -1 and pan -101 unchanged.
    void SetAttributes(int freq, int volume, int pan);
    void GetAttributes(uint32_t* freq, uint32_t* volume, int* pan) const;
    void SlideAttributes(int freq, int volume, int pan, uint32_t milliseconds);
    bool IsSliding() const;

    Attributes3D& Get3D() { return m3D; }

    // Frames of the source; the place wraps when the channel loops.
    uint64_t GetPosition() const;
    bool SetPosition(uint64_t frame);
    uint64_t GetLength() const;
    uint32_t GetRate() const;
    uint32_t GetChannels() const;
    uint32_t GetBits() const;
    uint32_t GetType() const;

private:
    // A value that moves linearly to a target over a number of output frames.
    struct Ramp {
        float value = 0.0f;
        float step = 0.0f;
        float target = 0.0f;
        uint32_t left = 0;

        void Set(float v)
        {
            value = target = v;
            left = 0;
        }
        void Start(float to, uint32_t frames);
        void Tick()
        {
            if (left && --left == 0)
                value = target;
            else if (left)
                value += step;
        }
    };

    static const uint32_t kBlockFrames = 256;

    // Source frames as stereo into block; loops when the flag says so.
    uint32_t Pull(float* stereo, uint32_t frames);
    bool Fetch(float frame[2]);
    bool Advance();
    void Restart(uint64_t frame);
    void UpdateGains(float globalGain);

    std::shared_ptr<const SampleData> mSample;
    uint32_t mSampleHandle = 0;
    uint64_t mCursor = 0; // the next sample frame to pull
    std::unique_ptr<Decoder> mDecoder;
    std::unique_ptr<float[]> mDecoded;

    uint32_t mFlags;
    State mState = Stopped;
    bool mFinished = false;

    float mBlock[kBlockFrames * 2];
    uint32_t mBlockCount = 0;
    uint32_t mBlockIndex = 0;
    float mPrev[2] = {0, 0}, mNext[2] = {0, 0};
    bool mPrevValid = false, mNextValid = false;
    double mPhase = 1.0;
    int64_t mAdvanced = -1; // the source frame of mPrev on an endless time line

    Ramp mFreq, mVolume, mPan;
    float mGainLeft = 0.0f, mGainRight = 0.0f;
    Attributes3D m3D;
};

} // namespace audio
} // namespace plat
