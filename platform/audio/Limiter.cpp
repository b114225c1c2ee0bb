#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace audio {

namespace {

const double kHoldSeconds = 0.003;    // the gain is down this long before a peak
const double kAttackSeconds = 0.0015; // from full gain down to silence
const double kReleaseSeconds = 0.2;   // time constant of the way back
// Closer to 1 than this the gain snaps back, so a quiet mix is untouched again.
const double kUnity = 0.9999;

} // namespace

Limiter::Limiter(uint32_t rate)
    : mHoldFrames(static_cast<uint32_t>(kHoldSeconds * rate)),
      mAttackStep(static_cast<float>(1.0 / (kAttackSeconds * rate))),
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

    // The gain each frame needs; then, going backwards, each low is held for
    // the hold time before it and reached by a ramp of the attack step per
    // frame before that. So the gain is down before a wave climbs to its
    // peak, and the climb is scaled, not cut flat.
    mTarget.resize(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        const float level = std::max(std::fabs(stereo[i * 2]), std::fabs(stereo[i * 2 + 1]));
        mTarget[i] = level > 1.0f ? 1.0f / level : 1.0f;
    }
    float hold = 1.0f;
    uint32_t held = 0;
    for (uint32_t i = frames; i-- > 0;) {
        if (mTarget[i] <= hold) {
            hold = mTarget[i];
            held = mHoldFrames;
        } else if (held > 0) {
            --held;
        } else {
            hold = std::min(1.0f, hold + mAttackStep);
        }
        mTarget[i] = std::min(mTarget[i], hold);
    }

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
