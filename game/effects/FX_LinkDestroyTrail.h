#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"
#include "engine/media/ParticleSystem.h"

#include <boost/function.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {
class Shader;
}

// A green stream that shoots from "first_pos" to its linked partner at
// "second_pos" (interface units) in the first fifth of its time, calls
// "callback" as it hits, and swells and fades out. It lasts 50 ticks per
// unit of distance and finishes once its hit particles have died.
class FX_LinkDestroyTrail : public Effect {
public:
    static const uint32_t kTicksPerUnit = 50;

    FX_LinkDestroyTrail();

    void SetParams(const EffectParams& params) override;
    void Render() override;
    bool Update(uint32_t dt) override;

    uint32_t GetLocalTime() const { return mLocalTime; }
    uint32_t GetTotalTime() const { return mTotalTime; }
    // Where the stream's head is, interface units.
    zov::Vec2 GetHead() const;

private:
    friend class boost::serialization::access;

    // Never the callback: a loaded trail hits nothing.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mFirstPos", mFirstPos) & make_nvp("mSecondPos", mSecondPos);
        ar& make_nvp("mLocalTime", mLocalTime) & make_nvp("mTotalTime", mTotalTime);
        ar& make_nvp("mHitPS", mHitPS);
        if constexpr (Archive::is_loading::value)
            mCallback.clear();
    }

    // Elapsed fraction of the total time.
    float Progress() const;

    zov::Vec2 mFirstPos, mSecondPos;
    uint32_t mLocalTime;
    uint32_t mTotalTime;
    boost::shared_ptr<zov::Shader> mStreamShader;
    boost::shared_ptr<zov::Shader> mGlowShader;
    boost::function0<void> mCallback;
    zov::ParticleSystem mHitPS;
};

BOOST_CLASS_EXPORT_KEY2(FX_LinkDestroyTrail, "FX_LinkDestroyTrail")
