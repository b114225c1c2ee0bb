#pragma once

#include "game/effects/FX_Bolt.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// The blue bolt of the field's and the bonus level's bonus actions: one
// second, with glows along it and a spiky tip.
class FX_Electro : public FX_Bolt {
public:
    FX_Electro();

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        effect_save::Base(ar, *this);
        SerializeBolt(ar);
    }
};

BOOST_CLASS_EXPORT_KEY2(FX_Electro, "FX_Electro")
