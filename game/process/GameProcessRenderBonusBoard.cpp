// The bonus board's scene, drawn by the board inside its viewport.
#include "game/process/GameProcess.h"

#include "game/process/BonusLevel.h"

void GameProcess::RenderBonusBoard()
{
    mBonusLevel->Render();
}
