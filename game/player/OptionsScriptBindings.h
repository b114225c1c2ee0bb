#pragma once

class GameOptions;
struct lua_State;

// The script class "GameOptions" with its ESR_ fields, and the global
// "gGameOptions" (nothing when options is null).
void RegisterOptionsScriptClass(lua_State* state, GameOptions* options);
