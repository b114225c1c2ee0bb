#include "platform/audio/Resampler.h"

#include "platform/audio/FloatVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace plat {
namespace audio {

namespace {

// The filter at or below the source's rate: 16 taps of a sinc cut off a
// little below the source's half rate, under a Kaiser window. It keeps the
// images of a 22050 Hz sound more than 70 dB down across the audible band.
const uint32_t kTaps = 16;
const double kCutoff = 0.87; // of the lower of the two half rates
const double kBeta = 7.5;
// Phases in the table; between two, the taps are interpolated linearly,
// which is far below the filter's own error at this many.
const uint32_t kPhaseBits = 8;
const uint32_t kPhases = 1u << kPhaseBits;
// Above the output's rate the step picks a filter by eighths of a step,
// rounded up, so the cutoff is never above the output's half rate.
const uint32_t kBucketsPerStep = 8;
const uint32_t kMaxTaps = 160; // a step of 10, past the highest rate played; taps come in fours
const uint32_t kHistory = kMaxTaps / 2;
const uint32_t kCapacity = kMaxTaps + 1024; // frames held: history and input ahead

double BesselI0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50 && term > 1e-12 * sum; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The step in 32.32, above nothing and at most the longest filter's step:
// a step past the kept history could never be made.
uint64_t Increment(uint32_t rate, uint32_t outputRate)
{
    const uint64_t increment = ((static_cast<uint64_t>(rate) << 32) + outputRate / 2) / outputRate;
    return std::min<uint64_t>(std::max<uint64_t>(increment, 1), static_cast<uint64_t>(kMaxTaps / kTaps) << 32);
}

uint32_t BucketOf(uint64_t increment)
{
    const uint64_t one = 1ull << 32;
    if (increment <= one)
        return 0;
    const uint64_t bucket = ((increment - one) * kBucketsPerStep + one - 1) >> 32;
    return static_cast<uint32_t>(std::min<uint64_t>(bucket, (kMaxTaps / kTaps - 1) * kBucketsPerStep));
}

} // namespace

// kPhases + 1 rows of taps; row p is for an output kPhases-ths p of the
// way from one input frame to the next. Tap m weighs the input frame
// taps / 2 - 1 - m before the output's whole frame.
struct Resampler::Kernel {
    uint32_t taps;
    std::vector<float> rows;

