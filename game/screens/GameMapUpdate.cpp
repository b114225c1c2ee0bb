// The map's sub-state clock: what each frame does while the map slides,
// fades or waits.
#include "game/screens/GameMap.h"

#include "game/app/ProfileManager.h"

#include "engine/core/Log.h"

void GameMap::Update(uint32_t dt)
{
    // The step belongs to the sub-state the frame began in and sees the time
    // before this frame's dt.
    const int began = mSubState;
    switch (mSubState) {
    case EGMS_TO_PLAY:
        if (const boost::shared_ptr<GameState> play = PlayScreen())
            play->UpdateInterface(dt);
        break;
    case EGMS_FROM_PLAY:
        if (mTime > kTransitionTime) {
            mSubState = EGMS_IDLE;
            MarkStageFromPlay();
            ProfileManager::Instance()->SaveProfiles();
            // The play screen's interface is only brought up to date once the slide is over.
            if (const boost::shared_ptr<GameState> play = PlayScreen())
                play->UpdateInterface(dt);
        }
        break;
    case EGMS_FROM_OTHER:
        if (mTime > kTransitionTime)
            mSubState = EGMS_IDLE;
        break;
    default: break;
    }
    mTime += dt;
    if (mSubState != began) {
        mTime = 0;
        // Scripted runs wait for the map to settle before they pick a point.
        zov::LogInfo("Map: sub-state %d", mSubState);
    }
}
