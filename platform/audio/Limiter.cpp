#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace audio {

namespace {

const double kAttackSeconds = 0.0015; // from full gain down to silence
const double kReleaseSeconds = 0.2;   // time constant of the way back
// Closer to 1 than this the gain snaps back, so a quiet mix is untouched again.
const double kUnity = 0.9999;

} // namespace

Limiter::Limiter(uint32_t rate)
    : mAttackStep(static_cast<float>(1.0 / (kAttackSeconds * rate))),
      mRelease(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate)))
{
}

void Limiter::Process(float* stereo, uint32_t frames)
{
    float peak = 0.0f;
    for (uint32_t i = 0; i < frames * 2; ++i)
        peak = std::max(peak, std::fabs(stereo[i]));
    if (peak <= 1.0f && mGain == 1.0)
        return;

    // The gain each frame needs, then the ramps down that lead to it: going
    // backwards, the allowed gain rises by the attack step per frame.
    mTarget.resize(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        const float level = std::max(std::fabs(stereo[i * 2]), std::fabs(stereo[i * 2 + 1]));
        mTarget[i] = level > 1.0f ? 1.0f / level : 1.0f;
    }
    for (uint32_t i = frames; i-- > 1;)
        mTarget[i - 1] = std::min(mTarget[i - 1], mTarget[i] + mAttackStep);

    for (uint32_t i = 0; i < frames; ++i) {
        double gain = mGain + (1.0 - mGain) * mRelease;
        if (gain > kUnity)
            gain = 1.0;
        mGain = std::min<double>(gain, mTarget[i]);
        const float scale = static_cast<float>(mGain);
        // Rounding may leave a scaled peak a hair over: the clamp only catches that.
        stereo[i * 2] = std::min(1.0f, std::max(-1.0f, stereo[i * 2] * scale));
        stereo[i * 2 + 1] = std::min(1.0f, std::max(-1.0f, stereo[i * 2 + 1] * scale));
    }
}

} // namespace audio
} // namespace plat
