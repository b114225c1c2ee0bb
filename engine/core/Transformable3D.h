#pragma once

#include "engine/core/Euler.h"
#include "engine/core/Mat4.h"
#include "engine/core/Vec3.h"

namespace boost {
namespace serialization {
class access;
}
} // namespace boost

namespace zov {

// Position, rotation and scale with the world matrix built from them. The
// matrix matches the fields after construction and after SetTransform;
// SetPosition and SetScale change only their part of it.
class Transformable3D {
public:
    Transformable3D();
    virtual ~Transformable3D();

    void SetPosition(const Vec3& position);
    void SetScale(const Vec3& scale);
    void SetTransform(const Vec3& position, const Euler& rotation, const Vec3& scale);

    const Vec3& GetPosition() const { return mPosition; }
    const Euler& GetRotation() const { return mRotation; }
    const Vec3& GetScale() const { return mScale; }
    const Mat4& GetTransformation() const { return mTransformation; }

protected:
    Vec3 mPosition;
    Euler mRotation;
    Vec3 mScale;
    Mat4 mTransformation;

private:
    friend class boost::serialization::access;
    // The fields and the matrix as they stand, the matrix not rebuilt.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
