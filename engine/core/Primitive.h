#pragma once

#include "engine/core/Vec3.h"

namespace zov {

// A bounding volume that can be projected on an axis.
class Primitive {
public:
    virtual ~Primitive() {}
    // The smallest and largest dot product of the volume's corners with the
    // axis (which need not be unit length).
    virtual void GetProjectionInterval(float& min, float& max, const Vec3& axis) const = 0;

protected:
    static void ProjectCorners(const Vec3 (&corners)[8], const Vec3& axis, float& min, float& max)
    {
        min = max = corners[0].Dot(axis);
        for (int i = 1; i < 8; ++i) {
            const float d = corners[i].Dot(axis);
            if (d < min)
                min = d;
            else if (d > max)
                max = d;
        }
    }
};

} // namespace zov
