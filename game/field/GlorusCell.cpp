/*
 * Implements the Glorus egg, which accepts only the lock, its destroyer and the default bonus.
 * SetBonus chooses a lock phase and a glow before handing the bonus to TakeBonus. Update then runs
 * two clocks: the touch clock at full speed and the lock clock at half speed. The lock clock
 * drives the lock animation and ends a closing or opening phase. Render and RenderOverlay divide
 * the drawing by state and phase, so a locked egg appears only in the overlay pass.
 */
#include "game/field/GlorusCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include "platform/host/Platform.h"

BOOST_CLASS_EXPORT_IMPLEMENT(GlorusCell)

GlorusCell::GlorusCell()
    : CellKind(EET_GLORUS, "glorus_lock"), mLockPhase(ELP_STEADY), mTouchTimer(100000), mLockTimer(0)
{
    // The three lock pictures are kept so that the render methods can switch among them without a
    // lookup each frame.
    mLockOnPicture = LoadPicture(FieldPicture("glorus_lock_on"));
    mLockOffPicture = LoadPicture(FieldPicture("glorus_lock_off"));
    mPowerPicture = LoadPicture(FieldPicture("glorus_power"));
}

void GlorusCell::Preload(PrecacheTaskList& tasks)
{
    for (const char* name : {"glorus_lock", "glorus_lock_on", "glorus_lock_off", "glorus_power"})
        tasks.push_back(MakeShaderPrecacheTask(FieldPicture(name)));
    for (const char* name : {"fx_glorus_egg_cold", "fx_glorus_egg_lock_touch", "fx_glorus_power"})
        tasks.push_back(MakeParticlePrecacheTask(EffectFile(name)));
}

bool GlorusCell::SetBonus(const EEggBonusType& bonus)
{
    // Any other bonus is refused with false, and neither the phase, the glow nor the bonus
    // changes.
    if (bonus != EBT_DEFAULT && bonus != EBT_LOCK && bonus != EBT_LOCK_DESTROY)
        return false;
    // Both checks read mState before TakeBonus runs, so they see the egg as it was before this
    // bonus. Locking an egg that is already in the bonus state restarts no animation.
    if (bonus == EBT_LOCK && mState != ECS_BONUS) {
        mLockPhase = ELP_CLOSING;
        mLockTimer = 0;
    } else if (bonus == EBT_DEFAULT && mState == ECS_BONUS) {
        mLockPhase = ELP_OPENING;
        mLockTimer = 0;
    }
    // Lock-destroy always makes the power glow, even over an existing glow. A plain lock makes the
    // cold glow only when the egg has none.
    if (bonus == EBT_DEFAULT)
        Release(mBonusEffect);
    else if (bonus == EBT_LOCK_DESTROY)
        MakeBonusGlow(EffectFile("fx_glorus_power"));
    else if (!mBonusEffect)
        MakeBonusGlow(EffectFile("fx_glorus_egg_cold"));
    TakeBonus(bonus);
    return true;
}

void GlorusCell::Update(uint32_t dt)
{
    mTouchTimer += dt;
    // Integer halving: a dt of 33 adds 16 to the lock clock.
    mLockTimer += dt / 2;
    GameFieldCell::Update(dt);
    if (mState == ECS_BONUS || mLockPhase == ELP_OPENING)
        SetAnimationTime(static_cast<float>(mLockTimer) * 0.0001f);
    // A phase ends once the lock clock passes 10000, which takes over 20000 of dt. For example, a
    // warm-up Update(30000) adds 15000 and leaves the lock steady.
    if ((mLockPhase == ELP_CLOSING || mLockPhase == ELP_OPENING) && mLockTimer > kLockTime)
        mLockPhase = ELP_STEADY;
}

void GlorusCell::Render()
{
    // A locked or opening egg is drawn whole by its lock, in the overlay pass.
    if (mState == ECS_BONUS) {
        // In the bonus state only the destroyer's power picture is drawn here; the lock itself is
        // drawn in RenderOverlay.
        if (mBonus == EBT_LOCK_DESTROY)
            RenderBonusQuad(mPowerPicture);
    } else if (mLockPhase != ELP_OPENING) {
        GameFieldCell::Render();
    }
}

void GlorusCell::RenderOverlay()
{
    GameFieldCell::RenderOverlay();
    // A destroyer bonus shows its effect whatever the state or phase, and no lock picture.
    if (mBonus == EBT_LOCK_DESTROY) {
        RenderBonusEffect();
        return;
    }
    if (mState != ECS_BONUS && mLockPhase != ELP_OPENING)
        return;
    RenderBonusEffect();
    switch (mLockPhase) {
    case ELP_CLOSING:
        RenderBonusQuad(mLockOnPicture);
        break;
    case ELP_OPENING:
        RenderBonusQuad(mLockOffPicture);
        break;
    default:
        // A steady lock in the bonus state shows the cell's bonus picture.
        RenderBonusQuad(mPictures[EP_BONUS]);
        break;
    }
}

EEggBonusType GlorusCell::GetTurnBonus(const LocationConfig::StageConfig& stage)
{
    if (mBonus == EBT_LOCK_DESTROY)
        return mBonus;
    // r is a random draw that is compared against the stage's lock probability.
    const float r = static_cast<float>(plat::rand()) / 32767.0f;
    // Only an idle egg that is not already locked can lock up. Otherwise the current bonus is
    // returned unchanged.
    return stage.lock_egg_probability > r && mState == ECS_IDLE && mBonus != EBT_LOCK ? EBT_LOCK : mBonus;
}

void GlorusCell::OnLockTouch()
{
    // The touch clock starts at 100000, so the first touch always bursts. After that, a touch at
    // 1500 following a burst is ignored, while one at 2000 plays.
    if (mTouchTimer < kTouchInterval)
        return;
    mTouchTimer = 0;
    StartBurst(EffectFile("fx_glorus_egg_lock_touch"));
}
