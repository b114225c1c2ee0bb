#pragma once

#include "game/effects/FX_Stream.h"

#include "engine/media/ParticleSystem.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// The link between two linked eggs: a green stream with a particle system
// and a glow at each end, kept and moved by the field. "rotation_glow"
// makes it swell for a second. Stopped, it fades out and finishes once the
// particles of both ends have died.
class FX_Link : public FX_Stream {
public:
    FX_Link();

    void SetParams(const EffectParams& params) override;
    void Stop() override;
    void Render() override;
    bool Update(uint32_t dt) override;

    const zov::ParticleSystem& GetFirstSystem() const { return mFirstPS; }
    const zov::ParticleSystem& GetSecondSystem() const { return mSecondPS; }

private:
    friend class boost::serialization::access;

    // The ends, both ends' particles, the times.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        SerializeEnds(ar);
        ar& make_nvp("mFirstPS", mFirstPS) & make_nvp("mSecondPS", mSecondPS);
        SerializeTimes(ar);
    }

    zov::ParticleSystem mFirstPS;
    zov::ParticleSystem mSecondPS;
    boost::shared_ptr<zov::Shader> mGlowShader;
};

BOOST_CLASS_EXPORT_KEY2(FX_Link, "FX_Link")
