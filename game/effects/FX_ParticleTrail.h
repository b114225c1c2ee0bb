#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"
#include "engine/media/ParticleSystem.h"

#include <boost/function.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

// Flies a particle file's emitter along a Hermite curve from a start to a
// finish point over its lifetime, then runs its callback once: eggs flying
// to the bar, bonuses flying to their cells, the hint trail.
class FX_ParticleTrail : public Effect {
public:
    // Steps at least this long are not split: after a stall the trail jumps.
    static constexpr uint32_t kNoSplitDelta = 3000;

    FX_ParticleTrail();

    // "ps_file" (std::string), required.
    void Init(const EffectParams& params) override;
    // "start_position", "start_direction", "finish_position",
    // "finish_direction" (zov::Vec2, interface units), "lifetime",
    // "max_update_delta" (unsigned int ticks), "callback"
    // (boost::function0<void>), "post_interface_render" (bool).
    void SetParams(const EffectParams& params) override;
    void Stop() override;
    bool IsPostInterface() const override { return mPostInterface; }
    void Render() override;
    // Finished once no particle is alive and the callback, if any, has run.
    bool Update(uint32_t dt) override;

    const zov::ParticleSystem& GetParticleSystem() const { return mPS; }
    uint32_t GetLocalTime() const { return mLocalTime; }
    uint32_t GetMaxUpdateDelta() const { return mMaxUpdateDelta; }
    uint32_t GetLifeTime() const { return mLifeTime; }

protected:
    // One sub-step of s ticks: places the emitter, then steps the particles
    // (virtual so that tests can watch the steps).
    virtual void Step(uint32_t s);

private:
    friend class boost::serialization::access;

    // The curve, the times, the particles, the pass and the step; never the callback.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mStartPos", mStartPos) & make_nvp("mStartDir", mStartDir);
        ar& make_nvp("mFinishPos", mFinishPos) & make_nvp("mFinishDir", mFinishDir);
        ar& make_nvp("mLifeTime", mLifeTime) & make_nvp("mLocalTime", mLocalTime);
        ar& make_nvp("mPS", mPS);
        ar& mPostInterface;
        ar& make_nvp("mMaxUpdateDelta", mMaxUpdateDelta);
        if constexpr (Archive::is_loading::value)
            mCallback.clear();
    }

    zov::Vec2 mStartPos;
    zov::Vec2 mStartDir;
    zov::Vec2 mFinishPos;
    zov::Vec2 mFinishDir;
    uint32_t mLifeTime;
    uint32_t mLocalTime;
    zov::ParticleSystem mPS;
    boost::function0<void> mCallback;
    bool mPostInterface;
    uint32_t mMaxUpdateDelta;
    bool mStepped;
};

BOOST_CLASS_EXPORT_KEY2(FX_ParticleTrail, "FX_ParticleTrail")
