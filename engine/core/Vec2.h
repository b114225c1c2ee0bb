/*
 * Small 2D vector value with component-wise arithmetic, exact comparison, dot product and lengths,
 * the lengths taken through the fast square-root helpers.
 */
#pragma once

#include "engine/core/FastSqrt.h"

namespace zov {

// 2D vector or point.
struct Vec2 {
    float x, y;

    Vec2() : x(0.0f), y(0.0f) {}
    // Explicit, so a float never converts to a vector silently: v + 2.0f does not compile.
    explicit Vec2(float s) : x(s), y(s) {}
    Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    // clang-format off
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // clang-format on
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
    float LengthSq() const { return x * x + y * y; }
    float Length() const { return FastSqrt(LengthSq()); }
    // Scales by the inverse length in one multiply: (3, 4) becomes about (0.6, 0.8), within the
    // helper's precision.
    void Normalize() { *this *= FastInvSqrt(LengthSq()); }
    Vec2 GetNormalized() const { return *this * FastInvSqrt(LengthSq()); }
};

// Puts the scalar first: 2.0f * v equals v * 2.0f.
inline Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}

} // namespace zov
