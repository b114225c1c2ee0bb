#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"
#include "engine/media/ParticleSystem.h"

#include <boost/function.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// Throws the magic dust: the emitter flies ballistically and tells its
// callback where it is about ten times a second while it emits.
class FX_DustEmitter : public Effect {
public:
    static constexpr const char* kParticleFile = "resources\\effects\\fx_dust_emitter.ps";
    // Reports come when more than this has passed since the last one.
    static constexpr uint32_t kReportInterval = 1000;

    FX_DustEmitter();

    // "callback" (boost::function2<void, float, float>), "total_time"
    // (unsigned int ticks), "position" (zov::Vec2), "velocity" (zov::Vec2,
    // units per second), "gravity" (float, units per second squared).
    void SetParams(const EffectParams& params) override;
    // Only the particles stop; reports go on until the emission time is over.
    void Stop() override;
    void Render() override;
    bool Update(uint32_t dt) override;

    const zov::ParticleSystem& GetParticleSystem() const { return mPS; }
    const zov::Vec2& GetPosition() const { return mPosition; }
    const zov::Vec2& GetVelocity() const { return mVelocity; }

private:
    friend class boost::serialization::access;

    // The flight and the particles; never the callback.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mLocalTime", mLocalTime) & make_nvp("mTotalTime", mTotalTime);
        ar& make_nvp("mCallbackTime", mCallbackTime);
        ar& make_nvp("mPosition", mPosition) & make_nvp("mVelocity", mVelocity);
        ar& make_nvp("mGravity", mGravity);
        ar& make_nvp("mPS", mPS);
        if constexpr (Archive::is_loading::value)
            mCallback.clear();
    }

    uint32_t mLocalTime;
    uint32_t mTotalTime;
    uint32_t mCallbackTime;
    zov::Vec2 mPosition;
    zov::Vec2 mVelocity;
    float mGravity;
    zov::ParticleSystem mPS;
    boost::function2<void, float, float> mCallback;
};

BOOST_CLASS_EXPORT_KEY2(FX_DustEmitter, "FX_DustEmitter")
