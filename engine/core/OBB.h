#pragma once

#include "engine/core/AABB.h"
#include "engine/core/Mat4.h"
#include "engine/core/Primitive.h"
#include "engine/core/Vec3.h"

namespace zov {
namespace Primitives {

// Oriented box: one corner and three full edge vectors; its corners are the
// origin plus any subset of the edges.
class OBB : public Primitive {
public:
    OBB() {}
    explicit OBB(const AABB& box) { SetFromAABB(box); }

    void SetFromAABB(const AABB& box);
    // Moves the box by a matrix: the origin as a point, the edges as directions.
    void Transform(const Mat4& m);

    void GetProjectionInterval(float& min, float& max, const Vec3& axis) const override;

    Vec3 mOrigin;
    Vec3 mE0;
    Vec3 mE1;
    Vec3 mE2;
};

} // namespace Primitives
} // namespace zov
