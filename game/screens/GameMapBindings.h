#pragma once

class GameMap;
struct lua_State;

// The script class "GameMap" with its repository. Registration runs once
// per Lua state, before the screens are made.
void RegisterGameMapBindings(lua_State* state);

// "gGameMap": a reference, never a copy. Without a Lua state nothing
// happens; a state without the class gets it first.
void SetGameMapGlobal(GameMap* map);
