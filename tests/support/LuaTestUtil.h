// Helpers of the Lua tests: a fresh Lua state per test, chunks run from
// strings, values read back from globals.
#pragma once

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/LuaSMManager.h"
#include "engine/core/LuaScript.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace test {

class LuaTest : public RestoringTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(zov::LuaScript::Instance()->Init(), zov::ZOV_OK);
        L = zov::LuaScript::Instance()->mState;
        ASSERT_NE(L, nullptr);
        log.Clear();
    }
    void TearDown() override { zov::LuaScript::Instance()->Shutdown(); }

    // Runs a chunk; returns its error message, empty on success.
    std::string Run(const std::string& code)
    {
        zov::LuaScript::ScopedLock lock;
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        }
        return error;
    }
    double Number(const std::string& global)
    {
        zov::LuaScript::ScopedLock lock;
        lua_getglobal(L, global.c_str());
        const double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
    std::string String(const std::string& global)
    {
        zov::LuaScript::ScopedLock lock;
        lua_getglobal(L, global.c_str());
        const char* s = lua_tostring(L, -1);
        std::string v = s ? s : "<nil>";
        lua_pop(L, 1);
        return v;
    }
    int Top()
    {
        zov::LuaScript::ScopedLock lock;
        return lua_gettop(L);
    }

    test::LogCapture log;
    lua_State* L = nullptr;
};

} // namespace test
