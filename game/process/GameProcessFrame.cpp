// The play screen's drawing.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/field/GameField.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Vec2.h"
#include "engine/ui/UIObject.h"

namespace {

void RenderIfPresent(const boost::shared_ptr<Effect>& effect)
{
    if (effect)
        effect->Render();
}

} // namespace

void GameProcess::Render()
{
    // The field draws itself here once its drawing exists.
}

void GameProcess::RenderInterface()
{
    mInterface.Render(zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
    // The HUD's own effects, over the interface.
    RenderIfPresent(mArcadeProgressEffect);
    for (const ClassicBar& bar : mClassicBars)
        RenderIfPresent(bar.mEffect);
    RenderIfPresent(mBadGoodEffect);
    for (const boost::shared_ptr<Effect>& glow : mGlowEffects)
        RenderIfPresent(glow);
    RenderIfPresent(mHintEffect);
    RenderIfPresent(mHintActiveEffect);
    for (const GameBonusButton& button : mGameBonusButtons)
        RenderIfPresent(button.mRuneEffect);
    RenderIfPresent(mDiaryEffect);
    for (const EggTrail& trail : mEggTrails)
        RenderIfPresent(trail.mEffect);
}

void GameProcess::RenderPost()
{
    mPostInterface.Render(zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
}
