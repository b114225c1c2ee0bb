/*
 * Shoots a three-band stream from a first point to a second, with a glow at its head and hit
 * particles at the second point. SetParams sets the total time from the distance. The head covers
 * the distance in the first fifth of that time, after which Update fires the callback once and
 * runs the hit particles. The bands widen and fade until the total time, and the effect ends once
 * that time has passed and no hit particle is alive.
 */
#include "game/effects/FX_LinkDestroyTrail.h"

#include "game/effects/EffectMath.h"
#include "game/effects/EffectParticles.h"
#include "game/effects/StreamBand.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

#include <algorithm>

BOOST_CLASS_EXPORT_IMPLEMENT(FX_LinkDestroyTrail)

namespace {

const float kHalfWidths[3] = {25.0f, 15.0f, 10.0f};
const uint32_t kColors[3] = {0x608A9936, 0x902DC416, 0xF04CE116};
const float kSpeeds[3] = {0.00001f, 0.00003f, 0.00005f};
const float kTextureRepeat = 0.0025f;
const float kGlowSize = 130.0f;

} // namespace

FX_LinkDestroyTrail::FX_LinkDestroyTrail()
    : mLocalTime(0), mTotalTime(10000), mStreamShader(zov::g_shaderCache.Get("textures\\sfx\\stream_add.shader")),
      mGlowShader(zov::g_shaderCache.Get("textures\\sfx\\basic_blur_add.shader"))
{
    (void)effect_particles::Load(mHitPS, "resources\\effects\\fx_link_destroy_hit.ps");
}

void FX_LinkDestroyTrail::SetParams(const EffectParams& params)
{
    (void)ReadEffectParam(params, "first_pos", mFirstPos);
    // The total time below is recomputed from whatever ends are stored, whether or not they were
    // given in this call.
    if (ReadEffectParam(params, "second_pos", mSecondPos))
        effect_particles::SetEmitter(mHitPS, zov::Vec3(mSecondPos.x, mSecondPos.y, 0.0f));
    (void)ReadEffectParam(params, "callback", mCallback);
    // The engine's square root: 100 units measure 99.9955, so 4999 ticks.
    mTotalTime = static_cast<uint32_t>((mSecondPos - mFirstPos).Length() * static_cast<float>(kTicksPerUnit));
}

bool FX_LinkDestroyTrail::Update(uint32_t dt)
{
    mLocalTime += dt;
    // This is true once the first fifth has passed: with a total of 5000, from local time 1001 on.
    // Before that the hit particles are not updated. The 64-bit product keeps a large local time
    // from wrapping.
    if (5ull * mLocalTime > mTotalTime) {
        mHitPS.Update(static_cast<int32_t>(dt));
        if (mCallback) {
            boost::function0<void> callback;
            // The callback is emptied before the call, so it runs only once, even if it reaches
            // this trail again.
            callback.swap(mCallback);
            callback();
        }
    }
    return mLocalTime > mTotalTime && mHitPS.mAliveCount == 0;
}

float FX_LinkDestroyTrail::Progress() const
{
    // A trail of no length is over at once.
    return mTotalTime > 0 ? static_cast<float>(mLocalTime) / static_cast<float>(mTotalTime) : 1.0f;
}

zov::Vec2 FX_LinkDestroyTrail::GetHead() const
{
    // At progress 0.1 of a trail the head is halfway; from progress 0.2 on it sits at the second
    // point.
    return mFirstPos + (mSecondPos - mFirstPos) * std::min(5.0f * Progress(), 1.0f);
}

void FX_LinkDestroyTrail::Render()
{
    mHitPS.Render(zov::ARGB(0xFFFFFFFF));
    const float t = Progress();
    // Once the total time has passed, only the hit particles remain.
    if (t > 1.0f)
        return;
    const zov::Vec2 head = GetHead();
    const zov::Vec2 d = (mSecondPos - mFirstPos).GetNormalized();
    StreamBand band;
    band.near = mFirstPos;
    band.far = head;
    band.normal = zov::Vec2(-d.y, d.x);
    band.uLength = (head - mFirstPos).Length() * kTextureRepeat;
    band.fades[0] = 1.0f - t;
    band.fades[1] = 1.0f;
    band.fades[2] = 1.0f;
    for (int l = 0; l < 3; ++l) {
        // The band swells as it lives.
        const float w = kHalfWidths[l] + 20.0f * t;
        // The near end is half as wide as the far end: at t 0.5 the first band has a half width of
        // 35 at the head and 17.5 at the first point.
        band.nearHalfWidth = 0.5f * w;
        band.farHalfWidth = w;
        band.uStart = -kSpeeds[l] * static_cast<float>(mLocalTime);
        band.color = kColors[l];
        band.Draw(mStreamShader);
    }
    const float sx = effect_math::ScaleX(), sy = effect_math::ScaleY();
    const zov::ARGB color(static_cast<uint8_t>(255.0f * (1.0f - t)), 0xE3, 0xFF, 0xBE);
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(
        head.x * sx, head.y * sy, kGlowSize * sx, kGlowSize * sy, 0, color, mGlowShader,
        boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
}
