#include "game/process/GameProcess.h"

#include "engine/core/Log.h"

GameProcess::GameProcess()
{
}

GameProcess::~GameProcess()
{
}

void GameProcess::Preload(PrecacheTaskList&)
{
}

int GameProcess::Init()
{
    return 0;
}

int GameProcess::Enter(const int& previous, const int& parameter)
{
    zov::LogInfo("GameProcess entered (previous screen %d, parameter %d)", previous, parameter);
    return 0;
}

void GameProcess::Leave()
{
}

void GameProcess::Render()
{
}

void GameProcess::Update(uint32_t)
{
}
