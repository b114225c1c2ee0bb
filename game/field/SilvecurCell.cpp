/*
 * Silvecur eggs take only EBT_REFLECT. The reflect effect is created when the bonus is set and
 * released when it returns to EBT_DEFAULT. A bonus egg's picture is drawn in the overlay pass.
 */
#include "game/field/SilvecurCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(SilvecurCell)

SilvecurCell::SilvecurCell() : CellKind(EET_SILVECUR, "silvecur_reflect")
{
}

void SilvecurCell::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("silvecur_reflect")));
    tasks.push_back(MakeParticlePrecacheTask(EffectFile("fx_silvecur_egg_reflect")));
}

bool SilvecurCell::SetBonus(const EEggBonusType& bonus)
{
    // Any other bonus is refused and nothing changes.
    if (bonus != EBT_DEFAULT && bonus != EBT_REFLECT)
        return false;
    // A repeated reflect keeps the effect already made.
    if (bonus == EBT_DEFAULT) {
        Release(mBonusEffect);
    } else if (!mBonusEffect) {
        MakeBonusGlow(EffectFile("fx_silvecur_egg_reflect"));
    }
    TakeBonus(bonus);
    return true;
}

void SilvecurCell::Render()
{
    // A bonus egg is drawn by the overlay pass.
    RenderEggUnlessBonus();
}

void SilvecurCell::RenderOverlay()
{
    RenderOverlayQuad(mPictures[EP_BONUS]);
}
