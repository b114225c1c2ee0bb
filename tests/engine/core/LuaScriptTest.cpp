/*
 * Exercises the engine's Lua bindings through the LuaTest fixture: scripts are run with Run, and
 * their globals are read back either with the fixture's Number and String helpers or with Global,
 * which converts a global through luabind. The tests cover how the colour, angle and vector
 * constructors narrow their numbers, where bound objects sit in memory, which libraries and
 * classes the state exposes, and how functions are found and called by name. They also cover how
 * failing handlers and files are logged, and what a second Init leaves behind. Code that works on
 * the raw stack takes a ScopedLock first.
 */
#include "support/LuaTestUtil.h"

#include "engine/core/ARGB.h"
#include "engine/core/BooksManager.h"
#include "engine/core/Euler.h"
#include "engine/core/FileSystem.h"
#include "engine/core/LuaCall.h"
#include "engine/core/MessagesBook.h"
#include "engine/core/Pack.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/core/Vec4.h"

#include <luabind/luabind.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using test::LuaTest;

// Reads the global called name from state L and converts it to T with object_cast; the lock is
// held until the converted value has been returned.
template <class T>
T Global(lua_State* L, const char* name)
{
    zov::LuaScript::ScopedLock lock;
    return luabind::object_cast<T>(luabind::globals(L)[name]);
}

// Each row runs a script that leaves an ARGB in v and checks its packed value. Worked: v.r = 300
// keeps 300 - 256 = 44 = 0x2C, so the last row gives 0xFF2C0203, and v.b = 3.9 is truncated to 3.
TEST_F(LuaTest, ColourConstructorsAndChannels)
{
    struct Row {
        const char* code;
        uint32_t value;
    } rows[] = {
        {"v = ARGB(255, 1, 2, 3)", 0xFF010203u},
        {"v = ARGB(256, 0, 0, 0)", 0u},             // low 8 bits of each part
        {"v = ARGB(-1, 1.9, 2.5, 3)", 0xFF010203u}, // truncated, then low 8 bits
        {"v = ARGB(4294967295)", 0xFFFFFFFFu},
        {"v = ARGB(4294967296 + 5)", 5u}, // low 32 bits of the 64-bit integer
        {"v = ARGB(-1)", 0xFFFFFFFFu},
        {"v = ARGB(0x12345678)", 0x12345678u},
        {"v = ARGB(0) v.a = 255 v.r = 300 v.g = 2 v.b = 3.9", 0xFF2C0203u}, // writes keep the low byte
    };
    // ASSERT stops at the first script that fails to run, so the EXPECT never reads a stale v; the
    // script text is streamed with each failure to tell the rows apart.
    for (const Row& r : rows) {
        ASSERT_EQ(Run(r.code), "") << r.code;
        EXPECT_EQ(Global<zov::ARGB>(L, "v").value, r.value) << r.code;
    }
    // Reading the channels back as Lua numbers tests the getters, where the rows above only tested
    // the constructors and setters.
    ASSERT_EQ(Run("c = ARGB(0x80402010) a, r, g, b = c.a, c.r, c.g, c.b"), "");
    EXPECT_EQ(Number("a"), 0x80);
    EXPECT_EQ(Number("r"), 0x40);
    EXPECT_EQ(Number("g"), 0x20);
    EXPECT_EQ(Number("b"), 0x10);
}

