#pragma once

#include "engine/core/Primitive.h"
#include "engine/core/Vec3.h"

namespace zov {
namespace Primitives {

// Axis-aligned box; a new one is the single point at the origin.
class AABB : public Primitive {
public:
    AABB() {}
    AABB(const Vec3& a, const Vec3& b) { Set(a, b); }

    // The box spanned by two opposite corners, in any order.
    void Set(const Vec3& a, const Vec3& b);
    // Grows the box, axis by axis, just enough to hold p. Inline: every
    // live particle of every step goes through it.
    void AddPoint(const Vec3& p)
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

    void GetProjectionInterval(float& min, float& max, const Vec3& axis) const override;

    Vec3 mMin;
    Vec3 mMax;
};

} // namespace Primitives
} // namespace zov
