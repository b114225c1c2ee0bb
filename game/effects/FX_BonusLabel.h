#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"
#include "engine/media/ParticleSystem.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace zov {
class Font;
}

// An announcement written glyph by glyph, each glyph stretched in, with a
// particle trail running along the text as it is written; over the interface.
class FX_BonusLabel : public Effect {
public:
    static constexpr const char* kParticleFile = "resources\\effects\\fx_bonus_text_trail.ps";
    // A glyph shows up this long after the one before it.
    static constexpr uint32_t kGlyphInterval = 500;
    // The label settles, shrinks and fades over the last stretch of its time.
    static constexpr uint32_t kFinaleTime = 30000;

    FX_BonusLabel();

    // "text" (std::wstring), "position" (zov::Vec2, the text's centre),
    // "total_time" (unsigned int ticks), "size" (float).
    void Init(const EffectParams& params) override;
    bool IsPostInterface() const override { return true; }
    void Render() override;
    // Finished once the time is past the total and the trail has died.
    bool Update(uint32_t dt) override;

    void SetFont(const boost::shared_ptr<zov::Font>& font) { mFont = font; }
    const std::wstring& GetText() const { return mText; }
    const zov::ParticleSystem& GetParticleSystem() const { return mTextPS; }

private:
    friend class boost::serialization::access;

    // The text as UTF-16 units, and the trail's particles; the font comes from the constructor.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        effect_save::Base(ar, *this);
        ar& make_nvp("mLocalTime", mLocalTime) & make_nvp("mTotalTime", mTotalTime);
        ar& make_nvp("mSize", mSize);
        ar& make_nvp("mText", mText);
        ar& make_nvp("mPosition", mPosition);
        ar& make_nvp("mTextPS", mTextPS);
    }

    float TextWidth() const;
    // One pass of glyphs with their top-left origin in pixels.
    void DrawGlyphs(float originX, float originY, float scaleX, float scaleY, uint32_t color) const;

    uint32_t mLocalTime;
    uint32_t mTotalTime;
    float mSize;
    std::wstring mText;
    zov::Vec2 mPosition;
    boost::shared_ptr<zov::Font> mFont;
    zov::ParticleSystem mTextPS;
};

BOOST_CLASS_EXPORT_KEY2(FX_BonusLabel, "FX_BonusLabel")
