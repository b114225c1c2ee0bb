/*
 * Flies an emitter under constant gravity, dragging a particle system with it and reporting its
 * position to a callback while the emission time lasts. The effect finishes once emission is over
 * and no particle is alive.
 */
#include "game/effects/FX_DustEmitter.h"

#include "game/effects/EffectParticles.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/Vec3.h"

BOOST_CLASS_EXPORT_IMPLEMENT(FX_DustEmitter)

FX_DustEmitter::FX_DustEmitter()
    : mLocalTime(0), mTotalTime(10000), mCallbackTime(10000), mGravity(0.0f)
{
    (void)effect_particles::Load(mPS, kParticleFile);
}

void FX_DustEmitter::SetParams(const EffectParams& params)
{
    ReadEffectParam(params, "callback", mCallback);
    ReadEffectParam(params, "total_time", mTotalTime);
    ReadEffectParam(params, "position", mPosition);
    ReadEffectParam(params, "velocity", mVelocity);
    ReadEffectParam(params, "gravity", mGravity);
}

void FX_DustEmitter::Stop()
{
    mPS.mStopEmission = true;
}

void FX_DustEmitter::Render()
{
    mPS.Render(zov::ARGB(0xFFFFFFFFu));
}

bool FX_DustEmitter::Update(uint32_t dt)
{
    // Converts ticks so that 10000 ticks give d = 1; velocity is updated before position.
    const float d = static_cast<float>(dt) * 0.0001f;
    mLocalTime += dt;
    mVelocity.y += mGravity * d;
    mPosition.x += mVelocity.x * d;
    mPosition.y += mVelocity.y * d;
    effect_particles::SetEmitter(mPS, zov::Vec3(mPosition.x, mPosition.y, 0.0f));
    mPS.Update(static_cast<int32_t>(dt));

    if (mLocalTime < mTotalTime) {
        // mCallbackTime starts at 10000, so the first update reports at once; an update that
        // reports never finishes the effect.
        mCallbackTime += dt;
        if (mCallbackTime > kReportInterval) {
            if (mCallback)
                mCallback(mPosition.x, mPosition.y);
            mCallbackTime = 0;
            return false;
        }
    } else {
        mPS.mStopEmission = true;
    }
    return mPS.mAliveCount == 0;
}
