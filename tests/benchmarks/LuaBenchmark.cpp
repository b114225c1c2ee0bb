// The per-frame cost of Lua: one update of many running state machines (one
// Lua call each), of many waiting ones (no call), and one call by name.
#include "engine/core/LuaCall.h"
#include "engine/core/LuaSMManager.h"
#include "engine/core/LuaScript.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

// Runs a chunk while holding the script lock; on failure luaL_dostring leaves its error message on
// the stack, and the pop keeps the stack from growing.
void RunChunk(const std::string& code)
{
    zov::LuaScript::ScopedLock lock;
    lua_State* L = zov::LuaScript::Instance()->mState;
    if (luaL_dostring(L, code.c_str()) != 0)
        lua_pop(L, 1);
}

// Builds state.range(0) machines whose start function returns answer, updates them once before
// timing so that first update is not counted, then times Update alone.
void StartMachines(benchmark::State& state, const char* answer)
{
    if (zov::Failed(zov::LuaScript::Instance()->Init())) {
        state.SkipWithError("no Lua state");
        return;
    }
    // With range 100 and "start" this loop runs 100 times, and each machine's start call adds 1 to
    // its own ctx.n and returns 'start'.
    RunChunk("for i = 1, " + std::to_string(state.range(0)) +
             " do SM_Run({ start = function(id, ctx) ctx.n = ctx.n + 1 return '" + answer +
             "' end }, { n = 0 }) end");
    zov::LuaSMManager* sm = zov::LuaSMManager::Instance();
    sm->Update(1);
    for (auto _ : state)
        sm->Update(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Each benchmark pairs its Init with this Shutdown.
    zov::LuaScript::Instance()->Shutdown();
}

void BM_StateMachineUpdate(benchmark::State& state)
{
    StartMachines(state, "start");
}
BENCHMARK(BM_StateMachineUpdate)->Arg(1)->Arg(100);

void BM_StateMachineUpdateWaiting(benchmark::State& state)
{
    StartMachines(state, "time_wait");
}
BENCHMARK(BM_StateMachineUpdateWaiting)->Arg(100);

void BM_CallLuaByName(benchmark::State& state)
{
    if (zov::Failed(zov::LuaScript::Instance()->Init())) {
        state.SkipWithError("no Lua state");
        return;
    }
    // The global count grows by x on every call, so each timed CallLua does real work in Lua.
    RunChunk("count = 0 function OnMouseMove_play(x) count = count + x end");
    for (auto _ : state)
        zov::CallLua("OnMouseMove_play", 1);
    state.SetItemsProcessed(state.iterations());
    zov::LuaScript::Instance()->Shutdown();
}
BENCHMARK(BM_CallLuaByName);

} // namespace
