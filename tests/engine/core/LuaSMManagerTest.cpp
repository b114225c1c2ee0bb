/*
 * Tests the Lua state machine manager: starting machines with SM_Run, timers, local time, state
 * changes from C++ and from Lua, failing states, stack balance, and sharing the Lua state with
 * another thread. A machine is a table of state functions, and each function's returned name
 * becomes the next state. "time_wait" waits for a timer, and an empty name ends the machine, which
 * is removed on the following update. SM_Run only queues the machine; an Update moves it in, and
 * each update runs at most one state per machine.
 */
#include "support/LuaTestUtil.h"

#include "engine/core/LuaCall.h"

#include <luabind/luabind.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Machines report what ran in the global "trace".
class StateMachineTest : public test::LuaTest {
protected:
    void SetUp() override
    {
        test::LuaTest::SetUp();
        // note appends its argument and a semicolon, so "a;b;" records two calls in order.
        ASSERT_EQ(Run("trace = '' function note(s) trace = trace .. s .. ';' end"), "");
    }
    zov::LuaSMManager* sm = zov::LuaSMManager::Instance();
};

// SM_Run only queues the machine, so it is pending, not running, and has local time 0. The first
// Update(7) joins it and runs start, which returns s2. The second runs s2 at local time 14, the
// sum of both updates. s2 returns '', so the state is empty but the machine stays until the third
// update removes it; after that its local time reads 0.
TEST_F(StateMachineTest, StatesRunOneUpdateApartAndTheMachineEnds)
{
    ASSERT_EQ(Run("id = SM_Run({\n"
                  "  start = function(id, ctx) note('start ' .. id .. ' ' .. ctx.name) return 's2' end,\n"
                  "  s2 = function(id, ctx) note('s2 ' .. SM_GetLocalTime(id)) return '' end,\n"
                  "}, { name = 'ctx' })"),
              "");
    const int id = static_cast<int>(Number("id"));
    // Not running before the next update: nothing sees it yet.
    EXPECT_EQ(sm->GetPendingCount(), 1u);
    EXPECT_EQ(sm->GetMachineCount(), 0u);
    EXPECT_EQ(sm->GetLocalTime(id), 0u);
    sm->ChangeState(id, "s2");

    sm->Update(7);
    EXPECT_EQ(String("trace"), "start " + std::to_string(id) + " ctx;"); // ChangeState did nothing
    EXPECT_EQ(sm->GetState(id), "s2");
    sm->Update(7);
    EXPECT_EQ(String("trace"), "start " + std::to_string(id) + " ctx;s2 14;");
    EXPECT_EQ(sm->GetState(id), "");
    EXPECT_EQ(sm->GetMachineCount(), 1u);
    sm->Update(7);
    EXPECT_EQ(sm->GetMachineCount(), 0u);
    EXPECT_EQ(sm->GetLocalTime(id), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

// Update(0) runs start. The four updates of 25 then bring the timer to exactly 100, which does not
// fire; Update(1) passes it and moves the machine to go. The next Update(1) runs go at local time
// 102, that is 0 + 4×25 + 1 + 1.
TEST_F(StateMachineTest, TimersFireOnlyOnceTheirTimeHasPassed)
{
    ASSERT_EQ(Run("id = SM_Run({\n"
                  "  start = function(id) note('start') SM_SetTimer(id, 'first', 5) SM_SetTimer(id, 'go', 100)\n"
                  "                       return 'time_wait' end,\n"
                  "  go = function(id) note('go ' .. SM_GetLocalTime(id)) return 'time_wait' end,\n"
                  "}, nil)"),
              "");
    const int id = static_cast<int>(Number("id"));
    sm->Update(0);                      // start runs; its timers are set after this update's timer pass
    EXPECT_EQ(sm->GetTimerCount(), 1u); // the second SetTimer replaced the first
    for (int i = 0; i < 4; ++i)
        sm->Update(25); // 100 ticks: reached, not passed
    EXPECT_EQ(sm->GetState(id), "time_wait");
    EXPECT_EQ(String("trace"), "start;"); // a waiting machine's function is not called
    sm->Update(1);
    EXPECT_EQ(sm->GetState(id), "go");
    EXPECT_EQ(sm->GetTimerCount(), 0u);
    sm->Update(1);
    EXPECT_EQ(String("trace"), "start;go 102;");

    // SM_ChangeState drops the machine's timer.
    ASSERT_EQ(Run("SM_SetTimer(id, '', 10) SM_ChangeState(id, 'go')"), "");
    EXPECT_EQ(sm->GetTimerCount(), 0u);
    // go runs at 152 and returns time_wait with no timer set, so the machine stays and waits.
    sm->Update(50);
    EXPECT_EQ(sm->GetMachineCount(), 1u);
    EXPECT_EQ(String("trace"), "start;go 102;go 152;");

    // Time 0 fires with the first positive delta, not before.
    ASSERT_EQ(Run("SM_SetTimer(id, '', 0)"), "");
    sm->Update(0);
    EXPECT_EQ(sm->GetState(id), "time_wait");
    sm->Update(1);
    // The timer's empty target became the state, so the next update removes the machine.
    EXPECT_EQ(sm->GetState(id), "");

    // A timer whose machine is gone is dropped with a warning.
    sm->Update(1);
    ASSERT_EQ(sm->GetMachineCount(), 0u);
    // id still names the ended machine. Its 3-tick timer passes at Update(4), is removed, and logs
    // one warning at level 2.
    ASSERT_EQ(Run("SM_SetTimer(id, 'go', 3)"), "");
    sm->Update(4);
    EXPECT_EQ(sm->GetTimerCount(), 0u);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::pair<int, std::string>>{
                  {2, "State machine with id " + std::to_string(id) + " finished before time event occured!"}}));
}

