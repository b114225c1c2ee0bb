// The saved forms of the small value types: written inline, field by field,
// with no class information and never tracked, so that they cost only their
// bytes wherever they appear. Primitives::AABB is a class object of its two
// corners.
#pragma once

#include "engine/core/AABB.h"
#include "engine/core/ARGB.h"
#include "engine/core/Euler.h"
#include "engine/core/Mat4.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>

#define ZOV_SAVED_INLINE(T)                                                                                        \
    BOOST_CLASS_IMPLEMENTATION(T, boost::serialization::object_serializable)                                      \
    BOOST_CLASS_TRACKING(T, boost::serialization::track_never)

ZOV_SAVED_INLINE(zov::Vec2)
ZOV_SAVED_INLINE(zov::Vec3)
ZOV_SAVED_INLINE(zov::Euler)
ZOV_SAVED_INLINE(zov::Mat4)
ZOV_SAVED_INLINE(zov::ARGB)

#undef ZOV_SAVED_INLINE

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, zov::Vec2& v, const unsigned int)
{
    ar& make_nvp("x", v.x) & make_nvp("y", v.y);
}

template <class Archive>
void serialize(Archive& ar, zov::Vec3& v, const unsigned int)
{
    ar& make_nvp("x", v.x) & make_nvp("y", v.y) & make_nvp("z", v.z);
}

template <class Archive>
void serialize(Archive& ar, zov::Euler& e, const unsigned int)
{
    ar& make_nvp("yaw", e.yaw) & make_nvp("pitch", e.pitch) & make_nvp("roll", e.roll);
}

// Row by row, without names.
template <class Archive>
void serialize(Archive& ar, zov::Mat4& m, const unsigned int)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            ar& m.m[row][column];
}

template <class Archive>
void serialize(Archive& ar, zov::ARGB& c, const unsigned int)
{
    ar& make_nvp("t.dword", c.value);
}

template <class Archive>
void serialize(Archive& ar, zov::Primitives::AABB& box, const unsigned int)
{
    ar& make_nvp("mMin", box.mMin) & make_nvp("mMax", box.mMax);
}

} // namespace serialization
} // namespace boost
