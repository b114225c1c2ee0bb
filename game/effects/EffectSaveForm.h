#pragma once

#include "game/effects/Effect.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveValueForms.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/throw_exception.hpp>

#include <cstddef>
#include <cstdint>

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

namespace effect_save {

// The base part every effect writes first; the effect's own class must name
// it, so that a pointer to Effect finds its way to the saved class.
template <class Archive, class Derived>
void Base(Archive& ar, Derived& effect)
{
    ar& boost::serialization::make_nvp("Effect", boost::serialization::base_object<Effect>(effect));
}

// A count read from a file, checked before anything is made for its items
// (unitSize bytes each): a negative one, or one promising more than the
// file holds, is refused as a broken archive.
inline void CheckCount(zov::SaveIArchive& ar, int32_t count, size_t unitSize)
{
    if (count < 0)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
    ar.RequireBytes(static_cast<uint64_t>(count), unitSize);
}

template <class Archive>
void CheckCount(Archive&, int32_t count, size_t)
{
    if (count < 0)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

} // namespace effect_save
