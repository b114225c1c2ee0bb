#pragma once

#include <cstdint>

namespace zov {

// Float to integer conversions of the particle code, truncating towards
// zero. Out of range (or NaN) they give what the processor's truncating
// conversion gives, instead of undefined behaviour: INT32_MIN for 32 bits.
inline int32_t TruncateToInt32(float v)
{
    if (!(v > -2147483904.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Truncated towards zero and taken modulo 2^32: negative values wrap.
inline uint32_t TruncateModulo32(float v)
{
    if (!(v > -9223373136366403584.0f && v < 9223372036854775808.0f))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(v));
}

// Angles wrap around the turn: a sum that passes the 32-bit range wraps
// instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace zov