// Euler keeps whole numbers: fractions are truncated toward zero (1.9 to 1, -2.7 to -2), one
// argument fills all three angles, and 65536 * 3 compares equal to an Euler built from 196608.
TEST_F(LuaTest, AngleAndVectorConstructors)
{
    struct EulerRow {
        const char* code;
        zov::Euler value;
    } eulers[] = {
        {"v = Euler(1.9)", zov::Euler(1, 1, 1)},
        {"v = Euler(-1.9)", zov::Euler(-1, -1, -1)},
        {"v = Euler(16384, -2.7, 65536 * 3)", zov::Euler(16384, -2, 196608)},
        {"v = Euler(0) v.yaw = 5 v.pitch = -6 v.roll = 7.8", zov::Euler(5, -6, 7)},
    };
    for (const EulerRow& r : eulers) {
        ASSERT_EQ(Run(r.code), "") << r.code;
        EXPECT_EQ(Global<zov::Euler>(L, "v"), r.value) << r.code;
    }

    // A single argument is copied into every component of the vector.
    ASSERT_EQ(Run("v3 = Vec3(2) v2 = Vec2(0.5) v4 = Vec4(-1.25)"), "");
    EXPECT_EQ(Global<zov::Vec3>(L, "v3"), zov::Vec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(Global<zov::Vec2>(L, "v2"), zov::Vec2(0.5f, 0.5f));
    const zov::Vec4 all = Global<zov::Vec4>(L, "v4");
    EXPECT_TRUE(all.x == -1.25f && all.y == -1.25f && all.z == -1.25f && all.w == -1.25f);

    // Field writes made in Lua reach the stored vectors; sum adds only fields that were not
    // overwritten, 1 + 2 + 5 + 6 = 14.
    ASSERT_EQ(Run("v3 = Vec3(1, 2, 3) v2 = Vec2(4, 5) v4 = Vec4(6, 7, 8, 9)"
                  "v3.z = 0.1 v2.x = -4 v4.w = 10 sum = v3.x + v3.y + v2.y + v4.x"),
              "");
    EXPECT_EQ(Global<zov::Vec3>(L, "v3"), zov::Vec3(1.0f, 2.0f, 0.1f)); // stored as a float
    EXPECT_EQ(Global<zov::Vec2>(L, "v2"), zov::Vec2(-4.0f, 5.0f));
    const zov::Vec4 v4 = Global<zov::Vec4>(L, "v4");
    EXPECT_TRUE(v4.x == 6.0f && v4.y == 7.0f && v4.z == 8.0f && v4.w == 10.0f);
    EXPECT_EQ(Number("sum"), 14.0);
}

// luabind builds its objects inside userdata and wants them on 16-byte
// boundaries; a misplaced one may crash in aligned vector instructions.
TEST_F(LuaTest, BoundObjectsLieOnSixteenByteBoundaries)
{
    // 64 rounds of three values make 192 entries: 64 Vec3 and 64 ARGB userdata, and 64 strings of
    // lengths 1 to 64. book adds a bound global object to the check.
    ASSERT_EQ(Run("objects = {}\n"
                  "for i = 1, 64 do\n"
                  "  objects[#objects + 1] = Vec3(i)\n"
                  "  objects[#objects + 1] = ARGB(i)\n"
                  "  objects[#objects + 1] = string.rep('x', i)\n" // other blocks in between
                  "end\n"
                  "book = gBookManager"),
              "");
    // The lock is held for the rest of the test, because the stack is read directly below.
    zov::LuaScript::ScopedLock lock;
    lua_getglobal(L, "objects");
    int checked = 0;
    // Each entry is pushed with a raw read, checked only if it is userdata, then popped, so the
    // table stays at index -1.
    for (int i = 1; i <= 192; ++i) {
        lua_rawgeti(L, -1, i);
        if (lua_type(L, -1) == LUA_TUSERDATA) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(lua_touserdata(L, -1)) % 16, 0u) << "object " << i;
            ++checked;
        }
        lua_pop(L, 1);
    }
    // Pops the objects table, leaving the stack as it was before lua_getglobal.
    lua_pop(L, 1);
    // 128 is the 64 Vec3 plus the 64 ARGB; the type check skips the strings.
    EXPECT_EQ(checked, 128);
    lua_getglobal(L, "book");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lua_touserdata(L, -1)) % 16, 0u);
    lua_pop(L, 1);
}

TEST_F(LuaTest, LibrariesBooksAndGlobals)
{
    // Exactly the libraries the engine opens; the file-system dofile replaces
    // the standard one.
    ASSERT_EQ(Run("kinds = type(coroutine) .. type(io) .. type(os) .. type(string) .. type(math) .. type(table)"
                  " .. type(debug) .. type(package) .. type(require)"),
              "");
    // One string comparison covers all nine names: six tables, then nil for debug, package and
    // require.
    EXPECT_EQ(String("kinds"), "tabletabletabletabletabletablenilnilnil");
    ASSERT_EQ(Run("classes = type(BooksManager) .. type(MessagesBook) .. type(MessagesBook.Entry) .. type(WString)"
                  " .. type(String) .. type(dofile) .. type(SM_Run)"),
              "");
    // The bound classes appear to Lua as userdata, while dofile and SM_Run are plain functions.
    EXPECT_EQ(String("classes"), "userdatauserdatauserdatauserdatauserdatafunctionfunction");

    // The book is loaded from text and added to the manager before the script runs, so get_entry
    // finds greet; an unknown name yields the text no_entry instead of an error.
    zov::MessagesBook book;
    const std::string text = "messages_book { entry greet { text \"Hello\" } }";
    ASSERT_EQ(book.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), zov::ZOV_OK);
    zov::BooksManager::Instance()->AddBook(book);
    ASSERT_EQ(Run("found = gBookManager:get_entry('greet').text missing = gBookManager:get_entry('absent').text"),
              "");
    EXPECT_EQ(Global<std::wstring>(L, "found"), L"Hello");
    EXPECT_EQ(Global<std::wstring>(L, "missing"), L"no_entry");
    // Run returns the error text, so a non-empty result shows that the assignment was refused.
    EXPECT_NE(Run("gBookManager:get_entry('greet').text = nil"), ""); // read-only
}

