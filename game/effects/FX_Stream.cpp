/*
 * Holds a stream's two ends, its style and three times, and turns the times into three factors
 * that scale the alpha of the three bands drawn by DrawBands. Derived effects set the ends and the
 * stop and glow times, and advance the local time.
 */
#include "game/effects/FX_Stream.h"

#include "game/effects/EffectMath.h"
#include "game/effects/StreamBand.h"

#include "engine/media/Shader.h"

#include <algorithm>

namespace {

// The texture repeats every 400 units along the stream.
const float kTextureRepeat = 0.0025f;
// The largest value keeps the stop and glow times out of reach until they are set.
const uint32_t kNever = 0xFFFFFFFF;

} // namespace

FX_Stream::FX_Stream(const Style& style)
    : mStyle(style), mStreamShader(zov::g_shaderCache.Get("textures\\sfx\\stream_add.shader")), mLocalTime(0),
      mStopTime(kNever), mGlowTime(kNever)
{
}

float FX_Stream::FadeOut() const
{
    // These are 64-bit, so stop - 10000 cannot wrap for a small stop time.
    const int64_t local = mLocalTime, stop = mStopTime;
    return local > stop - 10000 ? 1.0f - static_cast<float>(local - stop + 10000) * 0.0001f : 1.0f;
}

float FX_Stream::Swell() const
{
    // The swell is at its full 3 in the very update that asks for it.
    const int64_t local = mLocalTime, glow = mGlowTime;
    const float g = local >= glow - 10000 ? 3.0f - 0.0002f * static_cast<float>(local - glow + 10000) : 1.0f;
    // Past the swell's end the formula would fall below 1; at 5000 ticks into the swell it gives
    // 2.
    return std::max(g, 1.0f);
}

float FX_Stream::FadeIn() const
{
    return std::min(static_cast<float>(mLocalTime) * 0.00005f, 1.0f);
}

zov::Vec2 FX_Stream::FromScreen(const zov::Vec2& pixels)
{
    return zov::Vec2(pixels.x / effect_math::ScaleX(), pixels.y / effect_math::ScaleY());
}

bool FX_Stream::DrawBands(float scaler) const
{
    const float a = FadeOut();
    if (a < 0.0f)
        return false;
    const float g = Swell();
    const float b = FadeIn();
    const zov::Vec2 d = (mSecondPos - mFirstPos).GetNormalized();
    StreamBand band;
    band.near = mFirstPos;
    band.far = mSecondPos;
    band.normal = zov::Vec2(-d.y, d.x);
    // At scaler 1, 400 units of length give one texture repeat.
    band.uLength = (mSecondPos - mFirstPos).Length() / scaler * kTextureRepeat;
    band.fades[0] = a;
    band.fades[1] = g;
    band.fades[2] = b;
    for (int l = 0; l < 3; ++l) {
        // At full swell every band is 6 wider.
        const float w = mStyle.halfWidths[l] * scaler + 3.0f * (g - 1.0f);
        band.nearHalfWidth = w;
        band.farHalfWidth = mStyle.farWidening * w;
        band.uStart = -mStyle.speeds[l] * static_cast<float>(mLocalTime);
        band.color = mStyle.colors[l];
        band.Draw(mStreamShader);
    }
    return true;
}