// start calls SM_ChangeState and also returns 'two'. two runs at local time 20 and sets it to
// 1000. The next update adds 10, so three sees 1010: a set replaces the value, and later updates
// add to it.
TEST_F(StateMachineTest, LocalTimeAndStateChangesFromLua)
{
    ASSERT_EQ(Run("id = SM_Run({\n"
                  "  start = function(id) SM_ChangeState(id, 'elsewhere') return 'two' end,\n"
                  "  two = function(id) note('two') SM_SetLocalTime(id, 1000) return 'three' end,\n"
                  "  three = function(id) note('three ' .. SM_GetLocalTime(id)) return 'time_wait' end,\n"
                  "}, nil)"),
              "");
    const int id = static_cast<int>(Number("id"));
    sm->Update(10);
    EXPECT_EQ(sm->GetState(id), "two"); // the returned name wins over SM_ChangeState
    sm->Update(10);
    sm->Update(10);
    EXPECT_EQ(String("trace"), "two;three 1010;");
    EXPECT_EQ(sm->GetLocalTime(id), 1010u);
    // None of these calls on an id with no machine raises a Lua error, and the local time reads 0.
    ASSERT_EQ(Run("unknown = SM_GetLocalTime(12345) SM_SetLocalTime(12345, 1) SM_ChangeState(12345, 'x')"), "");
    EXPECT_EQ(Number("unknown"), 0);
}

// All seven machines run start in the first update. Returning 5 or a table fails the cast to a
// state name. error('bad') and the states value 42 fail as runtime errors, each after a line with
// the error's location. Returning nothing ends the machine with no log line, so the log has 6
// lines: 2 cast failures plus 2 pairs. 'nowhere' is taken as the new state although the table has
// no such function.
TEST_F(StateMachineTest, FailingStatesEndOnlyTheirMachine)
{
    ASSERT_EQ(Run("healthy = SM_Run({ start = function() note('healthy') return 'start' end }, nil)\n"
                  "missing = SM_Run({ start = function() return 'nowhere' end }, nil)\n"
                  "number = SM_Run({ start = function() return 5 end }, nil)\n"
                  "tbl = SM_Run({ start = function() return {} end }, nil)\n"
                  "raises = SM_Run({ start = function() error('bad') end }, nil)\n"
                  "nothing = SM_Run({ start = function() end }, nil)\n"
                  "notatable = SM_Run(42, nil)\n"),
              "");
    sm->Update(1);
    EXPECT_EQ(sm->GetState(static_cast<int>(Number("missing"))), "nowhere");
    EXPECT_TRUE(
        log.HasError("Call to state machine function failed, reason: unable to make cast, last SM state: start"));
    EXPECT_EQ(log.Count(
                  "Call to state machine function failed, reason: unable to make cast, last SM state: start"),
              2);
    EXPECT_TRUE(log.HasError("test:5 test:5: bad"));
    EXPECT_TRUE(
        log.HasError("Call to state machine function failed, reason: lua runtime error, last SM state: start"));
    // The states value 42 cannot be indexed: a failure like the others.
    EXPECT_TRUE(log.HasError("[C]:-1 attempt to index a number value"));
    EXPECT_EQ(log.Count("Call to state machine function failed, reason: lua runtime error, last SM state: start"),
              2);
    // nil is no failure: the machine simply ends.
    EXPECT_EQ(log.Lines().size(), 6u);

    log.Clear();
    sm->Update(1); // the failed ones and the one that answered nil go
    EXPECT_EQ(sm->GetMachineCount(), 2u);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::pair<int, std::string>>{
                  {1, "[C]:-1 attempt to call a nil value"},
                  {1, "Call to state machine function failed, reason: lua runtime error, last SM state: "
                      "nowhere"}}));
    // The machine stuck in 'nowhere' fails one update later and goes, leaving the healthy one,
    // which has run in all three updates.
    sm->Update(1);
    EXPECT_EQ(sm->GetMachineCount(), 1u);
    EXPECT_EQ(String("trace"), "healthy;healthy;healthy;");
}

