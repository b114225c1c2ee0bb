/*
 * Moves a spark's particle emitter from a split point to a finish point along a Hermite curve,
 * taking a time proportional to the distance, then stops emitting and finishes when the trail has
 * died. Render adds a glow sprite on the emitter whose opacity follows the number of live
 * particles.
 */
#include "game/effects/FX_EggSplit.h"

#include "game/effects/EffectMath.h"
#include "game/effects/EffectParticles.h"

#include "engine/core/FastSqrt.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/Vec3.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Shader.h"

#include "platform/d3d8/D3DX8.h"

#include <algorithm>

BOOST_CLASS_EXPORT_IMPLEMENT(FX_EggSplit)

FX_EggSplit::FX_EggSplit()
    : mLocalTime(0), mFinishPos(200.0f, 400.0f), mTotalTime(0),
      mGlowShader(zov::g_shaderCache.Get(kGlowShader))
{
    (void)effect_particles::Load(mTrailPS, kParticleFile);
    ComputeTotalTime();
}

void FX_EggSplit::ComputeTotalTime()
{
    // Example: ends 100 units apart give 7000 ticks; equal ends give 0, and Update then stops
    // emission at once.
    mTotalTime = static_cast<uint32_t>(zov::FastSqrt((mFinishPos - mStartPos).LengthSq()) * kTicksPerUnit);
}

void FX_EggSplit::Init(const EffectParams& params)
{
    zov::Vec2 split;
    if (ReadEffectParam(params, "split_position", split)) {
        // Pixels are divided by the screen scale into interface units, and the emitter starts from
        // there.
        mStartPos = zov::Vec2(split.x / effect_math::ScaleX(), split.y / effect_math::ScaleY());
        effect_particles::SetEmitter(mTrailPS, zov::Vec3(mStartPos.x, mStartPos.y, 0.0f));
        ComputeTotalTime();
    }
    if (ReadEffectParam(params, "finish_position", mFinishPos))
        ComputeTotalTime();
}

void FX_EggSplit::Stop()
{
    mTrailPS.mStopEmission = true;
}

bool FX_EggSplit::Update(uint32_t dt)
{
    if (mLocalTime < mTotalTime) {
        const float t = static_cast<float>(mLocalTime) / static_cast<float>(mTotalTime);
        // Thrown upwards first, then falling onto the finish point.
        const D3DXVECTOR2 p1 = {mStartPos.x, mStartPos.y}, t1 = {0.0f, -500.0f};
        const D3DXVECTOR2 p2 = {mFinishPos.x, mFinishPos.y}, t2 = {0.0f, 0.0f};
        D3DXVECTOR2 point;
        D3DXVec2Hermite(&point, &p1, &t1, &p2, &t2, t);
        effect_particles::SetEmitter(mTrailPS, zov::Vec3(point.x, point.y, 0.0f));
    } else {
        mTrailPS.mStopEmission = true;
    }
    mTrailPS.Update(static_cast<int32_t>(dt));
    // Time advances after the particle update, so each frame places the emitter by the time before
    // dt.
    mLocalTime += dt;
    return mTrailPS.mAliveCount == 0;
}

void FX_EggSplit::Render()
{
    mTrailPS.Render(zov::ARGB(0xFFFFFFFFu));
    const float sx = effect_math::ScaleX(), sy = effect_math::ScaleY();
    const zov::Vec3 emitter = effect_particles::GetEmitter(mTrailPS);
    const int32_t alive = std::max(mTrailPS.mAliveCount, 0);
    // Example: 10 live particles give alpha 127, and 20 or more give 255.
    const uint32_t alpha = std::min<uint32_t>(static_cast<uint32_t>(alive) * 255u / kFullGlowParticles, 255u);
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(
        emitter.x * sx, emitter.y * sy, kGlowSize * sx, kGlowSize * sy, 0, zov::ARGB((alpha << 24) | kGlowColor),
        mGlowShader, boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
}
