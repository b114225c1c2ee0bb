#pragma once

struct lua_State;

class ProfileManager;

// The script classes "PlayerProfile" and "ProfileManager", and the global
// "gProfileManager" for manager.
void RegisterProfileScriptClasses(lua_State* state, ProfileManager* manager);
