#pragma once

#include "game/process/GameProcess.h"

struct lua_State;

// The script classes "GameProcess" and "PlayerInfo", the game's constants
// and the play screen's globals. Registration runs once per Lua state,
// before the screens are made; the globals are set by the constructors.
void RegisterGameProcessBindings(lua_State* state);
void RegisterPlayerInfoBindings(lua_State* state);

// "gGameProcess" and "gPlayerInfo": references, never copies. Without a Lua
// state nothing happens; a state without the classes gets them first.
void SetGameProcessGlobal(GameProcess* process);
void SetPlayerInfoGlobal(GameProcess::PlayerInfo* info);
// The script's "wait_for_help_window".
void SetWaitForHelpWindow(bool wait);
// What the script's "wait_for_help_window" holds: only the boolean true
// holds the finale back.
enum class WaitFlag { False, True, NotBoolean };
[[nodiscard]] WaitFlag ReadWaitForHelpWindow();
