// Calling Lua functions by name from the program. This header brings in the
// binding library: include it only in the files that call into Lua.
#pragma once

#include "engine/core/LuaScript.h"

#include <luabind/detail/call_function.hpp>

namespace zov {

// Calls the Lua global function name with the arguments when the global is a
// function; a missing function is no error and does nothing. A failing call
// is logged (by the error handler with the script position, then as "Call to
// lua function %s failed, reason: %s") and the program goes on. True when the
// function existed, whether or not it failed.
template <class... Args>
bool CallLua(const char* name, const Args&... args)
{
    LuaScript::ScopedLock lock;
    LuaScript* lua = LuaScript::Instance();
    if (Failed(lua->HasFunction(name)))
        return false;
    lua->ProtectedCall(name, [&](lua_State* L) { luabind::call_function<void>(L, name, args...); });
    return true;
}

// The same without the test first: a missing function fails the call and is
// logged like any other failure. True when the call succeeded.
template <class... Args>
bool CallLuaUnchecked(const char* name, const Args&... args)
{
    return LuaScript::Instance()->ProtectedCall(name, [&](lua_State* L) {
        luabind::call_function<void>(L, name, args...);
    });
}

// Calls a function that answers a value: true and *result set when the
// function exists, runs and its result converts to R (a result that does not
// convert fails with "unable to make cast").
template <class R, class... Args>
[[nodiscard]] bool CallLuaResult(const char* name, R* result, const Args&... args)
{
    LuaScript::ScopedLock lock;
    LuaScript* lua = LuaScript::Instance();
    if (Failed(lua->HasFunction(name)))
        return false;
    return lua->ProtectedCall(name, [&](lua_State* L) { *result = luabind::call_function<R>(L, name, args...); });
}

} // namespace zov
