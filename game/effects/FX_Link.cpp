/*
 * Draws a link between two ends as FX_Stream's bands, with a particle system and a glow sprite at
 * each end. SetParams converts the ends from screen pixels, moves both particle systems there, and
 * can start a swell. Stop sets the fade-out to finish 10000 ticks later and halts emission. Update
 * advances the time and both systems, and reports the end once the stop time has passed and both
 * systems are empty.
 */
#include "game/effects/FX_Link.h"

#include "game/effects/EffectMath.h"
#include "game/effects/EffectParticles.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

BOOST_CLASS_EXPORT_IMPLEMENT(FX_Link)

namespace {

const FX_Stream::Style kLink = {{25.0f, 15.0f, 10.0f},
                                {0x28BCC676, 0x336CE04C, 0x508CF04C},
                                {0.00001f, 0.00003f, 0.00005f},
                                1.5f};
const float kGlowSize = 70.0f;

} // namespace

FX_Link::FX_Link() : FX_Stream(kLink), mGlowShader(zov::g_shaderCache.Get("textures\\sfx\\basic_blur_add.shader"))
{
    (void)effect_particles::Load(mFirstPS, "resources\\effects\\fx_link_first.ps");
    (void)effect_particles::Load(mSecondPS, "resources\\effects\\fx_link_second.ps");
}

void FX_Link::SetParams(const EffectParams& params)
{
    zov::Vec2 pixels;
    if (ReadEffectParam(params, "first_pos", pixels)) {
        mFirstPos = FromScreen(pixels);
        mFirstPS.SetPosition(zov::Vec3(mFirstPos.x, mFirstPos.y, 0.0f));
    }
    if (ReadEffectParam(params, "second_pos", pixels)) {
        mSecondPos = FromScreen(pixels);
        mSecondPS.SetPosition(zov::Vec3(mSecondPos.x, mSecondPos.y, 0.0f));
    }
    bool glow = false;
    // The swell is at its peak at once and sinks back to 1 over the next 10000 ticks.
    if (ReadEffectParam(params, "rotation_glow", glow) && glow)
        mGlowTime = mLocalTime + 10000;
}

void FX_Link::Stop()
{
    // The fade-out starts falling at once: stopped at 5000, it is 0.5 at 10000 and below 0 after
    // 15000, when the bands stop drawing.
    mStopTime = mLocalTime + 10000;
    mFirstPS.mStopEmission = true;
    mSecondPS.mStopEmission = true;
}

void FX_Link::Render()
{
    mFirstPS.Render(zov::ARGB(0xFFFFFFFF));
    mSecondPS.Render(zov::ARGB(0xFFFFFFFF));
    // The particles are drawn before this return, so they still show while they die after the
    // bands have faded out.
    if (!DrawBands(1.0f))
        return;
    const float sx = effect_math::ScaleX(), sy = effect_math::ScaleY();
    // The glows share the bands' fades: their alpha is 128 scaled by the fade-out and the fade-in.
    const zov::ARGB color(static_cast<uint8_t>(128.0f * FadeOut() * FadeIn()), 0x8C, 0xF0, 0x4C);
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> noConsts;
    for (const zov::Vec2& end : {mFirstPos, mSecondPos})
        tools.PushDraw2DSprite(end.x * sx, end.y * sy, kGlowSize * sx, kGlowSize * sy, 0, color, mGlowShader,
                               noConsts, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
}

bool FX_Link::Update(uint32_t dt)
{
    mLocalTime += dt;
    mFirstPS.Update(static_cast<int32_t>(dt));
    mSecondPS.Update(static_cast<int32_t>(dt));
    return mLocalTime > mStopTime && mFirstPS.mAliveCount == 0 && mSecondPS.mAliveCount == 0;
}
