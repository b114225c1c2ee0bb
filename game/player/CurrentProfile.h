#pragma once

#include "game/base/GameModeType.h"

class PlayerProfile;

// The profile being played and its mode, as the play screen and its score
// keeping read them (slot 0 before the profiles are loaded).
[[nodiscard]] PlayerProfile* CurrentPlayerProfile();
[[nodiscard]] EGameModeType CurrentGameMode();
