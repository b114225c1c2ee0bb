/*
 * Runs the part that row and column blasts share: an explosion and two trails loaded from particle
 * files, advanced and drawn together, plus a glow sprite on each trail's emitter. Subclasses
 * supply MoveHeads and IsOver; Update hands MoveHeads the travelled fraction, and the effect ends
 * only once IsOver holds and all three systems have no live particles.
 */
#include "game/effects/FX_Blast.h"

#include "game/effects/EffectMath.h"
#include "game/effects/EffectParticles.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

namespace {

const float kGlowSize = 180.0f;

} // namespace

// Both trails load the same file, the explosion its own; the results of Load are discarded.
FX_Blast::FX_Blast(const std::string& explosionFile, const std::string& trailFile, uint8_t glowRed)
    : mLocalTime(0), mTotalTime(kTravelTime),
      mGlowShader(zov::g_shaderCache.Get("textures\\sfx\\basic_blur_add.shader")), mGlowRed(glowRed)
{
    (void)effect_particles::Load(mExplosionPS, explosionFile);
    (void)effect_particles::Load(mFirstPS, trailFile);
    (void)effect_particles::Load(mSecondPS, trailFile);
}

void FX_Blast::SetMiddle(const zov::Vec2& middle)
{
    mMiddlePoint = middle;
    const zov::Vec3 at(middle.x, middle.y, 0.0f);
    effect_particles::SetEmitter(mExplosionPS, at);
    effect_particles::SetEmitter(mFirstPS, at);
    effect_particles::SetEmitter(mSecondPS, at);
}

bool FX_Blast::Update(uint32_t dt)
{
    mLocalTime += dt;
    mExplosionPS.Update(static_cast<int32_t>(dt));
    mFirstPS.Update(static_cast<int32_t>(dt));
    mSecondPS.Update(static_cast<int32_t>(dt));
    // Example: at 5000 ticks t is 0.5; past mTotalTime t stays at 1 and both trails stop emitting,
    // while the explosion runs on and the effect waits for every particle to die.
    float t = static_cast<float>(mLocalTime) / static_cast<float>(mTotalTime);
    if (mLocalTime > mTotalTime) {
        t = 1.0f;
        mFirstPS.mStopEmission = true;
        mSecondPS.mStopEmission = true;
    }
    MoveHeads(t);
    return IsOver() && mExplosionPS.mAliveCount == 0 && mFirstPS.mAliveCount == 0 && mSecondPS.mAliveCount == 0;
}

// Full 255 while the heads travel, then linear down to 0 over another mTotalTime; e.g. at 15000 of
// 10000, t = 1.5 gives 127, the cast dropping the .5. From t = 2 on it returns −1 and Render draws
// no glow.
int FX_Blast::GlowAlpha() const
{
    const float t = static_cast<float>(mLocalTime) / static_cast<float>(mTotalTime);
    if (t >= 2.0f)
        return -1;
    return t <= 1.0f ? 255 : static_cast<int>((2.0f - t) * 255.0f);
}

void FX_Blast::Render()
{
    const zov::ARGB white(0xFFFFFFFF);
    mExplosionPS.Render(white);
    mFirstPS.Render(white);
    mSecondPS.Render(white);
    const int alpha = GlowAlpha();
    if (alpha < 0)
        return;
    const float sx = effect_math::ScaleX(), sy = effect_math::ScaleY();
    const zov::ARGB color(static_cast<uint8_t>(alpha), mGlowRed, 0xFF, 0x8D);
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> noConsts;
    for (const zov::ParticleSystem* trail : {&mFirstPS, &mSecondPS}) {
        // Each glow sits on its trail's current emitter, set by MoveHeads, scaled to pixels like
        // its size.
        const zov::Vec3 head = effect_particles::GetEmitter(*trail);
        tools.PushDraw2DSprite(head.x * sx, head.y * sy, kGlowSize * sx, kGlowSize * sy, 0, color, mGlowShader,
                               noConsts, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
    }
}