// 1000 rounds of starting a machine whose start raises, then updating it. Each failure logs once,
// and the stack top must end where it began.
TEST_F(StateMachineTest, FailuresDoNotGrowTheStack)
{
    ASSERT_EQ(Run("function Restart() SM_Run({ start = function() error('again') end }, nil) end"), "");
    const int top = Top();
    for (int i = 0; i < 1000; ++i) {
        zov::CallLua("Restart");
        sm->Update(1);
    }
    EXPECT_EQ(Top(), top);
    EXPECT_EQ(log.Count("Call to state machine function failed, reason: lua runtime error, last SM state: start"),
              1000);
}

// A loading task may hold the Lua lock for a whole long script: the frame's
// update must not wait for it, and the machines get the skipped time later.
TEST_F(StateMachineTest, UpdatesWhileAnotherThreadHoldsLuaSkipAndKeepTheirTime)
{
    ASSERT_EQ(
        Run("SM_Run({ start = function(id) note('start ' .. SM_GetLocalTime(id)) return 'time_wait' end }, nil)"),
        "");
    // The thread holds the Lua lock until it is released or 30 seconds pass; held tells the test
    // when the lock is taken.
    std::promise<void> held;
    std::promise<void> release;
    std::thread script([&] {
        zov::LuaScript::ScopedLock lock;
        held.set_value();
        release.get_future().wait_for(std::chrono::seconds(30));
    });
    held.get_future().wait();
    auto frames = std::async(std::launch::async, [this] {
        sm->Update(10);
        sm->Update(15);
    });
    // The status is read before the release, so a frame blocked on the lock shows as a timeout.
    // Releasing afterwards lets both threads finish in either case.
    const std::future_status status = frames.wait_for(std::chrono::seconds(5));
    release.set_value();
    frames.wait();
    script.join();

    EXPECT_EQ(status, std::future_status::ready) << "the frame waited for the Lua lock";
    EXPECT_EQ(String("trace"), "");
    sm->Update(5);
    // Once the lock is free, start runs at local time 30: the skipped 10 and 15 plus this update's
    // 5.
    EXPECT_EQ(String("trace"), "start 30;");
}

// The loading thread's pattern: it registers bindings, runs a script that
// starts machines and calls Lua, while the main thread updates the machines
// and calls per-frame handlers every frame. Without the Lua lock the state's
// stack and the machine lists are shared unguarded and this breaks quickly.
TEST_F(StateMachineTest, LoadingThreadAndMainLoopShareTheState)
{
    // Each start.lua run queues four machines that finish 3 ticks after their start, and defines
    // OnLoaded.
    test::ScratchFolder dir("lua");
    dir.Write("start.lua", "for i = 1, 4 do\n"
                           "  SM_Run({\n"
                           "    start = function(id, ctx) SM_SetTimer(id, 'finish', 3) return 'time_wait' end,\n"
                           "    finish = function(id, ctx) finished = finished + 1 return '' end,\n"
                           "  }, { n = i })\n"
                           "  started = started + 1\n"
                           "end\n"
                           "function OnLoaded(n) loaded = n end\n");
    ASSERT_EQ(Run("started = 0 finished = 0 frames = 0 function OnFrame(dt) frames = frames + 1 end"), "");

    const int kScripts = 400;
    std::atomic<bool> done(false);
    // Each of the 400 rounds binds GameValue and sets gLoaded under the lock, then runs the script
    // and calls OnLoaded through the same calls the main loop uses.
    std::thread loader([&] {
        for (int i = 0; i < kScripts; ++i) {
            {
                zov::LuaScript::ScopedLock lock;
                lua_State* state = zov::LuaScript::Instance()->mState;
                luabind::module(state)[luabind::def(
                    "GameValue", +[](int v) { return v * 2; })];
                luabind::globals(state)["gLoaded"] = i;
            }
            zov::DoFile((dir.Prefix() + "start.lua").c_str());
            zov::CallLua("OnLoaded", i);
        }
        done = true;
    });
    const auto begin = std::chrono::steady_clock::now();
    int frames = 0;
    // Frames go on until the loader is done and at least 3000 have run, or 20 seconds have passed.
    while (!done || frames < 3000) {
        sm->Update(1);
        zov::CallLua("OnFrame", 1);
        ++frames;
        if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(20))
            break;
    }
    loader.join();
    // Ten extra updates let the last queued machines reach their timers and finish.
    for (int i = 0; i < 10; ++i)
        sm->Update(1);

    // 4 machines in each of 400 rounds gives 1600 starts and 1600 finishes; every frame must have
    // reached OnFrame, nothing may be left, and no line at level 1 may appear.
    EXPECT_EQ(Number("started"), 4 * kScripts);
    EXPECT_EQ(Number("finished"), 4 * kScripts);
    EXPECT_EQ(Number("frames"), frames);
    EXPECT_EQ(Number("loaded"), kScripts - 1);
    EXPECT_EQ(sm->GetMachineCount() + sm->GetPendingCount() + sm->GetTimerCount(), 0u);
    EXPECT_EQ(Top(), 0);
    for (const auto& line : log.Lines())
        EXPECT_NE(line.first, 1) << line.second;
}

} // namespace
