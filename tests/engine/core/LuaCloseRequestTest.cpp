// A close request (SIGTERM) raised on another thread stops the script that
// the main thread runs, whatever way the program called it; once the close
// is taken, scripts run to their end again.
#include "support/LuaTestUtil.h"

#include "engine/core/LuaCall.h"
#include "engine/core/LuaInterrupt.h"

#include "platform/host/CloseRequest.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

// The spinning code calls started() first; its loop ends by itself after some
// seconds, so a fault shows as a call that ends without the stop.
const char* const kSpin = "started() for i = 1, 4e8 do end";

class LuaCloseRequestTest : public test::LuaTest {
protected:
    void SetUp() override
    {
        test::LuaTest::SetUp();
        lua_pushlightuserdata(L, &started);
        lua_pushcclosure(L, &MarkStarted, 1);
        lua_setglobal(L, "started");
    }
    void TearDown() override
    {
        plat::CloseRequestTaken(); // a request left pending would stop every later test's scripts
        test::LuaTest::TearDown();
    }

    static int MarkStarted(lua_State* state)
    {
        static_cast<std::atomic<bool>*>(lua_touserdata(state, lua_upvalueindex(1)))->store(true);
        return 0;
    }

    // Runs call on this thread while another raises a close request as soon
    // as the script has started.
    void RunWhileAnotherThreadCloses(const std::function<void()>& call)
    {
        std::thread closer([&] {
            while (!started)
                std::this_thread::yield();
            plat::RaiseCloseRequest();
        });
        call();
        closer.join();
    }

    bool LoggedTheStop()
    {
        for (const auto& line : log.Lines())
            if (line.first == zov::LL_ERROR && line.second.find(zov::LuaInterrupt::kMessage) != std::string::npos)
                return true;
        return false;
    }

    std::atomic<bool> started{false};
};

struct CallPath {
    const char* title;
    const char* script;           // defines what the call runs
    std::function<void()> call;   // the program's call
    const char* failure;          // the caller's line after the stop
};

const CallPath kPaths[] = {
    {"a state machine's state",
     "SM_Run({ start = function(id) return 'spin' end, spin = function(id) spin() return '' end }, 0)",
     [] {
         zov::LuaSMManager::Instance()->Update(1); // joins, runs "start"
         zov::LuaSMManager::Instance()->Update(1); // runs "spin"
     },
     "Call to state machine function failed, reason: lua runtime error, last SM state: spin"},
    {"an interface handler", "function OnClick_button() spin() end",
     [] { zov::CallLua("OnClick_button"); },
     "Call to lua function OnClick_button failed, reason: lua runtime error"},
    {"a handler that catches the error in a loop",
     "function OnUpdate() while true do pcall(spin) end end", [] { zov::CallLua("OnUpdate"); },
     "Call to lua function OnUpdate failed, reason: lua runtime error"},
    {"a coroutine that a handler resumes",
     "function OnTimer() local ok, e = coroutine.resume(coroutine.create(spin)) error(e, 0) end",
     [] { zov::CallLua("OnTimer"); }, "Call to lua function OnTimer failed, reason: lua runtime error"},
};

class LuaCloseRequestStops : public LuaCloseRequestTest, public ::testing::WithParamInterface<CallPath> {};

TEST_P(LuaCloseRequestStops, TheScriptOfTheMainThreadAndLaterScriptsRunOnceTheCloseIsTaken)
{
    ASSERT_EQ(Run(std::string("function spin() ") + kSpin + " end"), "");
    ASSERT_EQ(Run(GetParam().script), "");
    RunWhileAnotherThreadCloses(GetParam().call);
    EXPECT_TRUE(LoggedTheStop());
    EXPECT_TRUE(log.HasError(GetParam().failure));
    EXPECT_EQ(Top(), 0);

    // The close is taken: scripts run to their end, coroutines too.
    plat::CloseRequestTaken();
    log.Clear();
    ASSERT_EQ(Run("n = 0 function count() for i = 1, 1e6 do n = n + 1 end end"), "");
    zov::CallLua("count");
    ASSERT_EQ(Run("local co = coroutine.wrap(function() count() return 'done' end) assert(co() == 'done')"), "");
    EXPECT_EQ(Number("n"), 2e6);
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, LuaCloseRequestStops, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<CallPath>& info) {
                             std::string name;
                             for (const char* p = info.param.title; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(LuaCloseRequestTest, AStoppedCallDoesNotStopTheNextShortCallWhileTheCloseIsPending)
{
    // The frame goes on to the close after the stuck script: the next calls
    // start with a fresh allowance instead of failing at their first step.
    ASSERT_EQ(Run(std::string("function spin() ") + kSpin + " end function short() x = 1 end"), "");
    RunWhileAnotherThreadCloses([] { zov::CallLua("spin"); });
    ASSERT_TRUE(plat::IsCloseRequestPending());
    log.Clear();
    zov::CallLua("short");
    EXPECT_EQ(Number("x"), 1);
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
