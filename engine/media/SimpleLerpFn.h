#pragma once

#include "engine/core/ARGB.h"

#include <cstdint>

namespace zov {

// The interpolation of envelope values: a + (b - a) f for floats; for
// colours each byte in 8.8 fixed point with f taken in 1/256 steps, so a
// colour key pair interpolates exactly as the stored bytes say.
struct SimpleLerpFn {
    float operator()(const float& a, const float& b, float f) const { return a + (b - a) * f; }

    ARGB operator()(const ARGB& a, const ARGB& b, float f) const
    {
        const int32_t w = static_cast<int32_t>(f * 256.0f);
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int32_t ca = static_cast<int32_t>((a.value >> shift) & 0xFF);
            const int32_t cb = static_cast<int32_t>((b.value >> shift) & 0xFF);
            // Arithmetic shift of a non-negative sum: the byte never leaves 0..255.
            const int32_t c = ((cb - ca) * w + ca * 256) >> 8;
            out |= (static_cast<uint32_t>(c) & 0xFF) << shift;
        }
        return ARGB(out);
    }
};

} // namespace zov