    explicit Kernel(uint32_t bucket)
    {
        const double step = 1.0 + static_cast<double>(bucket) / kBucketsPerStep;
        taps = (static_cast<uint32_t>(std::ceil(kTaps * step)) + 3) / 4 * 4;
        const double cutoff = kCutoff / step;
        const double half = taps / 2.0;
        const double pi = 3.14159265358979323846;
        const double edge = BesselI0(kBeta);
        rows.resize((kPhases + 1) * taps);
        for (uint32_t p = 0; p <= kPhases; ++p) {
            float* row = &rows[p * taps];
            double sum = 0;
            for (uint32_t m = 0; m < taps; ++m) {
                const double d = static_cast<double>(p) / kPhases + half - 1 - m;
                const double x = d / half;
                const double window = std::fabs(x) >= 1.0 ? 0.0 : BesselI0(kBeta * std::sqrt(1 - x * x)) / edge;
                const double sinc = d == 0.0 ? 1.0 : std::sin(pi * cutoff * d) / (pi * cutoff * d);
                const double weight = cutoff * sinc * window;
                row[m] = static_cast<float>(weight);
                sum += weight;
            }
            // Every phase passes a steady level exactly.
            for (uint32_t m = 0; m < taps; ++m)
                row[m] = static_cast<float>(row[m] / sum);
        }
    }
};

namespace {

// Filters are shared by every channel and made once, on first use. Never
// destroyed: the output may still render while the statics go at exit.
std::shared_ptr<const Resampler::Kernel> KernelFor(uint32_t bucket)
{
    static std::mutex* mutex = new std::mutex;
    static auto* kernels = new std::map<uint32_t, std::shared_ptr<const Resampler::Kernel>>;
    std::lock_guard<std::mutex> lock(*mutex);
    std::shared_ptr<const Resampler::Kernel>& kernel = (*kernels)[bucket];
    if (!kernel)
        kernel = std::make_shared<const Resampler::Kernel>(bucket);
    return kernel;
}

} // namespace

Resampler::Resampler(uint32_t channels, uint32_t outputRate)
    : mChannels(channels >= 2 ? 2 : 1), mOutputRate(outputRate), mRate(outputRate),
      mIncrement(Increment(outputRate, outputRate)), mBucket(BucketOf(mIncrement)), mKernel(KernelFor(mBucket)),
      mPlanes(kCapacity * mChannels)
{
    Reset();
}

Resampler::~Resampler() = default;

void Resampler::Reset()
{
    // Silence before the first frame.
    std::fill(mPlanes.begin(), mPlanes.end(), 0.0f);
    mBase = -static_cast<int64_t>(kHistory);
    mCount = kHistory;
    mWhole = 0;
    mFrac = 0;
}

void Resampler::SetRate(uint32_t rate)
{
    if (rate == mRate)
        return;
    mRate = rate;
    mIncrement = Increment(rate, mOutputRate);
    const uint32_t bucket = BucketOf(mIncrement);
    if (bucket != mBucket) {
        mBucket = bucket;
        mKernel = KernelFor(bucket);
    }
}

void Resampler::PrepareUpTo(uint32_t highestRate, uint32_t outputRate)
{
    const uint32_t last = BucketOf(Increment(highestRate, outputRate));
    for (uint32_t bucket = 0; bucket <= last; ++bucket)
        KernelFor(bucket);
}

double Resampler::Step(uint32_t rate, uint32_t outputRate)
{
    return std::ldexp(static_cast<double>(Increment(rate, outputRate)), -32);
}

void Resampler::Take(const float* in, uint32_t frames)
{
    float* left = &mPlanes[mCount];
    if (mChannels == 1) {
        std::memcpy(left, in, sizeof(float) * frames);
    } else {
        float* right = left + kCapacity;
        for (uint32_t i = 0; i < frames; ++i) {
            left[i] = in[i * 2];
            right[i] = in[i * 2 + 1];
        }
    }
    mCount += frames;
}

template <uint32_t Width>
uint32_t Resampler::Produce(float* out, uint32_t frames)
{
    const uint32_t taps = mKernel->taps;
    const float* rows = mKernel->rows.data();
    const float* left = mPlanes.data();
    const float* right = left + kCapacity;
    // The position as one 32.32 number counted from the first tap of the
    // plane's start, and how many frames have all their taps in.
    const int64_t reach = mBase + mCount - taps / 2 - 1; // the last whole frame that can be made
    if (mWhole > reach)
        return 0;
    const uint64_t limit = (static_cast<uint64_t>(reach - mWhole + 1) << 32) - mFrac;
    const uint64_t possible = (limit + mIncrement - 1) / mIncrement;
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(frames, possible));
    const uint64_t start = static_cast<uint64_t>(mWhole - (static_cast<int64_t>(taps / 2) - 1) - mBase) << 32 | mFrac;
    const uint32_t phaseShift = 32 - kPhaseBits;
    const uint32_t partMask = (1u << phaseShift) - 1;
    const float partScale = 1.0f / static_cast<float>(1u << phaseShift);
    uint64_t at = start;
    for (uint32_t made = 0; made < count; ++made, at += mIncrement) {
        const uint32_t first = static_cast<uint32_t>(at >> 32);
        const uint32_t fraction = static_cast<uint32_t>(at);
        const float* row = rows + (fraction >> phaseShift) * taps;
        const Float4 a = Splat4(static_cast<float>(fraction & partMask) * partScale);
        // Two sums a side, so the adds of one step do not wait on the last.
        Float4 left0 = Splat4(0), left1 = Splat4(0), right0 = Splat4(0), right1 = Splat4(0);
        const float* fromLeft = left + first;
        const float* fromRight = right + first;
        uint32_t m = 0;
        for (; m + 8 <= taps; m += 8) {
            const Float4 near0 = Load4(row + m), near1 = Load4(row + m + 4);
            const Float4 weight0 = near0 + a * (Load4(row + taps + m) - near0);
            const Float4 weight1 = near1 + a * (Load4(row + taps + m + 4) - near1);
            left0 += Load4(fromLeft + m) * weight0;
            left1 += Load4(fromLeft + m + 4) * weight1;
            if (Width == 2) {
                right0 += Load4(fromRight + m) * weight0;
                right1 += Load4(fromRight + m + 4) * weight1;
            }
        }
        if (m < taps) {
            const Float4 near = Load4(row + m);
            const Float4 weight = near + a * (Load4(row + taps + m) - near);
            left0 += Load4(fromLeft + m) * weight;
            if (Width == 2)
                right0 += Load4(fromRight + m) * weight;
        }
        out[made * Width] = Sum4(left0 + left1);
        if (Width == 2)
            out[made * Width + 1] = Sum4(right0 + right1);
    }
    const uint64_t moved = at - start;
    const uint64_t frac = static_cast<uint64_t>(mFrac) + (moved & 0xFFFFFFFFu);
    mWhole += static_cast<int64_t>(moved >> 32) + static_cast<int64_t>(frac >> 32);
    mFrac = static_cast<uint32_t>(frac);
    return count;
}

// Drops what no filter reaches back to any more.
void Resampler::Compact()
{
    const int64_t keep = mWhole - static_cast<int64_t>(kHistory) + 1;
    if (keep <= mBase)
        return;
    const uint32_t drop = static_cast<uint32_t>(std::min<int64_t>(keep - mBase, mCount));
    for (uint32_t c = 0; c < mChannels; ++c) {
        float* plane = &mPlanes[c * kCapacity];
        std::memmove(plane, plane + drop, sizeof(float) * (mCount - drop));
    }
    mCount -= drop;
    mBase += drop;
}

void Resampler::Process(const float* in, uint32_t* inFrames, float* out, uint32_t* outFrames)
{
    // The input that the last output asked for needs, and no more.
    const uint64_t ahead = (static_cast<uint64_t>(mFrac) + mIncrement * *outFrames) >> 32;
    const int64_t needed = mWhole + static_cast<int64_t>(ahead) + mKernel->taps / 2 + 1 - (mBase + mCount);
    const uint32_t room = kCapacity - mCount;
    const uint32_t taken =
        static_cast<uint32_t>(std::max<int64_t>(0, std::min<int64_t>(needed, std::min(*inFrames, room))));
    Take(in, taken);
    *outFrames = mChannels == 1 ? Produce<1>(out, *outFrames) : Produce<2>(out, *outFrames);
    *inFrames = taken;
    Compact();
}

} // namespace audio
} // namespace plat
