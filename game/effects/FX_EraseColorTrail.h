#pragma once

#include "game/effects/FX_Bolt.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// The orange bolt of the erase-colour game bonus, one to every egg of the
// chosen colour: wider toward its end, strongly bent, 0.6 seconds.
class FX_EraseColorTrail : public FX_Bolt {
public:
    FX_EraseColorTrail();

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        effect_save::Base(ar, *this);
        SerializeBolt(ar);
    }
};

BOOST_CLASS_EXPORT_KEY2(FX_EraseColorTrail, "FX_EraseColorTrail")
