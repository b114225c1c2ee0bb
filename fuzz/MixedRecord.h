// A record with the forms the save archives know, shared by the
// save-archive fuzz target and the seed writer: primitives, both strings,
// the fixed arrays and bit sets, and objects by value with base parts.
// Pointers are left to the saved-forms target (SavedForms.h), whose controls
// and particle lists travel through them.
#pragma once

#include "engine/core/SaveContainers.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <bitset>
#include <string>

namespace fuzz {

struct Part {
    virtual ~Part() = default;
    int id = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& id;
    }
};

struct Label : Part {
    std::wstring text;
    float size = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::base_object<Part>(*this) & text& size;
    }
};

struct Marks : Part {
    std::bitset<10> marks;
    boost::array<unsigned, 3> counts = {{0, 0, 0}};
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::base_object<Part>(*this) & marks& counts;
    }
};

// Enumerations are read as any int: only one with a fixed underlying type
// can hold every value a file gives.
enum Mode : int { ModeArcade, ModeClassic };

struct MixedRecord {
    int number = 0;
    float ratio = 0;
    bool flag = false;
    Mode mode = ModeArcade;
    std::string key;
    std::wstring name;
    boost::array<int, 3> ints = {{0, 0, 0}};
    boost::array<float, 3> floats = {{0, 0, 0}};
    boost::array<std::wstring, 4> names;
    std::bitset<33> bits;
    Label label;
    Marks marks;
    boost::array<Label, 2> labels;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& number& ratio& flag& mode& key& name& ints& floats& names& bits& label& marks& labels;
    }
};

} // namespace fuzz

BOOST_CLASS_VERSION(fuzz::MixedRecord, 1)
