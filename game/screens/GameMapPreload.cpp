// The map's repository and what the loading thread makes ready for it.
#include "game/screens/GameMap.h"

#include "game/base/PrecacheTaskMakers.h"

#include "engine/core/Log.h"
#include "engine/ui/UIRepository.h"

namespace {

// Filled by the preload list; lives until the program ends.
zov::UIRepository g_gameMapRepository;

constexpr const char* kInterfaceFile = "resources\\game_map.interface";

void LoadInterface()
{
    if (zov::Failed(g_gameMapRepository.LoadFile(kInterfaceFile)))
        zov::LogError("Can't load the map interface %s", kInterfaceFile);
}

} // namespace

zov::UIRepository& GameMap::GetRepository()
{
    return g_gameMapRepository;
}

void GameMap::Preload(PrecacheTaskList& tasks)
{
    for (const char* shader : kShaderFiles)
        tasks.push_back(MakeShaderPrecacheTask(shader));
    tasks.push_back(MakeParticlePrecacheTask("resources\\effects\\fx_new_stage_on_map.ps"));
    tasks.push_back(MakeParticlePrecacheTask("resources\\effects\\fx_new_location_on_map.ps"));
    tasks.push_back(&LoadInterface);
}
