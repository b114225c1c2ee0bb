// Band-limited rate conversion for one channel of the mixer (one or two
// interleaved audio channels). The rate can change between calls without
// losing the filter's history, so a frequency slide moves in small steps
// with no click. The output is aligned with the input: output frame k
// stands for input time k * rate / output rate after the last Reset.
#pragma once

#include <cstdint>

struct SpeexResamplerState_;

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
    // Input frames per output frame at a rate: rate / output rate, or a hair off it.
    static double Step(uint32_t rate, uint32_t outputRate);
    // Consumes up to *inFrames and writes up to *outFrames; both come back
    // as the counts actually used.
    void Process(const float* in, uint32_t* inFrames, float* out, uint32_t* outFrames);
    // How many input frames past an output time the filter needs to see.
    uint32_t GetInputLatency() const;

private:
    SpeexResamplerState_* mState;
    uint32_t mOutputRate;
    uint32_t mRate;
};

} // namespace audio
} // namespace plat
