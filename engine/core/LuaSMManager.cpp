/*
 * Run queues machines in mPending, and each Update first moves them into mMachines, then calls
 * every running machine's state function and stores the name it answers, then counts the timers
 * down and applies the ones that ran out. A state function is reached through CallState inside the
 * binding library's protected call, so a failing or badly answering state ends only its own
 * machine. Every entry point but Update waits for the Lua lock. Update only tries it and, when
 * that fails, banks the frame time in mDeferred for the next update.
 */
#include "engine/core/LuaSMManager.h"
#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"
#include "engine/core/ProfileManager.h"

#include <lua.hpp>
#include <luabind/detail/call_function.hpp>
#include <luabind/object.hpp>

#include <algorithm>
#include <climits>
#include <exception>
#include <typeinfo>

namespace zov {

struct LuaSMManager::StateMachine {
    int32_t mId;
    luabind::object mStates;
    luabind::object mContext;
    std::string mState;
    uint32_t mLocalTime;
};

namespace {

const char* const kStartState = "start";
const char* const kWaitState = "time_wait";

// (states, name, id, context): looks the state up and calls it, all inside
// the protected call, so that a states value that cannot be indexed fails
// like any other state function instead of raising outside protection.
int CallState(lua_State* L)
{
    // Stack on entry: 1 states, 2 state name, 3 id, 4 context; the state function is called with
    // (id, context), one result kept.
    lua_pushvalue(L, 2);
    lua_gettable(L, 1);
    lua_pushvalue(L, 3);
    lua_pushvalue(L, 4);
    lua_call(L, 2, 1);
    return 1;
}

// A state function answers a name; nil (or nothing) ends the machine.
std::string NextState(lua_State* L, const luabind::object& result)
{
    switch (luabind::type(result)) {
    case LUA_TNIL: return std::string();
    case LUA_TSTRING: return luabind::object_cast<std::string>(result);
    // Any answer other than nil or a string throws; Update catches it and ends the machine.
    default: throw luabind::cast_failed(L, typeid(std::string));
    }
}

} // namespace

LuaSMManager::LuaSMManager() : mNextId(0), mDeferred(0)
{
    mPending.reserve(64);
    mMachines.reserve(256);
    mTimers.reserve(256);
}

LuaSMManager::~LuaSMManager()
{
}

LuaSMManager::StateMachine* LuaSMManager::FindMachine(int id)
{
    for (StateMachine& m : mMachines)
        if (m.mId == id)
            return &m;
    return nullptr;
}

int32_t LuaSMManager::Run(const luabind::object& states, const luabind::object& context)
{
    LuaScript::ScopedLock lock;
    const int32_t id = mNextId++;
    // Until the next Update moves it out of mPending, FindMachine cannot see it: ChangeState is
    // ignored and GetLocalTime answers 0 for this id.
    mPending.push_back(StateMachine{id, states, context, kStartState, 0});
    return id;
}

void LuaSMManager::SetTimer(int id, const std::string& state, int time)
{
    LuaScript::ScopedLock lock;
    for (Timer& t : mTimers) {
        if (t.mId == id) {
            t.mState = state;
            t.mRemaining = time;
            return;
        }
    }
    mTimers.push_back(Timer{id, state, time});
}

void LuaSMManager::ChangeState(int id, const std::string& state)
{
    LuaScript::ScopedLock lock;
    StateMachine* m = FindMachine(id);
    if (!m)
        return;
    m->mState = state;
    // Index loop rather than a range loop, because erasing shifts later timers down; every timer
    // with this id is removed.
    for (size_t i = 0; i < mTimers.size();) {
        if (mTimers[i].mId == id)
            mTimers.erase(mTimers.begin() + i);
        else
            ++i;
    }
}

uint32_t LuaSMManager::GetLocalTime(int id)
{
    LuaScript::ScopedLock lock;
    StateMachine* m = FindMachine(id);
    return m ? m->mLocalTime : 0;
}

void LuaSMManager::SetLocalTime(int id, uint32_t time)
{
    LuaScript::ScopedLock lock;
    if (StateMachine* m = FindMachine(id))
        m->mLocalTime = time;
}

void LuaSMManager::Update(int32_t frameDt)
{
    ZOV_PROFILE("zov::LuaSMManager::Update", "General");
    LuaScript::TryLock lock;
    if (!lock.Owns()) {
        mDeferred += frameDt;
        return;
    }
    const int64_t total = mDeferred + frameDt;
    mDeferred = 0;
    // Banked and current time add up without overflow in 64 bits, then clamp: deferred 30 plus
    // frame 16 gives dt 46; anything past INT32_MAX becomes INT32_MAX.
    const int32_t dt = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(total, INT32_MIN), INT32_MAX));

    // Moved before any state runs, so machines started by this update's state functions wait in
    // mPending for the next update.
    for (StateMachine& m : mPending)
        mMachines.push_back(m);
    mPending.clear();

    lua_State* L = LuaScript::Instance()->mState;
    luabind::object call;
    if (L && !mMachines.empty()) {
        // CallState is pushed once and reused as a Lua object for every machine of this update.
        lua_pushcfunction(L, CallState);
        call = luabind::object(luabind::from_stack(L, -1));
        lua_pop(L, 1);
    }
    for (size_t i = 0; i < mMachines.size();) {
        StateMachine& m = mMachines[i];
        // Time advances even for waiting or ending machines; as unsigned it wraps instead of
        // overflowing.
        m.mLocalTime += static_cast<uint32_t>(dt);
        // Dropped without a call, one update after its state became empty; its timer, if any,
        // stays and later logs the warning below.
        if (m.mState.empty()) {
            mMachines.erase(mMachines.begin() + i);
            continue;
        }
        if (m.mState != kWaitState && L) {
            // Copies: the state function may start, change or even clear
            // machines while it runs.
            const int32_t id = m.mId;
            const std::string state = m.mState;
            const luabind::object states = m.mStates;
            const luabind::object context = m.mContext;
            std::string next;
            bool failed = true;
            const int top = lua_gettop(L);
            try {
                luabind::object result = luabind::call_function<luabind::object>(call, states, state, id, context);
                next = NextState(L, result);
                failed = false;
            } catch (const std::exception& e) {
                lua_settop(L, top);
                LogError("Call to state machine function failed, reason: %s, last SM state: %s", e.what(),
                         state.c_str());
            } catch (...) {
                lua_settop(L, top);
                LogError("Call to state machine function failed, reason: %s, last SM state: %s", "unknown",
                         state.c_str());
            }
            // Read through the index rather than m, which may no longer refer to a live element
            // after the call.
            if (i >= mMachines.size() || mMachines[i].mId != id)
                continue; // the machines were cleared while it ran
            // The answer overwrites any ChangeState the function made on its own machine while it
            // ran; a failure empties the state.
            mMachines[i].mState = failed ? std::string() : next;
        }
        ++i;
    }

    for (size_t i = 0; i < mTimers.size();) {
        Timer& t = mTimers[i];
        t.mRemaining -= dt;
        // A timer fires only once it goes negative: 100 with dt 50 gives 50, then 0, and fires at
        // the third update.
        if (t.mRemaining >= 0) {
            ++i;
            continue;
        }
        // Applied after the state calls, so the new state first runs at the next update.
        if (StateMachine* m = FindMachine(t.mId))
            m->mState = t.mState;
        else
            LogWarning("State machine with id %d finished before time event occured!", t.mId);
        mTimers.erase(mTimers.begin() + i);
    }
}

void LuaSMManager::Clear()
{
    LuaScript::ScopedLock lock;
    mPending.clear();
    mMachines.clear();
    mTimers.clear();
}

size_t LuaSMManager::GetMachineCount()
{
    LuaScript::ScopedLock lock;
    return mMachines.size();
}

size_t LuaSMManager::GetPendingCount()
{
    LuaScript::ScopedLock lock;
    return mPending.size();
}

size_t LuaSMManager::GetTimerCount()
{
    LuaScript::ScopedLock lock;
    return mTimers.size();
}

std::string LuaSMManager::GetState(int id)
{
    LuaScript::ScopedLock lock;
    StateMachine* m = FindMachine(id);
    return m ? m->mState : std::string();
}

} // namespace zov
