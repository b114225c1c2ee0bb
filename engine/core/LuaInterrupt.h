#pragma once

#include <atomic>

struct lua_State;
struct lua_Debug;

namespace zov {

// Lets another thread stop the Lua code that this thread runs on a state:
// while an interrupt lives, the state checks a flag every few thousand
// instructions and, once the flag is set, raises a script error there, in
// every function and coroutine the code reaches. A script that catches the
// error meets it again at its next instruction, so it cannot run on. Code
// that waits inside a C function is not reached until it returns.
//
// Made and ended on the thread that runs the code, under the Lua lock; the
// flag is set from anywhere and must outlive the interrupt.
class LuaInterrupt {
public:
    LuaInterrupt(lua_State* state, const std::atomic<bool>& stop);
    ~LuaInterrupt();
    LuaInterrupt(const LuaInterrupt&) = delete;
    LuaInterrupt& operator=(const LuaInterrupt&) = delete;

    // The error message raised, after the position of the code it stopped.
    static const char* const kMessage;

    // Whether the code was stopped.
    bool Fired() const { return mFired; }

private:
    static void Hook(lua_State* state, lua_Debug* record);

    lua_State* mState;
    const std::atomic<bool>& mStop;
    bool mFired;
};

} // namespace zov
