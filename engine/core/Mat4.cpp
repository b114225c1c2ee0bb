/*
 * Builds and applies the 4x4 transforms of Mat4 for row vectors: projection and view matrices,
 * point and direction transforms, and the composition of rotation, scale and translation. Compose
 * takes the whole rotation matrix first, so that SetScale rescales its columns before the
 * translation row is written.
 */
#include "engine/core/Mat4.h"

#include "engine/core/Euler.h"

#include <cmath>

namespace zov {

namespace {
const float kIdentityTolerance = 1e-6f;
}

Mat4::Mat4() : Mat4(1.0f)
{
}

Mat4::Mat4(float s)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? s : 0.0f;
    m[3][3] = 1.0f;
}

// Index i fills row i / 4, column i % 4, so values[4] lands in m[1][0].
Mat4::Mat4(const float values[16])
{
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = values[i];
}

bool Mat4::IsIdentity() const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(m[i][j] - (i == j ? 1.0f : 0.0f)) > kIdentityTolerance)
                return false;
    return true;
}

void Mat4::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    const float ys = 1.0f / std::tan(fovY * 0.5f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = 0.0f;
    m[0][0] = ys / aspect;
    m[1][1] = ys;
    // After division by w = z (from m[2][3]), depth maps zNear to 0 and zFar to 1. At z = zNear
    // the two terms cancel to 0. At z = zFar the result is zFar, and dividing by w gives 1.
    m[2][2] = zFar / (zFar - zNear);
    m[2][3] = 1.0f;
    m[3][2] = -zNear * zFar / (zFar - zNear);
}

void Mat4::SetLookAt(const Vec3& eye, const Vec3& forward, const Vec3& up)
{
    const Vec3 f = forward.GetNormalized();
    const Vec3 u = up.GetNormalized();
    const Vec3 r = u.Cross(f);
    // The columns of the upper 3x3 are r, u and f, and row 3 holds minus the dot of eye with each
    // of them, so the eye itself maps to the origin.
    const float rows[4][4] = {
        {r.x, u.x, f.x, 0.0f},
        {r.y, u.y, f.y, 0.0f},
        {r.z, u.z, f.z, 0.0f},
        {-r.Dot(eye), -u.Dot(eye), -f.Dot(eye), 1.0f},
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = rows[i][j];
}

Vec3 Mat4::TransformPoint(const Vec3& p) const
{
    Vec3 q(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
           p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
           p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
    // The element itself, not the transformed w: only uniform homogeneous
    // scales are undone here.
    const float w = m[3][3];
    // A w of 1 would be a needless division, and a w of 0 one that cannot be done.
    if (w != 0.0f && w != 1.0f)
        q = q / w;
    return q;
}

Vec3 Mat4::TransformNormal(const Vec3& v) const
{
    return Vec3(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
}

void Mat4::SetScale(const Vec3& s)
{
    for (int j = 0; j < 3; ++j) {
        const float lengthSq = m[0][j] * m[0][j] + m[1][j] * m[1][j] + m[2][j] * m[2][j];
        if (lengthSq == 0.0f)
            continue; // no direction left to carry a length
        // After a rotation each column has length 1, so the factor is s[j] itself.
        const float factor = s[j] / FastSqrt(lengthSq);
        for (int i = 0; i < 3; ++i)
            m[i][j] *= factor;
    }
}

void Mat4::Compose(const Vec3& position, const Euler& rotation, const Vec3& scale)
{
    *this = rotation.GetMatrix();
    SetScale(scale);
    m[3][0] = position.x;
    m[3][1] = position.y;
    m[3][2] = position.z;
}

bool Mat4::operator==(const Mat4& o) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

Mat4 operator*(const Mat4& a, const Mat4& b)
{
    Mat4 c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            c.m[i][j] = sum;
        }
    return c;
}

} // namespace zov
