/*
 * Draws a red sprite over the filled part of a progress bar that pulses with time and shows only
 * as the bar runs low. SetParams reads the bar once and stores its place in pixels; Update only
 * advances mLocalTime and reports whether Stop was called. Render turns the time and mU2 into an
 * alpha.
 */
#include "game/effects/FX_ArcadeProgressRed.h"

#include "game/effects/EffectMath.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Shader.h"
#include "engine/ui/UIProgress.h"

#include <algorithm>
#include <cmath>

BOOST_CLASS_EXPORT_IMPLEMENT(FX_ArcadeProgressRed)

FX_ArcadeProgressRed::FX_ArcadeProgressRed()
    : mLocalTime(0), mStop(false), mVisible(false), mX(0.0f), mY(0.0f), mWidth(1.0f), mHeight(1.0f), mU2(1.0f),
      mShader(zov::g_shaderCache.Get(kShader))
{
}

void FX_ArcadeProgressRed::SetParams(const EffectParams& params)
{
    boost::shared_ptr<zov::UIProgress> bar;
    // An empty bar pointer is a caller's slip: the overlay keeps its place.
    if (ReadEffectParam(params, "progress", bar) && bar) {
        const zov::Viewport* viewport = zov::Viewport::Instance();
        const float sx = effect_math::ScaleX(), sy = effect_math::ScaleY();
        const float halfW = static_cast<float>(viewport->GetWidth()) * 0.5f;
        const float halfH = static_cast<float>(viewport->GetHeight()) * 0.5f;
        const float v = bar->GetProgressValue();
        // Interface units from the centre, y up, to pixels from the top-left.
        mX = ((v - 1.0f) * bar->GetWidth() + bar->GetX() + halfW) * sx;
        mY = (halfH - bar->GetY()) * sy;
        mWidth = sx * bar->GetWidth() * v;
        mHeight = sy * bar->GetHeight();
        // Three times the filled fraction, used as the sprite's right texture coordinate and as
        // the strength the overlay fades with in Render.
        mU2 = 3.0f * v;
    }
    ReadEffectParam(params, "visible", mVisible);
}

bool FX_ArcadeProgressRed::Update(uint32_t dt)
{
    mLocalTime += dt;
    return mStop;
}

void FX_ArcadeProgressRed::Render()
{
    if (!mVisible)
        return;
    float whole = 0.0f;
    // p is the fractional part of time × 0.00005, so the pulse repeats every 20000 ticks.
    const float p = std::modf(static_cast<float>(mLocalTime) * 0.00005f, &whole);
    // Example: a bar at 0.5 gives mU2 1.5 and k −1.5, so alpha 0 and nothing shows; at 0.2, mU2 is
    // 0.6, k is 1 and m is at least 0.4, so alpha never drops below 102.
    const float k = std::min(3.0f * (1.0f - mU2), 1.0f);
    const float m = std::max(effect_math::Sin16(p * 32767.0f), 1.0f - mU2);
    // Not a number (from a damaged save) is clear, like anything below 0.
    const float a = k * 255.0f * m;
    const uint32_t alpha = a > 0.0f ? static_cast<uint32_t>(std::min(a, 255.0f)) : 0u;
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(
        mX, mY, 2.0f * mWidth, 2.0f * mHeight, 0, zov::ARGB(alpha << 24 | 0xFFFFFFu), mShader,
        boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 0.0f, mU2, 1.0f, 0.0f, 1.0f, false);
}
