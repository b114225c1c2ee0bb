/*
 * Sets up the map screen and decides when it may be left. The constructor fetches the icons'
 * shaders and hands the object to scripts. Init binds the repository's controls and reads the
 * point file. Enter chooses a fade-in or a slide-back from the screen it came from and restarts
 * the clock. CanLeave is a two-step exchange: a first call from idle starts a transition and
 * refuses, and later calls agree only once mTime passes kTransitionTime.
 */
#include "game/screens/GameMap.h"

#include "game/app/MusicManager.h"
#include "game/app/StateManager.h"
#include "game/screens/GameMapBindings.h"

#include "engine/core/Log.h"
#include "engine/media/Input.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIFocusable.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include <boost/pointer_cast.hpp>

namespace {

// Equal in value to kTransitionTime, so the music change is given the same length as the slide or
// fade.
constexpr uint32_t kMusicFade = 20000;
enum { kMenuTrack = 0, kMapTrack = 1 };

} // namespace

GameMap::GameMap()
    : mSubState(EGMS_FROM_OTHER), mTime(0), mCitySize(20.0f, 18.75f), mTownSize(10.0f, 9.375f), mHasMouse(false),
      mMouseX(0.0f), mMouseY(0.0f)
{
    // Indexed in EPS order, which is kShaderFiles' order, so mShaders[EPS_TOWN_CURRENT] holds the
    // current-town icon.
    for (int i = 0; i < EPS_COUNT; ++i)
        mShaders[i] = zov::g_shaderCache.Get(kShaderFiles[i]);
    // Done last, after every member is set, because scripts can reach the object through gGameMap
    // from here on.
    SetGameMapGlobal(this);
}

GameMap::~GameMap()
{
}

int GameMap::Init()
{
    // A missing control is reported once here by the repository; every later
    // use skips it.
    zov::UIRepository& repository = GetRepository();
    mInterface.mCursor = repository.GetControl("mouse_cursor");
    if (mInterface.mCursor)
        mInterface.mCursor->SetRender(false); // the map draws it above the points
    mInterface.mRoot = repository.GetControl("gm_all");
    if (const boost::shared_ptr<zov::UIObject>& background = repository.GetControl("gm_background"))
        mInterface.SetFocus(boost::dynamic_pointer_cast<zov::UIFocusable>(background));
    mNewGameLabel = repository.GetControl("gm_new_game_label");
    mPostRender = repository.GetControl("gm_post_render");

    // A point count other than (kLastLocation + 1) * kStagesPerLocation only warns: the result
    // stays a success, and drawing and picking use the points as read.
    const zov::Result result = LoadFile(kFileName);
    if (zov::Failed(result))
        zov::LogError("Can't load the map's points from %s", kFileName);
    else if (mPoints.size() != static_cast<size_t>((kLastLocation + 1) * kStagesPerLocation))
        zov::LogWarning("%s holds %d points; the map has %d", kFileName, static_cast<int>(mPoints.size()),
                        (kLastLocation + 1) * kStagesPerLocation);
    return result;
}

int GameMap::Enter(const int& previous, const int& parameter)
{
    zov::LogInfo("GameMap entered (previous screen %d, parameter %d)", previous, parameter);
    zov::Input::Instance()->SetMouseExclusive(false);
    const zov::UIRepository& repository = GetRepository();
    zov::Viewport::Instance()->SetSize(repository.GetDesignWidth(), repository.GetDesignHeight());
    mInterface.UpdateAnchors();
    // Back from a stage, the map slides in over the play screen; after any other screen it fades
    // in from black.
    mSubState = previous == EGS_GAME_PROCESS ? EGMS_FROM_PLAY : EGMS_FROM_OTHER;
    mTime = 0;
    zov::Vec2 cursor;
    if (mInterface.mCursor && GetCursorUnits(cursor)) {
        // The cursor's top-left corner at the pointer.
        mInterface.mCursor->SetX(cursor.x + mInterface.mCursor->GetWidth());
        mInterface.mCursor->SetY(cursor.y - mInterface.mCursor->GetHeight());
    }
    MusicManager::Instance()->PlayTrack(kMapTrack, kMusicFade);
    return 0;
}

void GameMap::Leave()
{
}

zov::UIInterface* GameMap::GetInterface()
{
    return &mInterface;
}

void GameMap::UpdateInterface(uint32_t dt)
{
    mInterface.Update(dt);
}

boost::shared_ptr<GameState> GameMap::PlayScreen() const
{
    return StateManager::Instance()->GetState(EGS_GAME_PROCESS);
}

bool GameMap::CanLeave(const int& next)
{
    switch (next) {
    case EGS_MAIN_MENU:
        // A first call from idle starts the fade to black and the menu music, and refuses.
        if (mSubState == EGMS_IDLE) {
            mSubState = EGMS_TO_MENU;
            mTime = 0;
            MusicManager::Instance()->PlayTrack(kMenuTrack, kMusicFade);
            return false;
        }
        // Later calls agree only after the fade has run longer than kTransitionTime; in any other
        // sub-state the answer stays no.
        return mSubState == EGMS_TO_MENU && mTime > kTransitionTime;
    case EGS_GAME_PROCESS: {
        const boost::shared_ptr<GameState> play = PlayScreen();
        if (mSubState == EGMS_IDLE) {
            mSubState = EGMS_TO_PLAY;
            mTime = 0;
            // Entered now so it can be drawn under the sliding map.
            if (play)
                play->Enter(EGS_GAME_MAP, 0);
            return false;
        }
        // Once the slide is done, the early Enter is matched with Leave before agreeing.
        if (mSubState == EGMS_TO_PLAY && mTime > kTransitionTime) {
            if (play)
                play->Leave();
            return true;
        }
        return false;
    }
    // No other target is held back by the map.
    default: return true;
    }
}
