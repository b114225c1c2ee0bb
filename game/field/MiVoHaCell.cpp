#include "game/field/MiVoHaCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(MiVoHaCell)

MiVoHaCell::MiVoHaCell() : CellKind(EET_MIVOHA, "mivoha_bomb")
{
}

void MiVoHaCell::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("mivoha_bomb")));
    tasks.push_back(MakeParticlePrecacheTask(EffectFile("fx_mivoha_egg_fire")));
}

bool MiVoHaCell::SetBonus(const EEggBonusType& bonus)
{
    if (bonus != EBT_DEFAULT && bonus != EBT_BOMB)
        return false;
    // A new fire at every set, the old one dropped without fading; a
    // cleared egg keeps its fire, hidden.
    if (bonus != EBT_DEFAULT)
        MakeBonusGlow(EffectFile("fx_mivoha_egg_fire"));
    TakeBonus(bonus);
    return true;
}

void MiVoHaCell::Render()
{
    // A bonus egg is drawn by the overlay pass.
    RenderEggUnlessBonus();
}

void MiVoHaCell::RenderOverlay()
{
    RenderOverlayQuad(mPictures[EP_BONUS]);
}
