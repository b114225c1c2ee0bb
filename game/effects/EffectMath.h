#pragma once

#include "engine/core/Math.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include <cmath>
#include <cstdint>

// Helpers the effects share: angles of the engine's tables and the factors
// from interface units to back-buffer pixels.
namespace effect_math {

// A float angle (65536 to the turn) as the tables take it: truncated toward
// zero through a wide integer, so large angles wrap instead of overflowing.
inline int32_t Angle16(float angle)
{
    // Past what the integer holds (or not a number, from a damaged save):
    // no angle at all rather than an undefined conversion.
    if (!(std::fabs(angle) < 9.0e18f))
        return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(angle) & 0xFFFF));
}

inline float Sin16(float angle)
{
    return zov::Math::Instance()->Sin(Angle16(angle));
}

inline float Cos16(float angle)
{
    return zov::Math::Instance()->Cos(Angle16(angle));
}

// Back-buffer pixels per interface unit, read anew at every use so that a
// change of video mode shows at the next frame.
inline float ScaleX()
{
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferWidth) *
           zov::Viewport::Instance()->GetInvWidth();
}

inline float ScaleY()
{
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferHeight) *
           zov::Viewport::Instance()->GetInvHeight();
}

} // namespace effect_math
