// The bonus board seen from the play states: each call runs inside the
// board's viewport, which the caller sets.
#include "game/process/GameProcess.h"

#include "game/process/BonusLevel.h"

void GameProcess::UpdateBonusBoard(uint32_t dt)
{
    mBonusLevel->Update(dt);
}

void GameProcess::SetBonusBoardRect()
{
    mBonusLevel->SetBoardRect(mBonusDummy);
}

bool GameProcess::OnBonusBoardMouse(float x, float y, unsigned message)
{
    return mBonusLevel->OnMouse(x, y, message);
}
