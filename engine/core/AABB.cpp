/*
 * Keeps an axis-aligned box as per-axis minimum and maximum corners. Set orders any two opposite
 * corners into that form. GetProjectionInterval lists the box's eight corners and hands them to
 * ProjectCorners, which fills min and max for the given axis.
 */
#include "engine/core/AABB.h"

#include <algorithm>

namespace zov {
namespace Primitives {

void AABB::Set(const Vec3& a, const Vec3& b)
{
    // Each axis is ordered on its own, so mixed corners work: (1,5,0) and (3,2,0) give mMin
    // (1,2,0) and mMax (3,5,0).
    mMin = Vec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    mMax = Vec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

void AABB::GetProjectionInterval(float& min, float& max, const Vec3& axis) const
{
    // Corner i takes mMax on x when bit 2 of i is set, on y for bit 1, on z for bit 0.
    const Vec3 corners[8] = {
        Vec3(mMin.x, mMin.y, mMin.z), Vec3(mMin.x, mMin.y, mMax.z), Vec3(mMin.x, mMax.y, mMin.z),
        Vec3(mMin.x, mMax.y, mMax.z), Vec3(mMax.x, mMin.y, mMin.z), Vec3(mMax.x, mMin.y, mMax.z),
        Vec3(mMax.x, mMax.y, mMin.z), Vec3(mMax.x, mMax.y, mMax.z),
    };
    ProjectCorners(corners, axis, min, max);
}

} // namespace Primitives
} // namespace zov
