#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

#include <functional>
#include <mutex>

struct lua_State;

namespace zov {

// The one Lua state of the engine. Init opens it with the base, coroutine,
// io, os, string, math and table libraries (no debug library, no module
// loading), opens the binding library, lets the UI and the state machines
// register, then registers the value types, the message books and a "dofile"
// that reads through the file system. The game registers its own classes on
// the same state afterwards.
//
// The main thread (UI events, state machines, per-frame calls) and, during
// start-up, the loading thread (registrations, the start script) both use the
// state, so every entry into Lua holds one recursive lock: take a ScopedLock
// around registrations and any direct use of mState. The lock is taken before
// any other engine lock; never enter Lua while holding the render lock.
class LuaScript : public Singleton<LuaScript> {
public:
    typedef void (*Registrar)(lua_State* state);

    // Holds the Lua lock for its scope.
    class ScopedLock {
    public:
        ScopedLock() : mGuard(GetLock()) {}

    private:
        std::lock_guard<std::recursive_mutex> mGuard;
    };

    // Takes the Lua lock only when no other thread holds it: the main thread
    // skips per-frame work rather than stand still while a loading task runs
    // a long script.
    class TryLock {
    public:
        TryLock() : mGuard(GetLock(), std::try_to_lock) {}
        bool Owns() const { return mGuard.owns_lock(); }

    private:
        std::unique_lock<std::recursive_mutex> mGuard;
    };

    LuaScript();
    // Leaves the state open: Shutdown closes it.
    ~LuaScript();

    // Closes any previous state first; ZOV_OK, or ZOV_E_OUTOFMEMORY when no
    // state can be made.
    [[nodiscard]] Result Init();
    // Clears the state machines, then closes the state. Always ZOV_OK.
    Result Shutdown();

    // ZOV_OK when the global of that name is a function, else ZOV_E_NOTFOUND.
    // The Lua stack is left as found.
    [[nodiscard]] Result HasFunction(const char* name);

    // Runs call (which calls the Lua function name through the binding
    // library) under the lock and inside the catch that every call into Lua
    // uses: a failure logs "Call to lua function %s failed, reason: %s" (or
    // "... reason: unknown"), the stack is put back and false is returned.
    // Without a state nothing runs and the result is false.
    bool ProtectedCall(const char* name, const std::function<void(lua_State*)>& call);

    // The hook through which the UI registers its classes on every new state,
    // before the state machines and the value types. Null until the UI sets it.
    static void SetUIRegistrar(Registrar registrar);

    static std::recursive_mutex& GetLock();

    lua_State* GetState() const { return mState; }
    // The bytes the Lua state holds (0 without one).
    size_t GetMemoryBytes() const;

    // Public: the UI, the state machines and the game register on it and call
    // through it (holding the lock).
    lua_State* mState;
};

// The "dofile" that scripts see: runs a script found through the file system
// (disk folders and packs). A missing or failing file is logged; the caller
// goes on either way.
void DoFile(const char* path);

// The error function of every protected call into Lua: decorates the message
// with the position of the failing function and logs it.
int LuaErrorHandler(lua_State* state);

// The value types, the message books, "dofile" and "gBookManager" (in
// LuaBindings.cpp).
void RegisterCoreBindings(lua_State* state);

} // namespace zov
