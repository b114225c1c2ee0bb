#pragma once

#include "engine/core/Vec3.h"

namespace zov {

struct Euler;

// 4x4 matrix, row by row, for row vectors (v' = v·M): the translation sits in
// row 3 (m[3][0], m[3][1], m[3][2]); left-handed, projected depth 0 to 1.
struct Mat4 {
    float m[4][4];

    // Identity.
    Mat4();
    // diag(s, s, s, 1): a uniform scale.
    explicit Mat4(float s);
    // Sixteen values row by row.
    explicit Mat4(const float values[16]);

    const float* Data() const { return &m[0][0]; }

    bool IsIdentity() const;

    // fovY in radians, aspect = width / height.
    void SetPerspective(float fovY, float aspect, float zNear, float zFar);
    // View matrix from an eye point and the forward and up directions (not
    // necessarily unit length; up is expected to be orthogonal to forward).
    void SetLookAt(const Vec3& eye, const Vec3& forward, const Vec3& up);

    // (p, 1)·M; divided by m33 when m33 is neither 0 nor 1.
    Vec3 TransformPoint(const Vec3& p) const;
    // v·(upper-left 3x3): no translation.
    Vec3 TransformNormal(const Vec3& v) const;

    // Rescales each basis column of the upper-left 3x3 to the length s[j];
    // a column of length 0 cannot be rescaled and stays 0.
    void SetScale(const Vec3& s);
    // Rotation, then scale along the world axes, then translation.
    void Compose(const Vec3& position, const Euler& rotation, const Vec3& scale);

    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }
};

// A·B: with row vectors, v·(A·B) applies A first.
Mat4 operator*(const Mat4& a, const Mat4& b);

} // namespace zov
