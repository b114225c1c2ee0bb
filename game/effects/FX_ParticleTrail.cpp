#include "game/effects/FX_ParticleTrail.h"

#include "game/effects/EffectParticles.h"

#include "engine/core/Log.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/Vec3.h"

#include "platform/d3d8/D3DX8.h"

#include <string>

BOOST_CLASS_EXPORT_IMPLEMENT(FX_ParticleTrail)

namespace {

D3DXVECTOR2 ToD3DX(const zov::Vec2& v)
{
    const D3DXVECTOR2 r = {v.x, v.y};
    return r;
}

} // namespace

FX_ParticleTrail::FX_ParticleTrail()
    : mLifeTime(10000), mLocalTime(0), mPostInterface(false), mMaxUpdateDelta(250), mStepped(false)
{
}

void FX_ParticleTrail::Init(const EffectParams& params)
{
    std::string file;
    if (!ReadEffectParam(params, "ps_file", file)) {
        zov::LogError("FX_ParticleTrail: no \"ps_file\" given");
        return;
    }
    (void)effect_particles::Load(mPS, file);
}

void FX_ParticleTrail::SetParams(const EffectParams& params)
{
    ReadEffectParam(params, "start_position", mStartPos);
    ReadEffectParam(params, "start_direction", mStartDir);
    ReadEffectParam(params, "finish_position", mFinishPos);
    ReadEffectParam(params, "finish_direction", mFinishDir);
    ReadEffectParam(params, "lifetime", mLifeTime);
    ReadEffectParam(params, "callback", mCallback);
    ReadEffectParam(params, "post_interface_render", mPostInterface);
    // 0 would never end the splitting; from kNoSplitDelta on nothing is split anyway.
    uint32_t maxDelta = 0;
    if (ReadEffectParam(params, "max_update_delta", maxDelta) && maxDelta >= 1 && maxDelta < kNoSplitDelta)
        mMaxUpdateDelta = maxDelta;
}

void FX_ParticleTrail::Stop()
{
    mPS.mStopEmission = true;
}

void FX_ParticleTrail::Render()
{
    mPS.Render(zov::ARGB(0xFFFFFFFFu));
}

bool FX_ParticleTrail::Update(uint32_t dt)
{
    if (dt >= kNoSplitDelta) {
        Step(dt);
    } else if (dt > 0) {
        uint32_t left = dt;
        // A maximum of 0 (given, or from a damaged save) would never end: no split.
        while (mMaxUpdateDelta > 0 && left > mMaxUpdateDelta) {
            Step(mMaxUpdateDelta);
            left -= mMaxUpdateDelta;
        }
        Step(left);
    }
    // A file that ran out of particles early must still deliver the trail's
    // arrival: whoever waits for the callback (an egg for its bar, a bonus
    // for its cell) would wait forever. Before its first step a trail has
    // no particles yet, and has not ended either.
    return mStepped && mPS.mAliveCount == 0 && !mCallback;
}

void FX_ParticleTrail::Step(uint32_t s)
{
    mStepped = true;
    if (mLocalTime < mLifeTime) {
        const float t = static_cast<float>(mLocalTime) / static_cast<float>(mLifeTime);
        const D3DXVECTOR2 p1 = ToD3DX(mStartPos), t1 = ToD3DX(mStartDir);
        const D3DXVECTOR2 p2 = ToD3DX(mFinishPos), t2 = ToD3DX(mFinishDir);
        D3DXVECTOR2 point;
        D3DXVec2Hermite(&point, &p1, &t1, &p2, &t2, t);
        effect_particles::SetEmitter(mPS, zov::Vec3(point.x, point.y, 0.0f));
    } else {
        mPS.mStopEmission = true;
        if (mCallback) {
            // Emptied before the call: the callback may reach this trail again.
            boost::function0<void> callback;
            callback.swap(mCallback);
            callback();
        }
    }
    mPS.Update(static_cast<int32_t>(s));
    mLocalTime += s;
}
