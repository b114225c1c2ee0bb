#pragma once

#include <cstdint>
#include <cstring>

namespace zov {

// Inverse square root by the bit-trick estimate and one refinement step:
// close enough for normalizing directions and much cheaper than a division
// by the library square root on the machines the engine was tuned for. The
// result is made positive at the end (the estimate goes negative for small
// inputs). 0 gives a large finite value, so a zero vector stays zero.
inline float FastInvSqrt(float s)
{
    int32_t i;
    std::memcpy(&i, &s, sizeof(i));
    // Modular subtraction, then an arithmetic shift that keeps the sign bit.
    const int32_t j = static_cast<int32_t>(0xBE800000u - static_cast<uint32_t>(i)) >> 1;
    float y0;
    std::memcpy(&y0, &j, sizeof(y0));
    float y = y0 * (1.47f - 0.47f * s * y0 * y0);
    uint32_t bits;
    std::memcpy(&bits, &y, sizeof(bits));
    bits &= 0x7FFFFFFFu;
    std::memcpy(&y, &bits, sizeof(y));
    return y;
}

// Approximate square root of a non-negative s; exactly 0 for 0.
inline float FastSqrt(float s)
{
    const float y = FastInvSqrt(s);
    return 0.5f * y * s * (3.0f - s * y * y);
}

} // namespace zov
