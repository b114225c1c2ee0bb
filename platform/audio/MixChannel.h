// One channel of the mixer: a sample's data or a stream's decoder, played
// at its frequency, volume and pan, with attribute slides. At the output's
// own rate the frames pass through untouched; any other frequency goes
// through a band-limited resampler that follows slides in small steps. The
// mixer calls it under its lock.
#pragma once

#include "platform/audio/Decoder.h"
#include "platform/audio/Resampler.h"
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
    // Each value is worked out from the start, so long slides do not drift.
    struct Ramp {
        float value = 0.0f;
        float target = 0.0f;
        float from = 0.0f;
        uint32_t left = 0;
        uint32_t total = 0;

        void Set(float v)
        {
            value = target = from = v;
            left = 0;
        }
        void Start(float to, uint32_t frames);
        // The value after frames more ticks.
        float Ahead(uint32_t frames) const
        {
            if (frames >= left)
                return target;
            return static_cast<float>(from + (static_cast<double>(target) - from) * (total - left + frames) / total);
        }
        void Tick()
        {
            if (left) {
                --left;
                value = Ahead(0);
            }
        }
        // frames ticks at once, to the same value.
        void Advance(uint32_t frames)
        {
            if (left && frames) {
                left -= frames < left ? frames : left;
                value = Ahead(0);
            }
        }
    };

    static constexpr uint32_t kBlockFrames = 256;  // source frames pulled at a time
    static constexpr uint32_t kChunkFrames = 256;  // output frames resampled at a time
    static constexpr uint32_t kSlideFrames = 64;   // ... while the frequency slides: its step
    static constexpr uint32_t kHistoryFrames = 64; // heard frames kept to start the resampler

    // Source frames (mWidth floats each) into frames; loops when the flag says so.
    uint32_t Pull(float* frames, uint32_t count);
    // The next block of source frames; false once a source that does not loop ends.
    bool Refill();
    void Restart(uint64_t frame);
    void UpdateGains(float globalGain);
    // The frequency in Hz over the next frames, on average.
    uint32_t CurrentRate(uint32_t frames = 1) const;
    bool WantsDirect() const;
    // Leaves direct play mid-sound without a click: the resampler starts
    // from the frames just heard.
    void StartResampling();
    // Each adds up to frames to out and returns how many; fewer at the end.
    uint32_t MixDirect(float* out, uint32_t frames, float globalGain);
    uint32_t MixResampled(float* out, uint32_t frames, float globalGain);
    // Fills count output frames (mWidth floats each) from the resampler,
    // feeding it silence past the end of the source.
    void Resample(float* out, uint32_t count, uint32_t rate);
    // Adds the frames with the channel's gains, moving its slides on a frame at a time.
    void AddFrames(float* out, const float* frames, uint32_t count, float globalGain);
    void Remember(const float* frames, uint32_t count);

    std::shared_ptr<const SampleData> mSample;
    uint32_t mSampleHandle = 0;
    uint64_t mCursor = 0; // the next sample frame to pull
    std::unique_ptr<Decoder> mDecoder;
    std::unique_ptr<float[]> mDecoded;
    uint32_t mWidth; // 1 for a mono source, else 2

    uint32_t mFlags;
    State mState = Stopped;
    bool mStarted = false;
    bool mFinished = false;

    float mBlock[kBlockFrames * 2];
    uint32_t mBlockCount = 0;
    uint32_t mBlockIndex = 0;
    bool mSourceEnded = false;
    // On an endless time line of source frames (loops add up):
    int64_t mPulled = 0; // the frame after the last one pulled
    int64_t mEnd = 0;    // the frame after the last one, once the source ended
    double mTime = 0.0;  // the frame heard next, with its fraction

    bool mDirect = true;
    std::unique_ptr<Resampler> mResampler;
    uint32_t mDiscard = 0; // resampled frames still to drop after leaving direct play
    float mResampled[kChunkFrames * 2];
    float mHistory[kHistoryFrames * 2];
    uint32_t mHistoryCount = 0;

    Ramp mFreq, mVolume, mPan;
    float mGainLeft = 0.0f, mGainRight = 0.0f;
    Attributes3D m3D;
};

} // namespace audio
} // namespace plat
