// Stopping Lua code from outside: loops, loops that catch the error,
// coroutines, a flag set by another thread while the code runs, and a state
// that runs as before once the interrupt has ended.
#include "engine/core/LuaInterrupt.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <string>
#include <thread>

namespace {

class LuaInterruptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }

    // The error of the chunk, empty when it ran to its end.
    std::string Run(const std::string& code)
    {
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        }
        return error;
    }

    lua_State* L = nullptr;
    std::atomic<bool> stop{false};
};

// Each runs long enough to be stopped many times over, and ends by itself
// when it is not: a fault shows as a chunk that ends without the error.
struct StoppedCase {
    const char* title;
    const char* code;
};

const StoppedCase kStoppedCases[] = {
    {"a loop", "for i = 1, 3e7 do end"},
    {"a loop that catches the error and goes on",
     "for i = 1, 3e6 do pcall(function() for j = 1, 100 do end end) end"},
    {"a loop that catches the error around a coroutine",
     "for i = 1, 3e6 do pcall(coroutine.wrap(function() for j = 1, 100 do end end)) end"},
    {"a loop in a coroutine made under the interrupt",
     "local ok, e = coroutine.resume(coroutine.create(function() for i = 1, 3e7 do end end)) error(e, 0)"},
    {"a loop in a function the script calls", "local function f() for i = 1, 3e7 do end end f()"},
};

class LuaInterruptStops : public LuaInterruptTest, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(LuaInterruptStops, CodeRaisesTheStopErrorOnceTheFlagIsSet)
{
    stop = true;
    zov::LuaInterrupt interrupt(L, stop);
    const std::string error = Run(GetParam().code);
    EXPECT_NE(error.find(zov::LuaInterrupt::kMessage), std::string::npos) << error;
    EXPECT_TRUE(interrupt.Fired());
    EXPECT_EQ(lua_gettop(L), 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaInterruptStops, ::testing::ValuesIn(kStoppedCases),
                         [](const ::testing::TestParamInfo<StoppedCase>& info) {
                             std::string name;
                             for (const char* p = info.param.title; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

int MarkStarted(lua_State* state)
{
    static_cast<std::atomic<bool>*>(lua_touserdata(state, lua_upvalueindex(1)))->store(true);
    return 0;
}

TEST_F(LuaInterruptTest, AnotherThreadStopsALoopThatNeverEnds)
{
    std::atomic<bool> started{false};
    lua_pushlightuserdata(L, &started);
    lua_pushcclosure(L, &MarkStarted, 1);
    lua_setglobal(L, "started");
    std::thread closer([&] {
        while (!started)
            std::this_thread::yield();
        stop = true;
    });
    std::string error;
    {
        zov::LuaInterrupt interrupt(L, stop);
        error = Run("started() while true do end");
        EXPECT_TRUE(interrupt.Fired());
    }
    closer.join();
    EXPECT_EQ(error, std::string("test:1: ") + zov::LuaInterrupt::kMessage);
}

TEST_F(LuaInterruptTest, CodeRunsAsBeforeWhileTheFlagIsClearAndAfterTheInterruptHasEnded)
{
    {
        zov::LuaInterrupt interrupt(L, stop);
        EXPECT_EQ(Run("n = 0 for i = 1, 1e6 do n = n + 1 end"), "");
        EXPECT_FALSE(interrupt.Fired());
        // A coroutine made now keeps the hook after the interrupt has gone.
        EXPECT_EQ(Run("co = coroutine.create(function() for i = 1, 1e6 do end return 'done' end)"), "");
    }
    stop = true;
    EXPECT_EQ(Run("for i = 1, 1e6 do end assert(n == 1e6)"), "");
    EXPECT_EQ(Run("local ok, r = coroutine.resume(co) assert(ok and r == 'done', r)"), "");
}

} // namespace
