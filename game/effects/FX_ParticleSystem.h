#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/ARGB.h"
#include "engine/media/ParticleSystem.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>

// Plays any particle file at a point: bursts and glows of cells and runes,
// the map's marks, the menu's sparks, the cursor's motes.
class FX_ParticleSystem : public Effect {
public:
    FX_ParticleSystem();

    // "ps_file" (std::string), required.
    void Init(const EffectParams& params) override;
    // "emitter_position", "model_position" (zov::Vec3, screen pixels),
    // "post_interface_render" (bool), "scaler" (float), "color" (zov::ARGB).
    void SetParams(const EffectParams& params) override;
    // The particles die at the end of their lives instead of being renewed.
    void Stop() override;
    bool IsPostInterface() const override { return mPostInterface; }
    void Render() override;
    // Finished once no particle is alive.
    bool Update(uint32_t dt) override;

    const zov::ParticleSystem& GetParticleSystem() const { return mPS; }
    zov::ARGB GetColor() const { return mColor; }

private:
    friend class boost::serialization::access;

    // Inside a saved cell: the running particles, the pass and the tint.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("Effect", boost::serialization::base_object<Effect>(*this));
        ar& boost::serialization::make_nvp("mPS", mPS);
        ar& mPostInterface;
        ar& boost::serialization::make_nvp("mColor", mColor.value);
    }

    zov::ParticleSystem mPS;
    bool mPostInterface;
    zov::ARGB mColor;
};

BOOST_CLASS_EXPORT_KEY2(FX_ParticleSystem, "FX_ParticleSystem")
