/*
 * Turns yaw, pitch and roll into a rotation matrix, taking cosines and sines from the Math
 * singleton, and reads the three axis vectors out of its rows.
 */
#include "engine/core/Euler.h"

#include "engine/core/Math.h"

namespace zov {

Mat4 Euler::GetMatrix() const
{
    const Math* math = Math::Instance();
    const float cy = math->Cos(yaw), sy = math->Sin(yaw);
    const float cp = math->Cos(pitch), sp = math->Sin(pitch);
    const float cr = math->Cos(roll), sr = math->Sin(roll);
    Mat4 r;
    // When every cosine is 1 and every sine 0, the 3x3 part is the identity: right (1,0,0), up
    // (0,1,0), forward (0,0,1).
    r.m[0][0] = cy * cr + sr * sy * sp;
    r.m[0][1] = sr * cp;
    r.m[0][2] = sr * cy * sp - sy * cr;
    r.m[1][0] = cr * sy * sp - cy * sr;
    r.m[1][1] = cr * cp;
    r.m[1][2] = sy * sr + cr * cy * sp;
    r.m[2][0] = sy * cp;
    r.m[2][1] = -sp;
    r.m[2][2] = cy * cp;
    return r;
}

void Euler::GetAxes(Vec3& forward, Vec3& up, Vec3& right) const
{
    const Mat4 r = GetMatrix();
    forward = Vec3(r.m[2][0], r.m[2][1], r.m[2][2]);
    up = Vec3(r.m[1][0], r.m[1][1], r.m[1][2]);
    right = Vec3(r.m[0][0], r.m[0][1], r.m[0][2]);
}

} // namespace zov
