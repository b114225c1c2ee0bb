#pragma once

struct lua_State;

// The script classes "PlayerProfile" and "ProfileManager" and the global
// "gProfileManager".
void RegisterProfileScriptClasses(lua_State* state);
