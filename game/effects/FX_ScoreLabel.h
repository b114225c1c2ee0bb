#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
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
    const std::wstring& GetText() const { return mScoreText; }

private:
    friend class boost::serialization::access;

    // The text as UTF-16 units; the font and glow come from the constructor.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mLocalTime", mLocalTime) & make_nvp("mTotalTime", mTotalTime);
        ar& make_nvp("mSize", mSize);
        ar& make_nvp("mScoreText", mScoreText);
        ar& make_nvp("mScorePosition", mScorePosition);
    }

    uint32_t mLocalTime;
    uint32_t mTotalTime;
    float mSize;
    std::wstring mScoreText;
    zov::Vec2 mScorePosition;
    boost::shared_ptr<zov::Font> mFont;
    boost::shared_ptr<zov::Shader> mGlowShader;
};

BOOST_CLASS_EXPORT_KEY2(FX_ScoreLabel, "FX_ScoreLabel")
