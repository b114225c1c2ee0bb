/*
 * Every body is empty: no mode is applied, nothing is saved, and no resolution is reported as
 * supported.
 */
#include "game/app/GameOptions.h"

GameOptions::GameOptions()
{
}

void GameOptions::ApplyVideoMode(EScreenResolution)
{
}

void GameOptions::SaveGameOptions()
{
}

bool GameOptions::CanSupportScreenResolution(EScreenResolution)
{
    return false;
}
