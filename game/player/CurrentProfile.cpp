#include "game/player/CurrentProfile.h"

#include "game/player/ProfileManager.h"

PlayerProfile* CurrentPlayerProfile()
{
    // Slot 0 stands in for the current profile before loading.
    return &ProfileManager::Instance()->GetCurrentProfile();
}

EGameModeType CurrentGameMode()
{
    return CurrentPlayerProfile()->game_mode;
}
