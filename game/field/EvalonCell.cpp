/*
 * Defines Evalon eggs, which accept only the default and lighting bonuses, draw the lighting
 * picture and start no glow.
 */
#include "game/field/EvalonCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(EvalonCell)

EvalonCell::EvalonCell() : CellKind(EET_EVALON, "evalon_lighting")
{
}

void EvalonCell::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("evalon_lighting")));
}

bool EvalonCell::SetBonus(const EEggBonusType& bonus)
{
    // Any other bonus is refused with false, and TakeBonus is not called, so the cell keeps its
    // current bonus.
    if (bonus != EBT_DEFAULT && bonus != EBT_LIGHTING)
        return false;
    TakeBonus(bonus);
    return true;
}

void EvalonCell::Render()
{
    RenderBonusQuadOrEgg(mPictures[EP_BONUS]);
}
