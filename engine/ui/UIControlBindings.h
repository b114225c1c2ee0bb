#pragma once

struct lua_State;

namespace zov {

// The Lua classes "UILabel", "UIProgress" and "UISprite", in that order;
// called by the UI's registration after "UIObject".
void RegisterControlClasses(lua_State* state);

} // namespace zov
