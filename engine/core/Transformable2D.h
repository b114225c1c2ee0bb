#pragma once

#include "engine/core/Mat3.h"
#include "engine/core/Vec2.h"

#include <cstdint>

namespace zov {

// Position, angle and scale in 2D with the 3x3 matrix built from them
// (textures use it on their coordinates). Only the low 16 bits of the angle
// turn the matrix.
class Transformable2D {
public:
    Transformable2D();
    virtual ~Transformable2D();

    void SetTransform(const Vec2& position, int32_t angle, const Vec2& scale);

    const Vec2& GetPosition() const { return mPosition; }
    int32_t GetAngle() const { return mAngle; }
    const Vec2& GetScale() const { return mScale; }
    const Mat3& GetTransformation() const { return mTransformation; }

protected:
    Vec2 mPosition;
    int32_t mAngle;
    Vec2 mScale;
    Mat3 mTransformation;
};

} // namespace zov
