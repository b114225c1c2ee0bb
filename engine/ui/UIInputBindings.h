#pragma once

struct lua_State;

namespace zov {

// The Lua classes "UIEdit" and "UIScroll"; called by the UI's registration
// in the order of the control classes (the edit first, the scroll bar last).
void RegisterUIEditClass(lua_State* state);
void RegisterUIScrollClass(lua_State* state);

} // namespace zov
