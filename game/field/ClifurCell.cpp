/*
 * Defines Clifur eggs and their stone. SetBonus starts the stone's appear or vanish phase and
 * resets its clock. Update advances that clock at half speed and drives the animation time from
 * it. Render lays the stone rune over the bonus picture, with an alpha taken from StoneCover. The
 * phase and the clock are saved with the cell, and GetTurnBonus may put a stone on an idle egg.
 */
#include "game/field/ClifurCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include "platform/host/Platform.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ClifurCell)

namespace {

const char* const kStoneRune = "textures\\sfx\\stone_rune_alpha.shader";

} // namespace

ClifurCell::ClifurCell() : CellKind(EET_CLIFUR, "clifur_stone"), mStonePhase(ESP_STEADY), mStoneTime(0)
{
    mPowerPicture = LoadPicture(FieldPicture("clifur_power"));
    mStoneRune = LoadPicture(kStoneRune);
}

void ClifurCell::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("clifur_stone")));
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("clifur_power")));
    tasks.push_back(MakeShaderPrecacheTask(kStoneRune));
    tasks.push_back(MakeParticlePrecacheTask(EffectFile("fx_clifur_power")));
    tasks.push_back(MakeParticlePrecacheTask(EffectFile("fx_clifur_stone")));
}

bool ClifurCell::SetBonus(const EEggBonusType& bonus)
{
    // mState is read before TakeBonus changes it. A stone starts appearing only on an egg not
    // already in ECS_BONUS. Vanishing starts only when a default bonus clears an egg that is in
    // ECS_BONUS.
    if (bonus == EBT_STONE && mState != ECS_BONUS) {
        mStonePhase = ESP_APPEARING;
        mStoneTime = 0;
    } else if (bonus == EBT_DEFAULT && mState == ECS_BONUS) {
        mStonePhase = ESP_VANISHING;
        mStoneTime = 0;
    }
    // A cleared egg keeps its glow, hidden until it carries a bonus again.
    if (bonus == EBT_STONE_DESTROY && !mBonusEffect)
        MakeBonusGlow(EffectFile("fx_clifur_power"));
    TakeBonus(bonus);
    return true;
}

void ClifurCell::Update(uint32_t dt)
{
    // Half of dt, truncated: a dt of 33 adds 16, so reaching the 9999 limit takes about 19998
    // ticks of game time.
    mStoneTime += dt / 2;
    GameFieldCell::Update(dt);
    // Vanishing is checked before the state, because the egg has already left ECS_BONUS while its
    // stone crumbles.
    if (mStonePhase == ESP_VANISHING) {
        if (mStoneTime >= kStoneTimeLimit) {
            // The clamp holds the clock at 9999, so a vanish ends at animation time 0.0001 and an
            // appearance ends at 0.9999.
            mStoneTime = kStoneTimeLimit;
            mStonePhase = ESP_STEADY;
        }
        // The stone's animation plays backwards.
        SetAnimationTime(1.0f - static_cast<float>(mStoneTime) * 0.0001f);
    } else if (mState == ECS_BONUS) {
        if (mStonePhase == ESP_APPEARING) {
            if (mStoneTime >= kStoneTimeLimit) {
                mStoneTime = kStoneTimeLimit;
                mStonePhase = ESP_STEADY;
            }
            SetAnimationTime(static_cast<float>(mStoneTime) * 0.0001f);
        } else {
            // The last frame of the one-second animation.
            SetAnimationTime(0.9999f);
        }
    }
}

float ClifurCell::StoneCover() const
{
    switch (mStonePhase) {
    case ESP_APPEARING:
        // 0.0001 per tick of the stone clock: 5000 gives 0.5, and the limit of 9999 gives 0.9999.
        return static_cast<float>(mStoneTime) * 0.0001f;
    case ESP_VANISHING:
        return 1.0f - static_cast<float>(mStoneTime) * 0.0001f;
    default:
        // Steady shows the full rune, including after a vanish has finished. Render then draws the
        // rune only while the egg is in ECS_BONUS.
        return 1.0f;
    }
}

void ClifurCell::Render()
{
    // An egg whose stone is vanishing still draws its bonus quad and rune, although it is no
    // longer in ECS_BONUS.
    if (mState != ECS_BONUS && mStonePhase != ESP_VANISHING) {
        GameFieldCell::Render();
        return;
    }
    if (mBonus == EBT_STONE_DESTROY) {
        RenderBonusQuad(mPowerPicture);
        return;
    }
    RenderBonusQuad(mPictures[EP_BONUS]);
    // A cover of 0.5 gives an alpha of 127 after truncation. The rune's colour is then multiplied
    // by the cell's colour modulator.
    const zov::ARGB rune(static_cast<uint8_t>(static_cast<int>(255.0f * StoneCover())), 255, 255, 255);
    RenderBonusQuad(mStoneRune, zov::MultiplyARGB(mColorModulator, rune));
}

void ClifurCell::RenderOverlay()
{
    RenderGlowOverlay();
}

EEggBonusType ClifurCell::GetTurnBonus(const LocationConfig::StageConfig& stage)
{
    if (mBonus == EBT_STONE_DESTROY)
        return mBonus;
    const float r = static_cast<float>(plat::rand()) / 32767.0f;
    // Unlike a link, a stone lands only on an egg in ECS_IDLE. A stone-destroy egg keeps its bonus
    // without drawing a number.
    return stage.stone_egg_probability > r && mState == ECS_IDLE ? EBT_STONE : mBonus;
}
