#pragma once

#include <atomic>

struct lua_State;
struct lua_Debug;

namespace zov {

// Stops Lua code from outside. A hook installed once on the state checks
// every few thousand instructions, in every function and coroutine, whether
// the code must stop: a close request is pending (plat::IsCloseRequestPending:
// SIGTERM, until the main loop takes the close; on the window thread held up
// from its pump, also the window system's close or a window gone, which the
// check turns into a request), or the stop flag of a live
// interrupt scope is set. It then raises a script error there. A script that
// catches the error meets it again at its next instruction, so it cannot run
// on; the call that reaches the program (through the error handler) starts
// the next call afresh. Code that waits inside a C function is not reached
// until it returns.
//
// A scope is made and ended on the thread that runs the code, under the Lua
// lock; its flag is set from anywhere and must outlive the scope.
class LuaInterrupt {
public:
    LuaInterrupt(lua_State* state, const std::atomic<bool>& stop);
    ~LuaInterrupt();
    LuaInterrupt(const LuaInterrupt&) = delete;
    LuaInterrupt& operator=(const LuaInterrupt&) = delete;

    // The error message raised, after the position of the code it stopped.
    static const char* const kMessage;

    // Installs the hook on the state and on the coroutines made from it
    // later. Done by the engine for its state; a scope does it when needed.
    static void Install(lua_State* state);

    // Back to checking every few thousand instructions, after an error that
    // stopped the code has reached the program.
    static void Relax(lua_State* state);

    // Whether the code was stopped while this scope lived.
    bool Fired() const { return mFired; }

private:
    static void Hook(lua_State* state, lua_Debug* record);

    lua_State* mState;
    const std::atomic<bool>& mStop;
    bool mFired;
};

} // namespace zov
