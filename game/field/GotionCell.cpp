/*
 * Implements the Gotion egg, which accepts every bonus. Its power glow is created on the first
 * non-default bonus and kept while bonuses change. The glow is released only when the bonus
 * returns to default. Drawing uses the shared bonus-or-egg and glow-overlay helpers.
 */
#include "game/field/GotionCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(GotionCell)

GotionCell::GotionCell() : CellKind(EET_GOTION, "gotion_power")
{
}

void GotionCell::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("gotion_power")));
    tasks.push_back(MakeParticlePrecacheTask(EffectFile("fx_gotion_power")));
}

bool GotionCell::SetBonus(const EEggBonusType& bonus)
{
    if (bonus == EBT_DEFAULT) {
        Release(mBonusEffect);
    } else if (!mBonusEffect) {
        MakeBonusGlow(EffectFile("fx_gotion_power"));
    }
    TakeBonus(bonus);
    return true;
}

void GotionCell::Render()
{
    RenderBonusQuadOrEgg(mPictures[EP_BONUS]);
}

void GotionCell::RenderOverlay()
{
    RenderGlowOverlay();
}
