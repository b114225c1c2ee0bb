#include "game/screens/MainMenu.h"

#include "game/app/PrecacheTaskMakers.h"

#include "engine/core/Log.h"

MainMenu::MainMenu()
{
}

MainMenu::~MainMenu()
{
}

void MainMenu::Preload(PrecacheTaskList& tasks)
{
    // The one file of the menu's own list that exists so far.
    tasks.push_back(MakeFontPrecacheTask("font\\title53.font"));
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
