#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Vec2.h"

#include <cstdint>

namespace zov {

// 3x3 matrix of a 2D transform for row vectors (x, y, 1): translation in
// row 2 (m[2][0], m[2][1]).
struct Mat3 {
    float m[3][3];

    // Identity.
    Mat3();
    // diag(s, s, 1).
    explicit Mat3(float s);

    bool IsIdentity() const;

    // Rotation by an angle in 1/65536 turn (low 16 bits) through the tables.
    void SetRotation(int32_t angle);
    // Rescales the basis columns (m00, m10) and (m01, m11) to s.x and s.y; a
    // column of length 0 stays 0.
    void SetScale(const Vec2& s);
    void Compose(const Vec2& position, int32_t angle, const Vec2& scale);

    // The 4x4 form of a texture-coordinate transform: translation stays in row 2.
    Mat4 ToMat4() const;

    bool operator==(const Mat3& o) const;
    bool operator!=(const Mat3& o) const { return !(*this == o); }
};

Mat3 operator*(const Mat3& a, const Mat3& b);

} // namespace zov