// Each lookup is repeated 1000 times, so even one value left per call would show as a changed Top.
// Tables, nil and numbers count as not found, and both Lua and C functions count as found.
TEST_F(LuaTest, HasFunctionLeavesTheStackAsFound)
{
    zov::LuaScript* lua = zov::LuaScript::Instance();
    ASSERT_EQ(Run("aTable = {} aNumber = 3 function aFunction() end"), "");
    const int top = Top();
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(lua->HasFunction("aTable"), zov::ZOV_E_NOTFOUND);
        EXPECT_EQ(lua->HasFunction("aNil"), zov::ZOV_E_NOTFOUND);
        EXPECT_EQ(lua->HasFunction("aNumber"), zov::ZOV_E_NOTFOUND);
        EXPECT_EQ(lua->HasFunction("aFunction"), zov::ZOV_OK);
        EXPECT_EQ(lua->HasFunction("print"), zov::ZOV_OK); // a C function counts too
    }
    EXPECT_EQ(Top(), top);
    lua->Shutdown();
    EXPECT_EQ(lua->HasFunction("aFunction"), zov::ZOV_E_NOTFOUND); // no state at all
}

// CallLua pushes its arguments in order and returns true once the function was found, even if the
// call then fails (see the next test); false means the name was missing.
TEST_F(LuaTest, CallsByName)
{
    ASSERT_EQ(Run("calls = '' function OnClick(a, b) calls = calls .. a .. b end\n"
                  "function Twice(n) return n * 2 end\n"
                  "function Text() return 'x' end"),
              "");
    EXPECT_TRUE(zov::CallLua("OnClick", 1, std::string("b")));
    // A float field and a C string reach Lua through the same call, so arguments of different C++
    // types are all pushed.
    EXPECT_TRUE(zov::CallLua("OnClick", zov::Vec2(1, 2).x, "c"));
    EXPECT_EQ(String("calls"), "1b1c");

    // A missing handler is skipped silently.
    EXPECT_FALSE(zov::CallLua("OnMissing", 1));
    // log is the fixture's capture of engine log lines; the missing handler wrote nothing.
    EXPECT_TRUE(log.Lines().empty());

    int n = 0;
    // CallLuaResult converts the function's return into the int it is given: 21 doubled is 42.
    EXPECT_TRUE(zov::CallLuaResult("Twice", &n, 21));
    EXPECT_EQ(n, 42);
    // Text returns a string, which cannot be cast to int, so the call reports failure and logs the
    // cast error.
    EXPECT_FALSE(zov::CallLuaResult("Text", &n));
    EXPECT_TRUE(log.HasError("Call to lua function Text failed, reason: unable to make cast"));

    // Without the test first, a missing function is a failed call.
    log.Clear();
    EXPECT_FALSE(zov::CallLuaUnchecked("OnNoMoves"));
    EXPECT_TRUE(log.HasError("Call to lua function OnNoMoves failed, reason: lua runtime error"));
}

