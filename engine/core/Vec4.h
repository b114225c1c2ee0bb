/*
 * Plain four-component float vector with only addition, subtraction, scaling, exact comparison and
 * dot product; unlike Vec2 and Vec3 it has no division, negation, compound assignment or length.
 */
#pragma once

namespace zov {

// 4-component vector.
struct Vec4 {
    float x, y, z, w;

    Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    explicit Vec4(float s) : x(s), y(s), z(s), w(s) {}
    Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    Vec4 operator+(const Vec4& o) const { return Vec4(x + o.x, y + o.y, z + o.z, w + o.w); }
    Vec4 operator-(const Vec4& o) const { return Vec4(x - o.x, y - o.y, z - o.z, w - o.w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vec4& o) const { return !(*this == o); }

    // Sums all four products, w included: (1,2,3,1) dot (1,1,1,0) gives 6.
    float Dot(const Vec4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
};

} // namespace zov
