#include "game/process/CurrentProfile.h"

#include "game/app/ProfileManager.h"

PlayerProfile* CurrentPlayerProfile()
{
    // Slot 0 stands in for the current profile before loading.
    return &ProfileManager::Instance()->GetCurrentProfile();
}

EGameModeType CurrentGameMode()
{
    return CurrentPlayerProfile()->game_mode;
}
