#pragma once

#include "game/effects/Effect.h"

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
    uint32_t mLocalTime;
    bool mStop;
    bool mVisible;
    float mX, mY;
    float mWidth, mHeight;
    float mU2;
    boost::shared_ptr<zov::Shader> mShader;
};
