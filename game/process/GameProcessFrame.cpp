// The play screen's frame: the core of the stage flow (the level intro
// opening into play, the field and the score keeping running, the HUD kept
// in step).
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/field/GameField.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Vec2.h"
#include "engine/ui/UIObject.h"

namespace {

// The gates of the level intro stand open after this long.
constexpr uint32_t kLevelIntroTime = 30000;

} // namespace

void GameProcess::Update(uint32_t dt)
{
    if (mHintGlowTime < kHintGlowTime)
        mHintGlowTime += dt;
    mStateTime += dt;
    mSinceHint += dt;
    mStageTime += dt;
    const EGameProcessState before = mState;
    // An open help window holds the whole screen still.
    if (mHelpWindow && mHelpWindow->GetRender())
        return;
    mHelpCooldown -= static_cast<int>(dt);
    switch (mState) {
    case EGPS_PLAY:
        mField->Update(dt);
        mPlayerInfo->Update(dt);
        UpdateProgress(dt);
        break;
    case EGPS_LEVEL_INTRO:
        if (mStateTime > kLevelIntroTime)
            mState = EGPS_PLAY;
        break;
    default: break;
    }
    UpdateHudEffects(dt);
    if (mState != before)
        mStateTime = 0;
}
