#pragma once

struct lua_State;

// The dialog's control handlers: its buttons and the clicks that put the
// typing into a field.
void RegisterCrashReportDialogBindings(lua_State* state);
