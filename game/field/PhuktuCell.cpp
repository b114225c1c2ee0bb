#include "game/field/PhuktuCell.h"

#include "game/app/PrecacheTaskMakers.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(PhuktuCell)

PhuktuCell::PhuktuCell() : GameFieldCell(EET_PHUKTU)
{
    SetBonusPicture("phuktu_power");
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
    if (mState == ECS_BONUS)
        RenderBonusQuad(mPictures[EP_BONUS]);
    else
        GameFieldCell::Render();
}

void PhuktuCell::RenderOverlay()
{
    GameFieldCell::RenderOverlay();
    if (mState == ECS_BONUS)
        RenderBonusEffect();
}
