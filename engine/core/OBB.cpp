/*
 * Holds an oriented box as one corner and three edges. It is built from an AABB, moved by a Mat4,
 * and projected onto an axis through its eight corners.
 */
#include "engine/core/OBB.h"

namespace zov {
namespace Primitives {

void OBB::SetFromAABB(const AABB& box)
{
    // The min corner, with edges as long as the box's extents along x, y and z.
    mOrigin = box.mMin;
    mE0 = Vec3(box.mMax.x - box.mMin.x, 0.0f, 0.0f);
    mE1 = Vec3(0.0f, box.mMax.y - box.mMin.y, 0.0f);
    mE2 = Vec3(0.0f, 0.0f, box.mMax.z - box.mMin.z);
}

void OBB::Transform(const Mat4& m)
{
    mOrigin = m.TransformPoint(mOrigin);
    mE0 = m.TransformNormal(mE0);
    mE1 = m.TransformNormal(mE1);
    mE2 = m.TransformNormal(mE2);
}

void OBB::GetProjectionInterval(float& min, float& max, const Vec3& axis) const
{
    const Vec3& o = mOrigin;
    const Vec3 corners[8] = {
        o, o + mE0, o + mE1, o + mE2, o + mE0 + mE1, o + mE0 + mE2, o + mE1 + mE2, o + mE0 + mE1 + mE2,
    };
    ProjectCorners(corners, axis, min, max);
}

} // namespace Primitives
} // namespace zov
