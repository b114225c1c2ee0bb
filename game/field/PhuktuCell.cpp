/*
 * Phuktu eggs accept every bonus. Setting one creates the power glow if none exists, and setting
 * EBT_DEFAULT releases it. The egg is drawn as its bonus picture or as a plain egg, with the glow
 * drawn in the overlay pass.
 */
#include "game/field/PhuktuCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(PhuktuCell)

PhuktuCell::PhuktuCell() : CellKind(EET_PHUKTU, "phuktu_power")
{
}

void PhuktuCell::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("phuktu_power")));
    tasks.push_back(MakeParticlePrecacheTask(EffectFile("fx_phuktu_power")));
}

bool PhuktuCell::SetBonus(const EEggBonusType& bonus)
{
    if (bonus == EBT_DEFAULT) {
        Release(mBonusEffect);
    } else if (!mBonusEffect) {
        MakeBonusGlow(EffectFile("fx_phuktu_power"));
    }
    TakeBonus(bonus);
    return true;
}

void PhuktuCell::Render()
{
    RenderBonusQuadOrEgg(mPictures[EP_BONUS]);
}

void PhuktuCell::RenderOverlay()
{
    RenderGlowOverlay();
}
