// boost's collection form (a count, the items' class version, the items),
// written out here for the containers the engine saves instead of taken from
// boost's own, which reserve room for the whole count before reading an
// item. Loading never reserves from the count: a damaged count runs out of
// bytes before it runs out of memory.
#pragma once

#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>

namespace zov {

template <class Archive, class Container>
void SaveItems(Archive& ar, const Container& items)
{
    const boost::serialization::collection_size_type count(items.size());
    ar << boost::serialization::make_nvp("count", count);
    const boost::serialization::item_version_type version(
        boost::serialization::version<typename Container::value_type>::value);
    ar << boost::serialization::make_nvp("item_version", version);
    for (const typename Container::value_type& item : items)
        ar << boost::serialization::make_nvp("item", item);
}

// The container is emptied first; an error leaves the items read before it.
template <class Archive, class Container>
void LoadItems(Archive& ar, Container& items)
{
    boost::serialization::collection_size_type count(0);
    ar >> boost::serialization::make_nvp("count", count);
    boost::serialization::item_version_type version(0);
    if (boost::serialization::library_version_type(3) < ar.get_library_version())
        ar >> boost::serialization::make_nvp("item_version", version);
    items.clear();
    for (std::size_t i = 0; i < count; ++i) {
        typename Container::value_type item;
        ar >> boost::serialization::make_nvp("item", item);
        items.push_back(item);
        // Later references to the item find it where it now lives.
        ar.reset_object_address(&items.back(), &item);
    }
}

template <class Archive, class Container>
void SerializeItems(Archive& ar, Container& items)
{
    if constexpr (Archive::is_saving::value)
        SaveItems(ar, items);
    else
        LoadItems(ar, items);
}

} // namespace zov
