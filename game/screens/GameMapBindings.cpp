// The map's script class. Kept apart: the binding library's headers are slow
// to compile.
#include "game/screens/GameMapBindings.h"

#include "game/screens/GameMap.h"

#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"
#include "engine/ui/UIRepository.h"

#include <luabind/luabind.hpp>

#include <exception>

void RegisterGameMapBindings(lua_State* state)
{
    // Without a state there is nothing to register.
    if (!state)
        return;
    zov::LuaScript::ScopedLock lock;
    using namespace luabind;
    module(state)[class_<GameMap>("GameMap")
                      .def("change_game_mode", &GameMap::ChangeGameMode)
                      .def("reset_game", &GameMap::ResetGame)];
    // A failure here is only logged; the class stays registered without its repository field.
    try {
        object gameMapClass = globals(state)["GameMap"];
        gameMapClass["repository"] = &GameMap::GetRepository();
    } catch (const std::exception& e) {
        zov::LogError("Can't give the script class GameMap its repository: %s", e.what());
    }
}

void SetGameMapGlobal(GameMap* map)
{
    zov::LuaScript::ScopedLock lock;
    lua_State* state = zov::LuaScript::Instance()->GetState();
    if (!state)
        return;
    try {
        // Registers at most once per state: a state that already has a global GameMap keeps it as
        // it is.
        if (luabind::type(luabind::globals(state)["GameMap"]) == LUA_TNIL)
            RegisterGameMapBindings(state);
        // The script global holds this object's address, so scripts act on the live map.
        luabind::globals(state)["gGameMap"] = map;
    } catch (const std::exception& e) {
        zov::LogError("Can't set the script global gGameMap: %s", e.what());
    }
}
