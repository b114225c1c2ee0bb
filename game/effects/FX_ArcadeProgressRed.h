#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
#include <boost/shared_ptr.hpp>

namespace zov {
class Shader;
}

// The warning over the arcade bar: a red overlay on the filled part that
// pulses, stronger as the bar empties; over the interface.
class FX_ArcadeProgressRed : public Effect {
public:
    static constexpr const char* kShader = "textures\\sfx\\arcade_progress_red_alpha.shader";

    FX_ArcadeProgressRed();

    // "progress" (boost::shared_ptr<zov::UIProgress>): the bar to cover;
    // "visible" (bool).
    void SetParams(const EffectParams& params) override;
    void Stop() override { mStop = true; }
    bool IsPostInterface() const override { return true; }
    void Render() override;
    // Runs until stopped.
    bool Update(uint32_t dt) override;

    float GetX() const { return mX; }
    float GetY() const { return mY; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    float GetU2() const { return mU2; }

private:
    friend class boost::serialization::access;

    // Where it was placed, not the bar it follows: its owner hands that over again.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mLocalTime", mLocalTime);
        ar& mStop;
        ar& mVisible;
        ar& make_nvp("mX", mX) & make_nvp("mY", mY);
        ar& make_nvp("mWidth", mWidth) & make_nvp("mHeight", mHeight);
        ar& make_nvp("mU2", mU2);
    }

    uint32_t mLocalTime;
    bool mStop;
    bool mVisible;
    float mX, mY;
    float mWidth, mHeight;
    float mU2;
    boost::shared_ptr<zov::Shader> mShader;
};

BOOST_CLASS_EXPORT_KEY2(FX_ArcadeProgressRed, "FX_ArcadeProgressRed")
