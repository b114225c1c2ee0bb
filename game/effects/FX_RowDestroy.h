#pragma once

#include "game/effects/FX_Blast.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// The blast of a row destroyer: trails left to "left_point" and right to
// "right_point" from "middle_point", each travelling "speed" interface
// units in the 10000 ticks of travel.
class FX_RowDestroy : public FX_Blast {
public:
    FX_RowDestroy();

    void Init(const EffectParams& params) override;

private:
    friend class boost::serialization::access;

    // The speed comes last.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        effect_save::Base(ar, *this);
        SerializeBlast(ar);
        ar& boost::serialization::make_nvp("mSpeed", mSpeed);
    }

    void MoveHeads(float t) override;
    bool IsOver() const override;

    float mSpeed;
};

BOOST_CLASS_EXPORT_KEY2(FX_RowDestroy, "FX_RowDestroy")
