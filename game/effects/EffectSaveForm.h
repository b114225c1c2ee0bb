#pragma once

#include "game/effects/Effect.h"

#include <boost/serialization/assume_abstract.hpp>

// The base part of every saved effect: it carries no data. Effects reach an
// archive only as members of saved objects, through polymorphic pointers.
namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive&, Effect&, const unsigned int)
{
}

} // namespace serialization
} // namespace boost

BOOST_SERIALIZATION_ASSUME_ABSTRACT(Effect)
