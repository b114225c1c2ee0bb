#pragma once

#include <cstdint>

namespace zov {

// A colour 0xAARRGGBB whose bytes are also reachable one by one (b is the
// lowest byte in memory, as the vertex formats store it).
struct ARGB {
    union {
        uint32_t value;
        struct {
            uint8_t b, g, r, a;
        };
    };

    ARGB() : value(0) {}
    ARGB(uint32_t v) : value(v) {}
    ARGB(uint8_t a_, uint8_t r_, uint8_t g_, uint8_t b_)
        : value((uint32_t(a_) << 24) | (uint32_t(r_) << 16) | (uint32_t(g_) << 8) | uint32_t(b_))
    {
    }

    operator uint32_t() const { return value; }
};

static_assert(sizeof(ARGB) == 4, "ARGB is one 32-bit value");

// Channel-wise product, each channel (c1 × c2) >> 8: 255 × 255 gives 254, so
// a chain of full-white tints darkens slightly, as it always has.
inline ARGB MultiplyARGB(const ARGB& c1, const ARGB& c2)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t p = ((c1.value >> shift) & 0xFF) * ((c2.value >> shift) & 0xFF);
        out |= (p >> 8) << shift;
    }
    return ARGB(out);
}

} // namespace zov
