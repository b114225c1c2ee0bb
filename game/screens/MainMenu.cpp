#include "game/screens/MainMenu.h"

#include "engine/core/Log.h"

MainMenu::MainMenu()
{
}

MainMenu::~MainMenu()
{
}

void MainMenu::Preload(PrecacheTaskList&)
{
}

int MainMenu::Init()
{
    return 0;
}

int MainMenu::Enter(const int& previous, const int& parameter)
{
    zov::LogInfo("MainMenu entered (previous screen %d, parameter %d)", previous, parameter);
    return 0;
}

void MainMenu::Leave()
{
}

void MainMenu::Render()
{
}

void MainMenu::Update(uint32_t)
{
}
