#pragma once

#include "engine/core/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace luabind {
namespace adl {
class object;
}
using adl::object;
} // namespace luabind

namespace zov {

// State machines driven by scripts. A machine is a table of Lua functions
// indexed by state name plus a context value; every frame the current
// state's function is called with (id, context) and answers the next state's
// name. "time_wait" calls nothing (the machine waits for a timer or
// SM_ChangeState); the empty name ends the machine, which is dropped at its
// next update. Timers switch a machine's state once their time has run out.
//
// Every operation holds the Lua lock: the loading thread's scripts start
// machines while the main thread updates them.
class LuaSMManager : public Singleton<LuaSMManager> {
public:
    struct StateMachine; // holds Lua values: defined where the binding library is

    struct Timer {
        int32_t mId;
        std::string mState;
        int32_t mRemaining;
    };

    LuaSMManager();
    ~LuaSMManager();

    // The machine joins the running ones at the next update; the id is new.
    int32_t Run(const luabind::object& states, const luabind::object& context);
    // One timer per id: a second call replaces the first.
    void SetTimer(int id, const std::string& state, int time);
    // Also drops the machine's timer. Unknown ids are ignored.
    void ChangeState(int id, const std::string& state);
    // 0 for an unknown id.
    uint32_t GetLocalTime(int id);
    void SetLocalTime(int id, uint32_t time);

    // Once per frame with the frame's delta in ticks, on the main thread.
    // While another thread holds the Lua lock nothing runs: the time is kept
    // and handed to the machines at the next update that gets the lock, so
    // the frame goes on being drawn and its messages handled.
    void Update(int32_t dt);
    // Drops every machine and timer; ids keep counting.
    void Clear();

    size_t GetMachineCount();
    size_t GetPendingCount();
    size_t GetTimerCount();
    // The state of the running machine, empty for an unknown id.
    std::string GetState(int id);

private:
    StateMachine* FindMachine(int id);

    std::vector<StateMachine> mPending;
    std::vector<StateMachine> mMachines;
    std::vector<Timer> mTimers;
    int32_t mNextId;
    // Time of the updates skipped while the lock was held elsewhere; only
    // the updating thread touches it.
    int64_t mDeferred;
};

} // namespace zov

// Registers "SM_Run", "SM_SetTimer", "SM_ChangeState", "SM_GetLocalTime" and
// "SM_SetLocalTime" (in LuaBindings.cpp).
void RegisterStateMachineBindings(lua_State* state);
