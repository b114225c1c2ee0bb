#pragma once

struct lua_State;

// Sets the game's enumeration constants (egg kinds, egg bonuses, game
// bonuses, help messages and game modes) as global numbers of the Lua state,
// holding the Lua lock. The play screen calls it when it registers its script
// interface, before any game script runs. Nothing happens without a state.
void RegisterGameScriptConstants(lua_State* state);
