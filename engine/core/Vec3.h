/*
 * 3D vector value in a left-handed frame with component-wise arithmetic, exact comparison, indexed
 * reads, dot and cross products and lengths through the fast square-root helpers.
 */
#pragma once

#include "engine/core/FastSqrt.h"

namespace zov {

// 3D vector or point (left-handed: x right, y up, z forward).
struct Vec3 {
    float x, y, z;

    Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    explicit Vec3(float s) : x(s), y(s), z(s) {}
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    // clang-format off
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // clang-format on
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }

    // Component by index 0, 1, 2.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters: (1,0,0) cross (0,1,0) gives (0,0,1), so x right and y up give z forward, and
    // swapping the operands negates the result.
    Vec3 Cross(const Vec3& o) const { return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    float LengthSq() const { return x * x + y * y + z * z; }
    float Length() const { return FastSqrt(LengthSq()); }
    void Normalize() { *this *= FastInvSqrt(LengthSq()); }
    // Returns a scaled copy and leaves this vector as it was, unlike Normalize.
    Vec3 GetNormalized() const { return *this * FastInvSqrt(LengthSq()); }
};

// Lets the scalar come first, so 0.5f * v halves v like v * 0.5f.
inline Vec3 operator*(float s, const Vec3& v)
{
    return v * s;
}

} // namespace zov
