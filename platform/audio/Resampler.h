// Band-limited rate conversion for one channel of the mixer (one or two
// interleaved audio channels). The rate can change between calls without
// losing the filter's history or its phase, so a frequency slide moves in
// small steps with no click. The output is aligned with the input: output
// frame k stands for input time k * Step(rate) after the last Reset.
//
// A windowed-sinc filter read from a table of phases, interpolated between
// neighbouring phases; the position steps in 32.32 fixed point. Each output
// frame works out its taps once for both sides. Played above the output's
// rate the filter narrows and lengthens with the step, so nothing past the
// output's band folds back into it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
namespace audio {

class Resampler {
public:
    Resampler(uint32_t channels, uint32_t outputRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Forgets the history: the next input frame is heard first.
    void Reset();
    // The source's rate in Hz; the output rate stays.
    void SetRate(uint32_t rate);
    uint32_t GetRate() const { return mRate; }
    // Input frames per output frame at a rate: rate / output rate on the
    // fixed-point grid the position moves on, at most 10.
    static double Step(uint32_t rate, uint32_t outputRate);
    // Makes the filters for every rate up to highestRate ahead of time:
    // made on first use instead, each would cost its channel's first block
    // a millisecond or so.
    static void PrepareUpTo(uint32_t highestRate, uint32_t outputRate);
    // Consumes up to *inFrames and writes up to *outFrames; both come back
    // as the counts actually used. Input is taken only as far as the
    // output written needs it.
    void Process(const float* in, uint32_t* inFrames, float* out, uint32_t* outFrames);

    struct Kernel;

private:
    template <uint32_t Width>
    uint32_t Produce(float* out, uint32_t frames);
    void Take(const float* in, uint32_t frames);
    void Compact();

    uint32_t mChannels;
    uint32_t mOutputRate;
    uint32_t mRate;
    uint64_t mIncrement; // input frames per output frame, 32.32
    uint32_t mBucket;
    std::shared_ptr<const Kernel> mKernel;
    // One plane per side; index 0 holds input time mBase.
    std::vector<float> mPlanes;
    int64_t mBase = 0;
    uint32_t mCount = 0;
    int64_t mWhole = 0;  // the input time of the next output frame...
    uint32_t mFrac = 0;  // ... and its fraction, of 2^32
};

} // namespace audio
} // namespace plat
