// The play interface's repository and the resources the loading thread makes
// ready before the first stage.
#include "game/process/GameProcess.h"

#include "game/app/PrecacheTaskMakers.h"
#include "game/field/HelpImageRender.h"
#include "game/process/AssembleImageGame.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Log.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIRepository.h"

namespace {

// Filled by the preload list; lives until the program ends.
zov::UIRepository g_gameProcessRepository;

constexpr const char* kInterfaceFile = "resources\\game_process.interface";

// The interface file declares the help picture by this type.
void RegisterHelpImage()
{
    zov::UIFactory::Instance()->Register("help_image", &CreateHelpImageRender);
}

void LoadInterface()
{
    if (zov::Failed(g_gameProcessRepository.LoadFile(kInterfaceFile)))
        zov::LogError("Can't load the play interface %s", kInterfaceFile);
}

} // namespace

zov::UIRepository& GameProcess::GetRepository()
{
    return g_gameProcessRepository;
}

void GameProcess::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(&RegisterHelpImage);
    tasks.push_back(MakeFontPrecacheTask("font\\title64.font"));
    tasks.push_back(&LoadInterface);
    AssembleImageGame::Preload(tasks);
    PlayerInfo::Preload(tasks);
}
