/*
 * Stores a 2D position, angle and scale and rebuilds the matrix from all three on each
 * SetTransform call.
 */
#include "engine/core/Transformable2D.h"

namespace zov {

Transformable2D::Transformable2D() : mAngle(0), mScale(1.0f)
{
}

Transformable2D::~Transformable2D()
{
}

void Transformable2D::SetTransform(const Vec2& position, int32_t angle, const Vec2& scale)
{
    mPosition = position;
    mAngle = angle;
    mScale = scale;
    mTransformation.Compose(position, static_cast<int16_t>(angle & 0xFFFF), scale);
}

} // namespace zov
