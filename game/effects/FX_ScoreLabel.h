#pragma once

#include "game/effects/Effect.h"

#include "engine/core/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace zov {
class Font;
class Shader;
}

// The points of a destroyed group: a text that pops up, bobs, rises and
// shrinks away, with a soft glow behind it and a drop shadow.
class FX_ScoreLabel : public Effect {
public:
    static constexpr const char* kGlowShader = "textures\\sfx\\basic_blur_add.shader";

    FX_ScoreLabel();

    // "text" (std::wstring), "position" (zov::Vec2, the text's centre),
    // "total_time" (unsigned int ticks), "size" (float).
    void Init(const EffectParams& params) override;
    void Render() override;
    // Finished once the time is past the total.
    bool Update(uint32_t dt) override;

    // The font the label writes with (tests give one of their own).
    void SetFont(const boost::shared_ptr<zov::Font>& font) { mFont = font; }

private:
    uint32_t mLocalTime;
    uint32_t mTotalTime;
    float mSize;
    std::wstring mScoreText;
    zov::Vec2 mScorePosition;
    boost::shared_ptr<zov::Font> mFont;
    boost::shared_ptr<zov::Shader> mGlowShader;
};