// Loads handlers from a scratch file with DoFile. A failing handler must write two log lines:
// Lua's located message, then the engine's call failure. A thousand failures must leave the stack
// height unchanged, and later handlers must still run.
TEST_F(LuaTest, FailingHandlerLogsTwiceAndTheProgramGoesOn)
{
    test::ScratchFolder dir("lua");
    dir.Write("handlers.lua", "function Helper(t)\n"
                              "  return t.x\n"
                              "end\n"
                              "function OnBoom(n)\n"
                              "  Helper(nil)\n"
                              "end\n"
                              "function OnRaise(n)\n"
                              "  error('raised ' .. n)\n"
                              "end\n"
                              "function OnTable() error({}) end\n"
                              "function OnFine() fine = (fine or 0) + 1 end\n");
    const std::string path = dir.Prefix() + "handlers.lua";
    zov::DoFile(path.c_str());
    // Checks that the file defined its handlers, so the failures below come from the handlers and
    // not from a failed load.
    ASSERT_EQ(zov::LuaScript::Instance()->HasFunction("OnBoom"), zov::ZOV_OK);
    const int top = Top();
    log.Clear();

    EXPECT_TRUE(zov::CallLua("OnBoom", 1));
    // The error line names the function where the error happened, with no
    // blank before its parenthesis; then the caller's line.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, path + ":2(global Helper) " + path + ":2: attempt to index local 't' (a nil value)"},
        {1, "Call to lua function OnBoom failed, reason: lua runtime error"},
    };
    EXPECT_EQ(log.Lines(), expected);

    // error() itself is a C function: the position is that of its caller.
    log.Clear();
    EXPECT_TRUE(zov::CallLua("OnRaise", 7));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].second, path + ":8 " + path + ":8: raised 7");
    EXPECT_EQ(log.Lines()[1].second, "Call to lua function OnRaise failed, reason: lua runtime error");

    // An error value without a text form.
    log.Clear();
    EXPECT_TRUE(zov::CallLua("OnTable"));
    ASSERT_EQ(log.Lines().size(), 2u);
    // error({}) carries no text, so the line ends with a note giving the error value's type.
    EXPECT_EQ(log.Lines()[0].second, path + ":10 (error object is a table value)");

    // The failures leave nothing behind on the stack, however many there are.
    for (int i = 0; i < 1000; ++i)
        zov::CallLua("OnBoom", i);
    EXPECT_EQ(Top(), top);
    // fine counts from nil to 1, which shows the state still runs handlers after all the failures.
    EXPECT_TRUE(zov::CallLua("OnFine"));
    EXPECT_EQ(Number("fine"), 1);
}

TEST_F(LuaTest, DoFileThroughTheFileSystem)
{
    test::ScratchFolder dir("lua");
    const std::string inner = dir.Prefix() + "inner.lua";
    const std::string missing = dir.Prefix() + "missing.lua";
    const std::string broken = dir.Prefix() + "broken.lua";
    const std::string packed = dir.Prefix() + "packed.lua";
    dir.Write("inner.lua", "order = order .. 'inner;'\n");
    dir.Write("broken.lua", "order = order .. 'broken;'\nthis is not lua\n");
    dir.Write("outer.lua", "order = order .. 'outer;'\n"
                           // clang-format off
                           "dofile('" + dir.Name() + "\\\\INNER.LUA')\n"
                           "dofile('" + dir.Name() + "\\\\missing.lua')\n"
                           "dofile('" + dir.Name() + "\\\\broken.lua')\n"
                           "dofile('" + dir.Name() + "\\\\packed.lua')\n"
                           "order = order .. 'end;'\n");
    // clang-format on
    dir.Write("scripts.pack", test::MakePack({{packed, "order = order .. 'packed;'\n"}}));
    // The pack is registered with the file system before any script runs, so dofile can find
    // packed.lua through it.
    boost::shared_ptr<zov::Pack> pack(new zov::Pack);
    ASSERT_EQ(pack->LoadFile(dir.Path("scripts.pack")), zov::ZOV_OK);
    zov::FileSystem::Instance()->AddPack(pack);

    // order must be a string before outer runs, because every file appends to it with ..
    ASSERT_EQ(Run("order = ''"), "");
    zov::DoFile((dir.Prefix() + "outer.lua").c_str());
    // A missing or broken file returns to the caller as a normal return; the
    // broken one was not run at all (it does not compile).
    EXPECT_EQ(String("order"), "outer;inner;packed;end;");
    // The log shows the name exactly as written in the dofile call, with one backslash; a count of
    // one means inner.lua ran once.
    EXPECT_EQ(log.Count("Executing file \"" + dir.Name() + "\\INNER.LUA\"..."), 1);
    EXPECT_TRUE(log.HasError("Can't open file \"" + missing + "\""));
    EXPECT_TRUE(log.HasError("Executing file \"" + broken + "\" failed!"));
    // Without "_ALERT" the compiler's message is logged.
    EXPECT_EQ(log.Count(broken + ":2: syntax error near 'is'"), 1);

    // A script's own "_ALERT" receives the message instead of the log.
    log.Clear();
    // _ALERT is defined as a Lua global that collects each message it receives in alerts.
    ASSERT_EQ(Run("alerts = {} function _ALERT(m) alerts[#alerts + 1] = m end"), "");
    dir.Write("fails.lua", "order = order .. 'fails;'\nerror('stop')\norder = order .. 'never;'\n");
    zov::DoFile((dir.Prefix() + "fails.lua").c_str());
    EXPECT_EQ(String("order"), "outer;inner;packed;end;fails;");
    ASSERT_EQ(Run("alert = alerts[1] count = #alerts"), "");
    EXPECT_EQ(Number("count"), 1);
    EXPECT_EQ(String("alert"), dir.Prefix() + "fails.lua:2: stop");
    // Only two log lines remain, because the error text went to _ALERT and not to the log.
    const std::vector<std::pair<int, std::string>> expected = {
        {3, "Executing file \"" + dir.Prefix() + "fails.lua\"..."},
        {1, "Executing file \"" + dir.Prefix() + "fails.lua\" failed!"},
    };
    EXPECT_EQ(log.Lines(), expected);
}

