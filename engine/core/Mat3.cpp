/*
 * Builds and combines the 2D transforms of Mat3. SetRotation resets the matrix and reads the sine
 * and cosine tables. SetScale rescales the two basis columns. Compose runs them in that order and
 * then writes the translation row. IsIdentity allows small errors, while operator== compares
 * exactly.
 */
#include "engine/core/Mat3.h"

#include "engine/core/Math.h"

#include <cmath>

namespace zov {

namespace {
const float kIdentityTolerance = 1e-6f;
}

Mat3::Mat3() : Mat3(1.0f)
{
}

Mat3::Mat3(float s)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? s : 0.0f;
    // Without this, Mat3(2) would give diag(2, 2, 2); keeping the homogeneous entry at 1 makes s
    // scale x and y only.
    m[2][2] = 1.0f;
}

bool Mat3::IsIdentity() const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m[i][j] - (i == j ? 1.0f : 0.0f)) > kIdentityTolerance)
                return false;
    return true;
}

// Angle 16384 reads table entry 49152, a quarter turn: the cosine is near 0 and the sine is 1, so
// the row vector (1, 0) goes to about (0, 1).
void Mat3::SetRotation(int32_t angle)
{
    const Math* math = Math::Instance();
    const float c = math->Cos(angle);
    const float s = math->Sin(angle);
    *this = Mat3();
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
}

void Mat3::SetScale(const Vec2& s)
{
    const float lengths[2] = {s.x, s.y};
    for (int j = 0; j < 2; ++j) {
        const float lengthSq = m[0][j] * m[0][j] + m[1][j] * m[1][j];
        if (lengthSq == 0.0f)
            continue; // no direction left to carry a length
        const float factor = lengths[j] / FastSqrt(lengthSq);
        m[0][j] *= factor;
        m[1][j] *= factor;
    }
}

// SetRotation overwrites the whole matrix, so it must come first. The translation is written last,
// in rows SetScale never touches.
void Mat3::Compose(const Vec2& position, int32_t angle, const Vec2& scale)
{
    SetRotation(angle);
    SetScale(scale);
    m[2][0] = position.x;
    m[2][1] = position.y;
}

Mat4 Mat3::ToMat4() const
{
    Mat4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j];
    return r;
}

bool Mat3::operator==(const Mat3& o) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

Mat3 operator*(const Mat3& a, const Mat3& b)
{
    Mat3 c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a.m[i][k] * b.m[k][j];
            c.m[i][j] = sum;
        }
    return c;
}

} // namespace zov
