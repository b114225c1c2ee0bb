#include "game/screens/GameMap.h"

#include "engine/core/Log.h"

GameMap::GameMap()
{
}

GameMap::~GameMap()
{
}

void GameMap::Preload(PrecacheTaskList&)
{
}

int GameMap::Init()
{
    return 0;
}

int GameMap::Enter(const int& previous, const int& parameter)
{
    zov::LogInfo("GameMap entered (previous screen %d, parameter %d)", previous, parameter);
    return 0;
}

void GameMap::Leave()
{
}

void GameMap::Render()
{
}

void GameMap::Update(uint32_t)
{
}
