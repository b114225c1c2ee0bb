#pragma once

#include "engine/core/ARGB.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

#include <boost/serialization/nvp.hpp>

// The saved forms of the engine's small value types inside the game's
// archives: a vector is its coordinates in order, a colour its 32-bit value.
namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, zov::Vec2& v, const unsigned int)
{
    ar& boost::serialization::make_nvp("x", v.x);
    ar& boost::serialization::make_nvp("y", v.y);
}

template <class Archive>
void serialize(Archive& ar, zov::Vec3& v, const unsigned int)
{
    ar& boost::serialization::make_nvp("x", v.x);
    ar& boost::serialization::make_nvp("y", v.y);
    ar& boost::serialization::make_nvp("z", v.z);
}

} // namespace serialization
} // namespace boost
