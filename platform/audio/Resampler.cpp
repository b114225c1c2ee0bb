#include "platform/audio/Resampler.h"

#include <speex/speex_resampler.h>

#include <new>

namespace plat {
namespace audio {

namespace {

// Quality 1: a 16-tap windowed sinc. It keeps the images of a 22050 Hz
// sound more than 70 dB down across the audible band at a few times the
// cost of linear interpolation; higher settings cost several times more
// for little a player could hear.
const int kQuality = 1;

// The library keeps the ratio of the rates as a fraction in lowest terms
// and its phase on that fraction's grid; a change of rate moves the phase
// onto the new grid. A ratio like 1/2 would snap the wave by up to half a
// frame, so a rate whose fraction reduces that far goes in a hertz or two
// off (a few millionths of its pitch): every grid is finer than this.
const uint32_t kFinestGrid = 400;

uint32_t Gcd(uint32_t a, uint32_t b)
{
    while (b) {
        const uint32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// The rate itself, else the nearest one on either side with a fine grid.
uint32_t Numerator(uint32_t rate, uint32_t outputRate)
{
    uint32_t n = rate;
    for (uint32_t off = 1; outputRate / Gcd(n, outputRate) < kFinestGrid; ++off)
        n = off % 2 ? rate + (off + 1) / 2 : rate - off / 2;
    return n;
}

} // namespace

Resampler::Resampler(uint32_t channels, uint32_t outputRate) : mOutputRate(outputRate), mRate(outputRate)
{
    int error = 0;
    mState = speex_resampler_init_frac(channels, Numerator(outputRate, outputRate), outputRate, outputRate,
                                       outputRate, kQuality, &error);
    if (!mState)
        throw std::bad_alloc();
    speex_resampler_skip_zeros(mState);
}

Resampler::~Resampler()
{
    speex_resampler_destroy(mState);
}

void Resampler::Reset()
{
    speex_resampler_reset_mem(mState);
    speex_resampler_skip_zeros(mState);
}

void Resampler::SetRate(uint32_t rate)
{
    if (rate == mRate)
        return;
    mRate = rate;
    speex_resampler_set_rate_frac(mState, Numerator(rate, mOutputRate), mOutputRate, rate, mOutputRate);
}

double Resampler::Step(uint32_t rate, uint32_t outputRate)
{
    return static_cast<double>(Numerator(rate, outputRate)) / outputRate;
}

void Resampler::Process(const float* in, uint32_t* inFrames, float* out, uint32_t* outFrames)
{
    spx_uint32_t inLength = *inFrames;
    spx_uint32_t outLength = *outFrames;
    speex_resampler_process_interleaved_float(mState, in, &inLength, out, &outLength);
    *inFrames = inLength;
    *outFrames = outLength;
}

uint32_t Resampler::GetInputLatency() const
{
    return static_cast<uint32_t>(speex_resampler_get_input_latency(mState));
}

} // namespace audio
} // namespace plat
