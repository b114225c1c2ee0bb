/*
 * Column-destroyer blast on FX_Blast: Init reads the three points, MoveHeads spreads the two trail
 * heads from the middle toward the top and bottom, and IsOver keeps the effect alive 10000 ticks
 * past its total time.
 */
#include "game/effects/FX_ColDestroy.h"

#include "game/effects/EffectParticles.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(FX_ColDestroy)

FX_ColDestroy::FX_ColDestroy()
    : FX_Blast("resources\\effects\\fx_col_destroy_expl.ps", "resources\\effects\\fx_col_destroy_trail.ps", 0xCA)
{
}

void FX_ColDestroy::Init(const EffectParams& params)
{
    (void)ReadEffectParam(params, "top_point", mFirstPoint);
    zov::Vec2 middle = mMiddlePoint;
    if (ReadEffectParam(params, "middle_point", middle))
        SetMiddle(middle);
    (void)ReadEffectParam(params, "bottom_point", mSecondPoint);
}

void FX_ColDestroy::MoveHeads(float t)
{
    // Negative: y grows downwards.
    const float height = mFirstPoint.y - mSecondPoint.y;
    // Example: top y 100, middle 300 and bottom 500 give height -400; at t = 0.25 the heads are at
    // 200 and 400, and at t = 0.5 both reach their ends, clamp and stop emitting.
    float top = mMiddlePoint.y + height * t;
    if (mFirstPoint.y > top) {
        top = mFirstPoint.y;
        mFirstPS.mStopEmission = true;
    }
    effect_particles::SetEmitter(mFirstPS, zov::Vec3(mFirstPoint.x, top, 0.0f));
    float bottom = mMiddlePoint.y - height * t;
    if (mSecondPoint.y < bottom) {
        bottom = mSecondPoint.y;
        mSecondPS.mStopEmission = true;
    }
    effect_particles::SetEmitter(mSecondPS, zov::Vec3(mSecondPoint.x, bottom, 0.0f));
}

bool FX_ColDestroy::IsOver() const
{
    return mLocalTime > mTotalTime + 10000;
}
