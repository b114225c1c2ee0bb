#include "game/field/KideurCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(KideurCell)

KideurCell::KideurCell() : CellKind(EET_KIDEUR, "kideur_random")
{
}

void KideurCell::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("kideur_random")));
    tasks.push_back(MakeParticlePrecacheTask(EffectFile("fx_kideur_egg_bonus")));
}

bool KideurCell::SetBonus(const EEggBonusType& bonus)
{
    // A cleared egg keeps its glow, hidden until it carries a bonus again.
    if (bonus != EBT_DEFAULT && !mBonusEffect)
        MakeBonusGlow(EffectFile("fx_kideur_egg_bonus"));
    TakeBonus(bonus);
    return true;
}

void KideurCell::Render()
{
    RenderBonusQuadOrEgg(mPictures[EP_BONUS]);
}

void KideurCell::RenderOverlay()
{
    RenderGlowOverlay();
}
