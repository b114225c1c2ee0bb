#include "engine/core/LuaScript.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/LuaInterrupt.h"
#include "engine/core/LuaSMManager.h"

#include <lua.hpp>
#include <luabind/error.hpp>
#include <luabind/open.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace zov {

namespace {

LuaScript::Registrar gUIRegistrar = nullptr;

// The bound objects that luabind builds inside userdata want 16-byte
// alignment, while Lua only guarantees 8 for a userdata's payload, which
// starts a fixed distance into its block. Every block is therefore shifted so
// that this payload lands on a 16-byte boundary; the shift is measured once.
const size_t kAlign = 16;
size_t gBlockShift = 0; // from a 16-byte boundary to the start of each block
struct BlockHeader {
    void* raw;
};

// ud, when given, receives the newest block (for the measurement).
void* ShiftedAlloc(void* ud, void* ptr, size_t oldSize, size_t newSize)
{
    if (newSize == 0) {
        if (ptr)
            std::free(static_cast<BlockHeader*>(ptr)[-1].raw);
        return nullptr;
    }
    // Room for the header and for moving the block to the wanted shift.
    const size_t extra = sizeof(BlockHeader) + kAlign + gBlockShift;
    char* raw = static_cast<char*>(std::malloc(newSize + extra));
    if (!raw)
        return ptr && newSize <= oldSize ? ptr : nullptr; // Lua relies on shrinking never failing
    uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(BlockHeader);
    start += (gBlockShift + kAlign - start % kAlign) % kAlign;
    void* block = reinterpret_cast<void*>(start);
    static_cast<BlockHeader*>(block)[-1].raw = raw;
    if (ptr) {
        std::memcpy(block, ptr, oldSize < newSize ? oldSize : newSize);
        std::free(static_cast<BlockHeader*>(ptr)[-1].raw);
    }
    if (ud)
        *static_cast<void**>(ud) = block;
    return block;
}

// Measures where a userdata's payload starts within its block.
void MeasureBlockShift()
{
    static bool measured = false;
    if (measured)
        return;
    measured = true;
    gBlockShift = 0;
    void* lastBlock = nullptr;
    lua_State* L = lua_newstate(ShiftedAlloc, &lastBlock);
    if (!L)
        return;
    void* payload = lua_newuserdata(L, 32);
    const size_t offset =
        static_cast<size_t>(static_cast<char*>(payload) - static_cast<char*>(lastBlock)) % kAlign;
    lua_close(L);
    gBlockShift = (kAlign - offset) % kAlign;
}

// An error outside any protected call: Lua aborts after this returns, so at
// least the reason reaches the log.
int OnPanic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    LogCritical("Unprotected Lua error: %s", message ? message : "(no message)");
    return 0;
}

// The text of the error value on top of the stack.
std::string ErrorText(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER)
        return lua_tostring(L, index);
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

// Hands a script's error message to the script's own "_ALERT" when it defined
// one, else to the log. The message stays on the stack.
void Alert(lua_State* L)
{
    lua_getglobal(L, "_ALERT");
    if (lua_type(L, -1) == LUA_TFUNCTION) {
        lua_pushvalue(L, -2);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
            LogError("%s", ErrorText(L, -1).c_str());
            lua_pop(L, 1);
        }
        return;
    }
    lua_pop(L, 1);
    LogError("%s", ErrorText(L, -1).c_str());
}

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

} // namespace

LuaScript::LuaScript() : mState(nullptr)
{
}

LuaScript::~LuaScript()
{
}

size_t LuaScript::GetMemoryBytes() const
{
    if (!mState)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(GetLock());
    return static_cast<size_t>(lua_gc(mState, LUA_GCCOUNT, 0)) * 1024 +
           static_cast<size_t>(lua_gc(mState, LUA_GCCOUNTB, 0));
}

std::recursive_mutex& LuaScript::GetLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void LuaScript::SetUIRegistrar(Registrar registrar)
{
    ScopedLock lock;
    gUIRegistrar = registrar;
}

