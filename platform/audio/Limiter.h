// Keeps the mix inside -1..1 without squaring it off. Below full scale it
// does nothing at all, so a sound on its own comes out exactly as mixed.
// When overlapping sounds go past full scale it lowers the gain just
// enough, a little ahead of each peak it can see in the block, and brings
// it back up slowly, so the wave keeps its shape. It adds no delay: a peak
// at the very start of a block can only be met by a quicker drop.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {
namespace audio {

class Limiter {
public:
    explicit Limiter(uint32_t rate);

    // Scales interleaved stereo frames in place.
    void Process(float* stereo, uint32_t frames);
    // Back to full gain, as for a new output.
    void Reset() { mGain = 1.0; }

private:
    uint32_t mHoldFrames;
    float mAttackStep; // the most the gain falls in one frame
    double mRelease;   // the share of the way back to 1 the gain makes in one frame
    // Double: near 1, a float's steps are coarser than a frame's release.
    double mGain = 1.0;
    std::vector<float> mTarget; // the gain each frame may have at most
};

} // namespace audio
} // namespace plat
