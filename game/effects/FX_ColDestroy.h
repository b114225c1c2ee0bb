#pragma once

#include "game/effects/FX_Blast.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// The blast of a column destroyer: trails up to "top_point" and down to
// "bottom_point" from "middle_point" (interface units, y downwards).
class FX_ColDestroy : public FX_Blast {
public:
    FX_ColDestroy();

    void Init(const EffectParams& params) override;

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        effect_save::Base(ar, *this);
        SerializeBlast(ar);
    }

    void MoveHeads(float t) override;
    bool IsOver() const override;
};

BOOST_CLASS_EXPORT_KEY2(FX_ColDestroy, "FX_ColDestroy")
