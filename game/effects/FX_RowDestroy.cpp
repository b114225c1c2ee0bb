/*
 * Runs FX_Blast with two heads that leave a middle point in opposite directions along x at a set
 * speed. Each head stops at its own end point and stops its emission there.
 */
#include "game/effects/FX_RowDestroy.h"

#include "game/effects/EffectParticles.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(FX_RowDestroy)

FX_RowDestroy::FX_RowDestroy()
    : FX_Blast("resources\\effects\\fx_row_destroy_expl.ps", "resources\\effects\\fx_row_destroy_trail.ps", 0xC9),
      mSpeed(0.0f)
{
}

void FX_RowDestroy::Init(const EffectParams& params)
{
    (void)ReadEffectParam(params, "left_point", mFirstPoint);
    // The middle is changed, through SetMiddle, only when it is given.
    zov::Vec2 middle = mMiddlePoint;
    if (ReadEffectParam(params, "middle_point", middle))
        SetMiddle(middle);
    (void)ReadEffectParam(params, "right_point", mSecondPoint);
    (void)ReadEffectParam(params, "speed", mSpeed);
}

void FX_RowDestroy::MoveHeads(float t)
{
    float left = mMiddlePoint.x - mSpeed * t;
    // With middle x 300, speed 100 and t 0.5, the left head is at 250. If the left point is at
    // 260, the head stays at 260 and its emission ends.
    if (mFirstPoint.x > left) {
        left = mFirstPoint.x;
        mFirstPS.mStopEmission = true;
    }
    effect_particles::SetEmitter(mFirstPS, zov::Vec3(left, mFirstPoint.y, 0.0f));
    float right = mMiddlePoint.x + mSpeed * t;
    if (mSecondPoint.x < right) {
        right = mSecondPoint.x;
        mSecondPS.mStopEmission = true;
    }
    effect_particles::SetEmitter(mSecondPS, zov::Vec3(right, mSecondPoint.y, 0.0f));
}

bool FX_RowDestroy::IsOver() const
{
    return mLocalTime > 2 * mTotalTime;
}
