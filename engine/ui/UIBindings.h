#pragma once

struct lua_State;

namespace zov {

// Registers the UI's Lua classes on a new Lua state (the Lua host's hook).
void RegisterUIClasses(lua_State* state);

} // namespace zov
