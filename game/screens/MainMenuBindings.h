#pragma once

struct lua_State;
class MainMenu;

// The script class "MainMenu" with its repository; registered once per Lua
// state before the screens are made.
void RegisterMainMenuBindings(lua_State* state);

// "gMainMenu": a reference, never a copy. Without a Lua state nothing
// happens; a state without the class gets it first.
void SetMainMenuGlobal(MainMenu* menu);
