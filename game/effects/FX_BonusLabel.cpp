/*
 * Writes a label one glyph every kGlyphInterval ticks while a particle emitter sweeps across the
 * text's width. Update moves or stops the emitter and finishes once the total time is past and no
 * particle is alive. Render draws the particles, then a shadow pass and a white pass through
 * DrawGlyphs, which feeds the font's layout into a GlyphSink that hides each glyph until its turn.
 * In the last kFinaleTime ticks the label rises, throbs, shrinks and fades.
 */
#include "game/effects/FX_BonusLabel.h"

#include "game/effects/EffectMath.h"
#include "game/effects/EffectParticles.h"
#include "game/effects/LabelText.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/Vec3.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"

#include <algorithm>

BOOST_CLASS_EXPORT_IMPLEMENT(FX_BonusLabel)

namespace {

// Queues the glyphs that have shown up by the label's time, each stretched
// tall and thin at first and settling to its size over 2000 ticks.
struct GlyphSink {
    zov::DrawTools* tools;
    const boost::shared_ptr<zov::Shader>* shader;
    float originX, originY, scaleX, scaleY;
    zov::ARGB color;
    uint32_t localTime;
    uint32_t* shownAt; // when the next glyph shows up
    bool* hidden;      // this glyph and every later one are still to come

    void operator()(const float& gx, const float& gy, const float& gw, const float& gh, const float& u0,
                    const float& v0, const float& u1, const float& v1) const
    {
        // The counters sit behind pointers so this const call can advance them; once one glyph is
        // hidden, the flag keeps every later glyph hidden too.
        if (*hidden || localTime < *shownAt) {
            *hidden = true;
            return;
        }
        // d grows by 0.0005 per tick, so e goes from 0.2 to 1 over 2000 ticks, and a fresh glyph
        // starts at 0.2 times its width and 5 times its height.
        const float d = std::min(static_cast<float>(localTime - *shownAt) * 0.0005f, 1.0f);
        const float e = 0.2f + 0.8f * d;
        tools->PushDraw2DSprite(originX + gx * scaleX, originY + gy * scaleY, gw * scaleX * e, gh * scaleY / e, 0,
                                color, *shader, boost::shared_ptr<zov::ShaderConsts>(), u0, v0, u1, v1, 0.0f, 1.0f,
                                false);
        *shownAt += FX_BonusLabel::kGlyphInterval;
    }
};

} // namespace

FX_BonusLabel::FX_BonusLabel()
    : mLocalTime(0), mTotalTime(10000), mSize(1.0f), mFont(zov::g_fontCache.Get(label_text::kFont))
{
    (void)effect_particles::Load(mTextPS, kParticleFile);
}

void FX_BonusLabel::Init(const EffectParams& params)
{
    ReadEffectParam(params, "text", mText);
    ReadEffectParam(params, "position", mPosition);
    ReadEffectParam(params, "total_time", mTotalTime);
    ReadEffectParam(params, "size", mSize);
}

float FX_BonusLabel::TextWidth() const
{
    float w = 0.0f, h = 0.0f;
    if (mFont)
        label_text::Measure(*mFont, mText, w, h);
    return w;
}

bool FX_BonusLabel::Update(uint32_t dt)
{
    mLocalTime += dt;
    const float w = TextWidth();
    const float t = mTotalTime > 0 ? static_cast<float>(mLocalTime) / static_cast<float>(mTotalTime) : 1.0f;
    // The share of glyphs shown so far; an empty text is written at once.
    const float written = static_cast<float>(mText.size()) * static_cast<float>(kGlyphInterval);
    // Example: 4 glyphs give written = 2000; at 1000 ticks g = 0.5 and the emitter sits at the
    // label's centre, and at 0 ticks it sits at the left edge.
    const float g = written > 0.0f ? static_cast<float>(mLocalTime) / written : (mLocalTime > 0 ? 2.0f : 0.0f);
    if (g > 1.0f) {
        mTextPS.mStopEmission = true;
    } else {
        const float pulse = 0.95f + 0.05f * effect_math::Sin16(t * 65534.0f);
        effect_particles::SetEmitter(
            mTextPS, zov::Vec3(pulse * mSize * w * (g - 0.5f) + mPosition.x, mPosition.y - 10.0f * t, 0.0f));
    }
    mTextPS.Update(static_cast<int32_t>(dt));
    return mLocalTime > mTotalTime && mTextPS.mAliveCount == 0;
}

void FX_BonusLabel::Render()
{
    mTextPS.Render(zov::ARGB(0xFFFFFFFFu));
    // The particles still draw after the label is done, and a zero total time returns here before
    // t divides by it.
    if (!mFont || mTotalTime == 0 || mText.empty() || mLocalTime > mTotalTime)
        return;
    const float t = static_cast<float>(mLocalTime) / static_cast<float>(mTotalTime);
    // 0 until the last stretch begins, 1 at the end.
    const int64_t finale = static_cast<int64_t>(mLocalTime) + kFinaleTime - mTotalTime;
    // Signed 64-bit arithmetic keeps the value negative before the last stretch instead of letting
    // it wrap; for example, total 40000 and local 25000 give finale 15000 and f = 0.5.
    const float f = finale > 0 ? static_cast<float>(finale) / static_cast<float>(kFinaleTime) : 0.0f;
    const float x = mPosition.x;
    const float y = mPosition.y - 10.0f * t * f;

    float s = mSize;
    uint32_t alpha = 255;
    if (f > 0.5f) {
        // h falls from 1 to 0 over the second half of the last stretch: at f = 0.75, h = 0.5, the
        // size shrinks to 0.875 of itself and alpha drops to about 31.
        const float h = 2.0f * (1.0f - f);
        s *= 0.25f * h + 0.75f;
        alpha = static_cast<uint32_t>(std::max(255.0f * h * h * h, 0.0f));
    }
    if (f > 0.0f)
        s *= 0.97f + 0.03f * effect_math::Cos16(f * 4.0f * 32767.0f); // two short throbs

    float w = 0.0f, h = 0.0f;
    label_text::Measure(*mFont, mText, w, h);
    const float sx = effect_math::ScaleX(), sy = effect_math::ScaleY();
    // Shadow pass: black at the same alpha, shifted by -2 in x and +2 in y.
    DrawGlyphs(sx * (x - s * w * 0.5f - 2.0f), sy * (y - s * h * 0.5f + 2.0f), sx * s, sy * s, alpha << 24);
    DrawGlyphs(sx * (x - s * w * 0.5f), sy * (y - s * h * 0.5f), sx * s, sy * s, alpha << 24 | 0xFFFFFFu);
}

void FX_BonusLabel::DrawGlyphs(float originX, float originY, float scaleX, float scaleY, uint32_t color) const
{
    // Each pass gets fresh counters, so the shadow and the text reveal the same glyphs.
    uint32_t shownAt = 0;
    bool hidden = false;
    const GlyphSink sink = {&zov::Render::Instance()->GetDrawTools(), &mFont->GetShader(), originX, originY,
                            scaleX, scaleY, zov::ARGB(color), mLocalTime, &shownAt, &hidden};
    (void)mFont->FormatString(mText, mText.size(), sink, -1.0f);
}
