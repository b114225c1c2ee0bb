// The end of the game on the play screen: the finale's start (the ring of
// burn points at the centre, the menu music) and the closing of the game
// once the ring has burnt off the screen.
#include "game/process/GameProcess.h"

#include "game/app/Application.h"
#include "game/app/Highscores.h"
#include "game/app/MusicManager.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileManager.h"
#include "game/app/StateManager.h"
#include "game/process/CurrentProfile.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/media/Viewport.h"
#include "platform/host/Platform.h"

namespace {

// Twelve directions about a twelfth of a turn apart.
constexpr int32_t kBurnDirectionStep = 5461;
constexpr uint32_t kMenuMusicFade = 20000;
// The game may be closed this long after the ring left the screen.
constexpr uint32_t kDiaryCloseDelay = 50000;

} // namespace

void GameProcess::StartFinale()
{
    MusicManager::Instance()->PlayTrack(EMT_MENU, kMenuMusicFade);
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const zov::Vec2 centre(static_cast<float>(viewport->GetWidth()) / 2.0f,
                           static_cast<float>(viewport->GetHeight()) / 2.0f);
    const zov::Math* math = zov::Math::Instance();
    for (int i = 0; i < kBurnPoints; ++i) {
        const int32_t angle = i * kBurnDirectionStep;
        const zov::Vec2 direction(math->Cos(angle), math->Sin(angle));
        const float speed = static_cast<float>(plat::rand()) / 32767.0f * 25.5f + 0.6f;
        mBurnPoints[i].mPosition = centre;
        mBurnPoints[i].mVelocity = direction * speed;
    }
    for (std::vector<boost::shared_ptr<Effect>>& list : mBurnEmitters)
        list.clear();
    mBurnDoneTime = 0;
    mBurnDone = false;
}

void GameProcess::DiaryClose()
{
    // Too early or outside the finale: the script may simply ask again.
    if (mState != EGPS_FINALE || !mBurnDone || mStateTime <= mBurnDoneTime + kDiaryCloseDelay)
        return;
    PlayerProfile* profile = CurrentPlayerProfile();
    PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
    // A mode completed again without a reset in between enters no new score.
    // The profile still holds the score the last stage began with: the
    // game's whole score is the play screen's.
    if (!data.game_completed) {
        const boost::shared_ptr<Highscores> highscores = Application::Instance()->GetHighscores();
        if (highscores)
            highscores->AddScore(profile->player_name, PlayerInfo::SaturatedScore(mPlayerInfo->mScore),
                                 static_cast<int>(profile->game_mode));
        else
            zov::LogWarning("GameProcess: no high-score table, the final score is not entered");
    }
    data.Clear();
    data.game_completed = true;
    // Saved with the score entered, so that no close replays a finished game.
    ProfileManager::Instance()->SaveProfiles();
    StateManager::Instance()->RequestState(EGS_MAIN_MENU, 1);
}
