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
};

} // namespace zov
