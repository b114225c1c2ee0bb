// Calls into the parts of the location's end that are not built yet: the
// bonus board and the finale. Each does nothing for now.
#include "game/process/GameProcess.h"

void GameProcess::StartFinale()
{
}

void GameProcess::UpdateFinale(uint32_t)
{
}

void GameProcess::UpdateBonusBoard(uint32_t)
{
}

void GameProcess::SetBonusBoardRect()
{
}

bool GameProcess::OnBonusBoardMouse(float, float, unsigned)
{
    return false;
}
