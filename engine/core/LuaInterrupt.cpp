#include "engine/core/LuaInterrupt.h"

#include "platform/host/CloseRequest.h"

#include <lua.hpp>

namespace zov {

namespace {

// Often enough to stop within a moment, seldom enough to cost nothing.
const int kCheckInterval = 4096;

// The registry key under which the state finds the live scope.
const char kRegistryKey = 0;

} // namespace

const char* const LuaInterrupt::kMessage = "the script was stopped: the game is closing";

LuaInterrupt::LuaInterrupt(lua_State* state, const std::atomic<bool>& stop)
    : mState(state), mStop(stop), mFired(false)
{
    if (!mState)
        return;
    Install(mState);
    lua_pushlightuserdata(mState, this);
    lua_rawsetp(mState, LUA_REGISTRYINDEX, &kRegistryKey);
}

LuaInterrupt::~LuaInterrupt()
{
    if (!mState)
        return;
    // The hook stays: it still answers close requests.
    lua_pushnil(mState);
    lua_rawsetp(mState, LUA_REGISTRYINDEX, &kRegistryKey);
}

void LuaInterrupt::Install(lua_State* state)
{
    if (state && lua_gethook(state) != &LuaInterrupt::Hook)
        lua_sethook(state, &LuaInterrupt::Hook, LUA_MASKCOUNT, kCheckInterval);
}

void LuaInterrupt::Relax(lua_State* state)
{
    if (state && lua_gethook(state) == &LuaInterrupt::Hook && lua_gethookcount(state) != kCheckInterval)
        lua_sethook(state, &LuaInterrupt::Hook, LUA_MASKCOUNT, kCheckInterval);
}

void LuaInterrupt::Hook(lua_State* state, lua_Debug*)
{
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kRegistryKey);
    LuaInterrupt* scope = static_cast<LuaInterrupt*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    // On the window thread a script that holds the frame up must not keep
    // the window's close from being heard: the close becomes a request.
    plat::LookForCloseWhileBusy();
    const bool stop = plat::IsCloseRequestPending() || (scope && scope->mStop);
    if (!stop) {
        // Stopped before, and the reason has gone (the close was taken).
        Relax(state);
        return;
    }
    if (scope)
        scope->mFired = true;
    // From now on at every instruction of this thread: code that catches the
    // error meets it again at its next instruction, wherever that falls.
    lua_sethook(state, &LuaInterrupt::Hook, LUA_MASKCOUNT, 1);
    // At the position of the code stopped, not of its caller.
    luaL_where(state, 0);
    lua_pushstring(state, kMessage);
    lua_concat(state, 2);
    lua_error(state);
}

} // namespace zov
