// The saved forms of fixed arrays and bit sets, the program's own (boost's
// differ and must not be included beside these): each is a class object, so
// the archive puts a class preamble before its first instance of each type.
//   boost::array<T, N>: the N elements in index order, no count.
//   std::bitset<N>: ceil(N / 8) bytes, bit i in bit (i % 8) of byte i / 8;
//   reading sets or clears every one of the N bits.
#pragma once

#include <boost/array.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>

#include <bitset>
#include <cstddef>
#include <cstdint>

namespace boost {
namespace serialization {

template <class Archive, class T, std::size_t N>
void serialize(Archive& ar, boost::array<T, N>& elements, const unsigned int)
{
    for (std::size_t i = 0; i < N; ++i)
        ar& boost::serialization::make_nvp("item", elements[i]);
}

template <class Archive, std::size_t N>
void save(Archive& ar, const std::bitset<N>& bits, const unsigned int)
{
    for (std::size_t first = 0; first < N; first += 8) {
        uint8_t byte = 0;
        for (std::size_t i = first; i < N && i < first + 8; ++i)
            if (bits[i])
                byte |= static_cast<uint8_t>(1u << (i - first));
        ar << byte;
    }
}

template <class Archive, std::size_t N>
void load(Archive& ar, std::bitset<N>& bits, const unsigned int)
{
    for (std::size_t first = 0; first < N; first += 8) {
        uint8_t byte = 0;
        ar >> byte;
        for (std::size_t i = first; i < N && i < first + 8; ++i)
            bits[i] = (byte >> (i - first)) & 1u;
    }
}

template <class Archive, std::size_t N>
void serialize(Archive& ar, std::bitset<N>& bits, const unsigned int version)
{
    boost::serialization::split_free(ar, bits, version);
}

} // namespace serialization
} // namespace boost
