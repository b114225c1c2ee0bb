#pragma once

#include "game/effects/FX_Stream.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// A cold blue stream between "first_pos" and "second_pos" (screen pixels),
// widened by "scaler"; it lives until stopped and fades out a second later.
class FX_ColdStream : public FX_Stream {
public:
    FX_ColdStream();

    void SetParams(const EffectParams& params) override;
    void Stop() override;
    void Render() override;
    bool Update(uint32_t dt) override;

private:
    friend class boost::serialization::access;

    // The ends and the times; the width is its owner's to give again.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        effect_save::Base(ar, *this);
        SerializeEnds(ar);
        SerializeTimes(ar);
    }

    float mScaler;
};

BOOST_CLASS_EXPORT_KEY2(FX_ColdStream, "FX_ColdStream")
