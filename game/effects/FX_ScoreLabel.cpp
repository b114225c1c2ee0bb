/*
 * Draws a text label that rises, pops up, pulses and shrinks away over its total time, with a glow
 * sprite behind it and a shadow. Init reads the text, position, time and size, and any absent key
 * keeps its default. Update only advances the time and reports the end, and Render derives
 * everything it draws from the elapsed fraction.
 */
#include "game/effects/FX_ScoreLabel.h"

#include "game/effects/EffectMath.h"
#include "game/effects/LabelText.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Shader.h"

#include <algorithm>

BOOST_CLASS_EXPORT_IMPLEMENT(FX_ScoreLabel)

FX_ScoreLabel::FX_ScoreLabel()
    : mLocalTime(0), mTotalTime(10000), mSize(1.0f), mFont(zov::g_fontCache.Get(label_text::kFont)),
      mGlowShader(zov::g_shaderCache.Get(kGlowShader))
{
}

void FX_ScoreLabel::Init(const EffectParams& params)
{
    ReadEffectParam(params, "text", mScoreText);
    ReadEffectParam(params, "position", mScorePosition);
    ReadEffectParam(params, "total_time", mTotalTime);
    ReadEffectParam(params, "size", mSize);
}

bool FX_ScoreLabel::Update(uint32_t dt)
{
    mLocalTime += dt;
    return mLocalTime > mTotalTime;
}

void FX_ScoreLabel::Render()
{
    // Past its time it is over (a loaded label may be drawn before its update says so).
    if (!mFont || mTotalTime == 0 || mScoreText.empty() || mLocalTime > mTotalTime)
        return;
    const float t = static_cast<float>(mLocalTime) / static_cast<float>(mTotalTime);
    const float x = mScorePosition.x;
    // The label rises 10 units over its life.
    const float y = mScorePosition.y - 10.0f * t;

    float s = mSize;
    int32_t alpha = 255;
    // Up to t 0.1 the size grows from 0, reaching half at t 0.05.
    if (t < 0.1f) {
        s *= 10.0f * t; // pops up from nothing
    } else if (t > 0.75f) {
        // From t 0.75 the size and alpha shrink together: at t 0.875 the size is halved and alpha
        // is 127.
        s *= 4.0f * (1.0f - t);
        alpha = std::max(static_cast<int32_t>(1020.0f * (1.0f - t)), 0);
    }
    s *= 0.95f + 0.05f * effect_math::Sin16(t * 65534.0f); // one slow pulse

    float w = 0.0f, h = 0.0f;
    label_text::Measure(*mFont, mScoreText, w, h);
    const float sx = effect_math::ScaleX(), sy = effect_math::ScaleY();
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> noConsts;

    // The glow is four times the text's width and 1.5 times its height, at half the text's alpha.
    tools.PushDraw2DSprite(x * sx, y * sy, 4.0f * w * sx * s, 1.5f * h * sy * s, 0,
                           zov::ARGB(static_cast<uint32_t>(alpha >> 1) << 24 | 0xFFFFFFu), mGlowShader, noConsts,
                           0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
    // The shadow is queued first, offset by -2 in x and +2 in y, and the text queued next goes
    // over it.
    tools.PushDraw2DText(*mFont, sx * (x - s * w * 0.5f - 2.0f), sy * (y - s * h * 0.5f + 2.0f), sx * s, sy * s,
                         mScoreText, zov::ARGB(0xFF000000u), noConsts, 0.0f, 1.0f);
    tools.PushDraw2DText(*mFont, sx * (x - s * w * 0.5f), sy * (y - s * h * 0.5f), sx * s, sy * s, mScoreText,
                         zov::ARGB(static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu), noConsts, 0.0f, 1.0f);
}