// A chunk compiled with lua_dump is written as a .lua file. DoFile must refuse it: compiled stays
// nil (shown by String as <nil>), the failure is logged, and the stack height is kept.
TEST_F(LuaTest, DoFileRefusesPrecompiledChunks)
{
    test::ScratchFolder dir("lua");
    std::string bytes;
    {
        zov::LuaScript::ScopedLock lock;
        // The chunk is only loaded, never run, so compiled stays unset in the state.
        ASSERT_EQ(luaL_loadstring(L, "compiled = true"), LUA_OK);
        lua_dump(
            L,
            [](lua_State*, const void* p, size_t size, void* out) {
                // Appends each block lua_dump produces to the string behind out; returning 0 lets
                // the dump go on.
                static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
                return 0;
            },
            &bytes);
        // Pops the function that luaL_loadstring left on the stack.
        lua_pop(L, 1);
    }
    dir.Write("compiled.lua", bytes);
    const int top = Top();
    zov::DoFile((dir.Prefix() + "compiled.lua").c_str());
    EXPECT_EQ(String("compiled"), "<nil>");
    EXPECT_TRUE(log.HasError("Executing file \"" + dir.Prefix() + "compiled.lua\" failed!"));
    EXPECT_EQ(Top(), top);
}

// Leaves behind a script global, a running machine, a second machine and a timer, then calls Init
// again. The new state must hold none of them, must still run bound code, and must keep counting
// machine ids.
TEST_F(LuaTest, InitTwiceLeavesOneFreshState)
{
    ASSERT_EQ(Run("leftover = 1 first = SM_Run({ start = function() return 'start' end }, nil)"), "");
    // After one Update the first machine is counted; the second SM_Run and the timer are made
    // after this update.
    zov::LuaSMManager::Instance()->Update(10);
    ASSERT_EQ(zov::LuaSMManager::Instance()->GetMachineCount(), 1u);
    ASSERT_EQ(Run("SM_Run({}, nil) SM_SetTimer(first, '', 100)"), "");
    const double first = Number("first");

    ASSERT_EQ(zov::LuaScript::Instance()->Init(), zov::ZOV_OK);
    // Init replaces the state, so the fixture's L is refreshed before any further reads.
    L = zov::LuaScript::Instance()->mState;
    EXPECT_EQ(zov::LuaSMManager::Instance()->GetMachineCount(), 0u);
    EXPECT_EQ(zov::LuaSMManager::Instance()->GetPendingCount(), 0u);
    EXPECT_EQ(zov::LuaSMManager::Instance()->GetTimerCount(), 0u);
    EXPECT_EQ(String("leftover"), "<nil>");
    EXPECT_EQ(Run("c = ARGB(1, 2, 3, 4) n = gBookManager:get_entry('x').text second = SM_Run({}, nil)"), "");
    // Worked: first took id N and the empty SM_Run before Init took N + 1, so the first machine in
    // the new state gets N + 2.
    EXPECT_EQ(Number("second"), first + 2); // ids are never reused
    // The new state's stack is empty after the script has run.
    EXPECT_EQ(Top(), 0);
}

} // namespace