Result LuaScript::Init()
{
    ScopedLock lock;
    Shutdown();

    MeasureBlockShift();
    mState = lua_newstate(ShiftedAlloc, nullptr);
    if (!mState) {
        LogError("Can't create the Lua state");
        return ZOV_E_OUTOFMEMORY;
    }
    lua_atpanic(mState, OnPanic);
    // Every call into Lua, on either thread, gives way to a close request.
    LuaInterrupt::Install(mState);

    // Neither "debug" nor "package": scripts reach files only through the
    // engine's dofile.
    OpenLibrary(mState, "_G", luaopen_base);
    OpenLibrary(mState, LUA_COLIBNAME, luaopen_coroutine);
    OpenLibrary(mState, LUA_IOLIBNAME, luaopen_io);
    OpenLibrary(mState, LUA_OSLIBNAME, luaopen_os);
    OpenLibrary(mState, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(mState, LUA_MATHLIBNAME, luaopen_math);
    OpenLibrary(mState, LUA_TABLIBNAME, luaopen_table);

    luabind::open(mState);
    luabind::set_pcall_callback(&LuaErrorHandler);

    if (gUIRegistrar)
        gUIRegistrar(mState);
    RegisterStateMachineBindings(mState);
    RegisterCoreBindings(mState);
    return ZOV_OK;
}

Result LuaScript::Shutdown()
{
    ScopedLock lock;
    LuaSMManager::Instance()->Clear();
    if (mState) {
        lua_close(mState);
        mState = nullptr;
    }
    return ZOV_OK;
}

Result LuaScript::HasFunction(const char* name)
{
    ScopedLock lock;
    if (!mState || !name)
        return ZOV_E_NOTFOUND;
    lua_getglobal(mState, name);
    const bool function = lua_type(mState, -1) == LUA_TFUNCTION;
    lua_pop(mState, 1);
    return function ? ZOV_OK : ZOV_E_NOTFOUND;
}

bool LuaScript::ProtectedCall(const char* name, const std::function<void(lua_State*)>& call)
{
    ScopedLock lock;
    if (!mState)
        return false;
    lua_State* L = mState;
    // The binding library leaves the error message on the stack when it
    // throws; a handler that fails every frame would grow the stack forever.
    const int top = lua_gettop(L);
    try {
        call(L);
        return true;
    } catch (const std::exception& e) {
        lua_settop(L, top);
        LogError("Call to lua function %s failed, reason: %s", name, e.what());
    } catch (...) {
        lua_settop(L, top);
        LogError("Call to lua function %s failed, reason: unknown", name);
    }
    return false;
}

int LuaErrorHandler(lua_State* L)
{
    // Level 0 is this handler. Level 1 is where the error was raised; when
    // that is a C function ("error", "assert", a bound engine function) the
    // script position is that of the Lua function that called it.
    lua_Debug record;
    bool found = false;
    for (int level = 1; lua_getstack(L, level, &record); ++level) {
        lua_getinfo(L, "Sln", &record);
        found = true;
        if (record.currentline >= 0)
            break;
    }

    std::string text;
    if (found) {
        text = record.short_src;
        text += ":" + std::to_string(record.currentline);
        if (record.name) {
            text += "(";
            text += record.namewhat;
            text += " ";
            text += record.name;
            text += ")";
        }
        text += " ";
    }
    text += ErrorText(L, -1);
    lua_pop(L, 1);

    lua_pushstring(L, text.c_str());
    LogError("%s", text.c_str());
    // The failed call is over: the program's next call is checked as usual.
    LuaInterrupt::Relax(L);
    return 1;
}

void DoFile(const char* path)
{
    const std::string name = path ? path : "";
    LogInfo("Executing file \"%s\"...", name.c_str());

    LuaScript::ScopedLock lock;
    lua_State* L = LuaScript::Instance()->mState;
    FileSystem* fs = FileSystem::Instance();
    int32_t size = 0;
    if (!L || Failed(fs->GetFileSize(name, &size)) || size < 0) {
        LogError("Can't open file \"%s\"", name.c_str());
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    int32_t read = 0;
    if (Failed(fs->ReadFile(name, buffer.data(), size, &read))) {
        LogError("Can't open file \"%s\"", name.c_str());
        return;
    }

    const int top = lua_gettop(L);
    // Text only: a precompiled chunk is not checked by the loader and a
    // damaged one can bring the whole program down.
    const std::string chunkName = "@" + name;
    int status = luaL_loadbufferx(L, buffer.data(), static_cast<size_t>(read), chunkName.c_str(), "t");
    if (status == LUA_OK)
        status = lua_pcall(L, 0, 0, 0);
    if (status != LUA_OK) {
        LuaInterrupt::Relax(L);
        Alert(L);
        LogError("Executing file \"%s\" failed!", name.c_str());
    }
    lua_settop(L, top);
}

} // namespace zov
