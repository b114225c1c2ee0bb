/*
 * Declares the glow-band effect: its position, local time and stop time are saved, while the
 * shader is fetched again by the constructor.
 */
#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {
class Shader;
}

// A still glow band of three scrolling layers at "position" (interface
// units); it lives until a second after it is stopped, without fading.
class FX_GotionPower : public Effect {
public:
    FX_GotionPower();

    void SetParams(const EffectParams& params) override;
    void Stop() override;
    void Render() override;
    bool Update(uint32_t dt) override;

    uint32_t GetLocalTime() const { return mLocalTime; }
    // Returns 0xFFFFFFFF until Stop has been called.
    uint32_t GetStopTime() const { return mStopTime; }

private:
    friend class boost::serialization::access;

    // The position is written before the times; loading and saving must keep this order.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mPosition", mPosition);
        ar& make_nvp("mLocalTime", mLocalTime) & make_nvp("mStopTime", mStopTime);
    }

    zov::Vec2 mPosition;
    uint32_t mLocalTime;
    // Kept at 0xFFFFFFFF until Stop, so Update cannot report the effect finished before then.
    uint32_t mStopTime;
    boost::shared_ptr<zov::Shader> mShader;
};

BOOST_CLASS_EXPORT_KEY2(FX_GotionPower, "FX_GotionPower")
