// The saved form of a reference to a shared font or shader: the file name
// the cache loaded it under ("" for none), fetched again from the cache on
// loading. The pointer itself is a class object (version 1, never tracked,
// as boost sets for shared pointers).
#pragma once

#include "engine/media/Font.h"
#include "engine/media/Shader.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>

#include <string>

namespace zov {

template <class Archive, class T>
void SerializeResourceRef(Archive& ar, boost::shared_ptr<const T>& resource, Cache<T>& cache)
{
    std::string file;
    if constexpr (Archive::is_saving::value) {
        if (resource)
            file = resource->GetFileName();
        ar << boost::serialization::make_nvp("file", file);
    } else {
        ar >> boost::serialization::make_nvp("file", file);
        // Also for "": the cache's messages tell what was not found.
        resource = cache.Get(file);
    }
}

} // namespace zov

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, boost::shared_ptr<const zov::Shader>& shader, const unsigned int)
{
    zov::SerializeResourceRef(ar, shader, zov::g_shaderCache);
}

template <class Archive>
void serialize(Archive& ar, boost::shared_ptr<const zov::Font>& font, const unsigned int)
{
    zov::SerializeResourceRef(ar, font, zov::g_fontCache);
}

} // namespace serialization
} // namespace boost
