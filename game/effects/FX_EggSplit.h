#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"
#include "engine/media/ParticleSystem.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
#include <boost/shared_ptr.hpp>

namespace zov {
class Shader;
}

// A split egg's spark: rises from the split point and falls onto its
// finish point on a fixed arc, with a golden glow on the emitter.
class FX_EggSplit : public Effect {
public:
    static constexpr const char* kParticleFile = "resources\\effects\\fx_egg_split_trail.ps";
    static constexpr const char* kGlowShader = "textures\\sfx\\basic_blur_add.shader";
    // Flight time per interface unit of distance.
    static constexpr float kTicksPerUnit = 70.0f;
    // The glow is fully opaque from this many live particles on.
    static constexpr int32_t kFullGlowParticles = 20;
    static constexpr float kGlowSize = 50.0f;
    static constexpr uint32_t kGlowColor = 0x00E3B10Du;

    FX_EggSplit();

    // "split_position" (zov::Vec2, screen pixels), "finish_position"
    // (zov::Vec2, interface units).
    void Init(const EffectParams& params) override;
    void Stop() override;
    bool IsPostInterface() const override { return true; }
    void Render() override;
    bool Update(uint32_t dt) override;

    const zov::ParticleSystem& GetParticleSystem() const { return mTrailPS; }
    zov::ParticleSystem& GetParticleSystem() { return mTrailPS; }
    uint32_t GetTotalTime() const { return mTotalTime; }

private:
    friend class boost::serialization::access;

    // The trail's particles, the flight's time and its two ends.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mTrailPS", mTrailPS);
        ar& make_nvp("mLocalTime", mLocalTime);
        ar& make_nvp("mStartPos", mStartPos) & make_nvp("mFinishPos", mFinishPos);
        ar& make_nvp("mTotalTime", mTotalTime);
    }

    void ComputeTotalTime();

    zov::ParticleSystem mTrailPS;
    uint32_t mLocalTime;
    zov::Vec2 mStartPos;
    zov::Vec2 mFinishPos;
    uint32_t mTotalTime;
    boost::shared_ptr<zov::Shader> mGlowShader;
};

BOOST_CLASS_EXPORT_KEY2(FX_EggSplit, "FX_EggSplit")
