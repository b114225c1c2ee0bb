#include "engine/core/Transformable3D.h"

namespace zov {

Transformable3D::Transformable3D() : mScale(1.0f)
{
}

Transformable3D::~Transformable3D()
{
}

void Transformable3D::SetPosition(const Vec3& position)
{
    mPosition = position;
    mTransformation.m[3][0] = position.x;
    mTransformation.m[3][1] = position.y;
    mTransformation.m[3][2] = position.z;
}

void Transformable3D::SetScale(const Vec3& scale)
{
    mScale = scale;
    const Mat4& t = mTransformation;
    for (int j = 0; j < 3; ++j) {
        if (t.m[0][j] == 0.0f && t.m[1][j] == 0.0f && t.m[2][j] == 0.0f) {
            // An earlier scale of 0 left no direction to rescale: rebuild from
            // the fields, or the object could never grow back.
            mTransformation.Compose(mPosition, mRotation, mScale);
            return;
        }
    }
    mTransformation.SetScale(scale);
}

void Transformable3D::SetTransform(const Vec3& position, const Euler& rotation, const Vec3& scale)
{
    mPosition = position;
    mRotation = rotation;
    mScale = scale;
    mTransformation.Compose(position, rotation, scale);
}

} // namespace zov
