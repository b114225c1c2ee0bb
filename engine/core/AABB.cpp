#include "engine/core/AABB.h"

#include <algorithm>

namespace zov {
namespace Primitives {

void AABB::Set(const Vec3& a, const Vec3& b)
{
    mMin = Vec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    mMax = Vec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

void AABB::AddPoint(const Vec3& p)
{
    if (p.x < mMin.x)
        mMin.x = p.x;
    if (p.x > mMax.x)
        mMax.x = p.x;
    if (p.y < mMin.y)
        mMin.y = p.y;
    if (p.y > mMax.y)
        mMax.y = p.y;
    if (p.z < mMin.z)
        mMin.z = p.z;
    if (p.z > mMax.z)
        mMax.z = p.z;
}

void AABB::GetProjectionInterval(float& min, float& max, const Vec3& axis) const
{
    const Vec3 corners[8] = {
        Vec3(mMin.x, mMin.y, mMin.z), Vec3(mMin.x, mMin.y, mMax.z), Vec3(mMin.x, mMax.y, mMin.z),
        Vec3(mMin.x, mMax.y, mMax.z), Vec3(mMax.x, mMin.y, mMin.z), Vec3(mMax.x, mMin.y, mMax.z),
        Vec3(mMax.x, mMax.y, mMin.z), Vec3(mMax.x, mMax.y, mMax.z),
    };
    ProjectCorners(corners, axis, min, max);
}

} // namespace Primitives
} // namespace zov
