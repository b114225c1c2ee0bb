/*
 * Defines Cavor eggs. The constructor loads the power picture, and Preload queues both pictures
 * and the glow's particle file. SetBonus adds the glow for a link-destroy bonus before TakeBonus,
 * and GetTurnBonus may turn the egg into a link.
 */
#include "game/field/CavorCell.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include "platform/host/Platform.h"

BOOST_CLASS_EXPORT_IMPLEMENT(CavorCell)

CavorCell::CavorCell() : CellKind(EET_CAVOR, "cavor_link")
{
    mPowerPicture = LoadPicture(FieldPicture("cavor_power"));
}

void CavorCell::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("cavor_link")));
    tasks.push_back(MakeShaderPrecacheTask(FieldPicture("cavor_power")));
    tasks.push_back(MakeParticlePrecacheTask(EffectFile("fx_cavor_power")));
}

bool CavorCell::SetBonus(const EEggBonusType& bonus)
{
    // A cleared egg keeps its glow, hidden until it carries a bonus again.
    if (bonus == EBT_LINK_DESTROY && !mBonusEffect)
        MakeBonusGlow(EffectFile("fx_cavor_power"));
    TakeBonus(bonus);
    return true;
}

void CavorCell::Render()
{
    // Only EBT_LINK uses the bonus picture set through CellKind. Every other bonus,
    // EBT_LINK_DESTROY included, is drawn with mPowerPicture.
    RenderBonusQuadOrEgg(mBonus == EBT_LINK ? mPictures[EP_BONUS] : mPowerPicture);
}

void CavorCell::RenderOverlay()
{
    RenderGlowOverlay();
}

EEggBonusType CavorCell::GetTurnBonus(const LocationConfig::StageConfig& stage)
{
    // A link-destroy egg keeps its bonus and draws no random number.
    if (mBonus == EBT_LINK_DESTROY)
        return mBonus;
    // A link takes over whatever the egg carries or does.
    const float r = static_cast<float>(plat::rand()) / 32767.0f;
    // With link_egg_probability 0.25, an r of 0.1 gives EBT_LINK, while an r of 0.5 keeps the
    // current bonus.
    return stage.link_egg_probability > r ? EBT_LINK : mBonus;
}
