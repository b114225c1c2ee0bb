// The loading thread's own tasks: the first task, which starts the sound,
// registers the game's script classes and appends every other task; the
// message book, the start script and the packing of the texture cache.
#include "game/app/Application.h"
#include "game/app/CrashReport.h"

#include "game/base/GameConsole.h"
#include "game/base/MusicManager.h"
#include "game/base/PrecacheTaskMakers.h"
#include "game/base/StateManager.h"
#include "game/effects/EffectsManager.h"
#include "game/player/ProfileManager.h"
#include "game/process/GameProcess.h"
#include "game/screens/GameMap.h"
#include "game/screens/MainMenu.h"

#include "engine/core/BooksManager.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/LuaInterrupt.h"
#include "engine/core/LuaScript.h"
#include "engine/core/MessagesBook.h"
#include "engine/core/Pack.h"
#include "engine/media/Input.h"

#include "platform/host/Files.h"

#include <boost/bind/bind.hpp>
#include <lua.hpp>

#include <cstdio>

namespace {

// Run from memory with this same text as its chunk name.
const char kMainScriptChunk[] = "dofile( \"scripts\\\\main.lua\" );";

// Loads a chunk from memory and runs it; an error is logged and popped.
void DoBuffer(lua_State* state, const char* text, size_t size, const char* name)
{
    if (luaL_loadbuffer(state, text, size, name) != 0 || lua_pcall(state, 0, 0, 0) != 0) {
        const char* error = lua_tostring(state, -1);
        zov::LogError("%s", error ? error : "unknown Lua error");
        lua_pop(state, 1);
    }
}

} // namespace

void Application::LoadingTask()
{
    RunTestCommands("LOADING");
    if (zov::Failed(InitAudio())) {
        zov::LogError("Couldn't initialize sound system!");
        zov::snd_on->SetValue("0");
        // Without even the silent device the game goes on without sound:
        // the logo screen must not wait for tasks that were never appended.
        if (zov::Failed(InitAudio()))
            zov::LogError("Sound stays off: the game goes on silently");
    }

    RegisterScriptClass();

    PrecacheTaskList tasks;
    tasks.push_back(boost::bind(&Application::LoadMessagesBook, this));
    MainMenu::Preload(tasks);
    GameProcess::Preload(tasks);
    GameMap::Preload(tasks);
    EffectsManager::Preload(tasks);
    tasks.push_back(boost::bind(&MusicManager::LoadStreams, MusicManager::Instance()));
    tasks.push_back(boost::bind(&ProfileManager::LoadProfiles, ProfileManager::Instance()));
    tasks.push_back(boost::bind(&StateManager::Init, StateManager::Instance()));
    tasks.push_back(boost::bind(&Application::ExecuteMainScript, this));
    tasks.push_back(boost::bind(&Application::PackTextureCache, this));
    tasks.push_back(MakeParticlePrecacheTask("resources\\effects\\fx_mouse_cursor.ps"));
    tasks.push_back(MakeSamplePrecacheTask("sounds\\button_on.sample"));
    tasks.push_back(MakeSamplePrecacheTask("sounds\\button_click.sample"));
    // Appended in one step: the main thread reads the count meanwhile.
    mTasks.Append(tasks);

    zov::Input::Instance()->EnableBindings(true);
}

void Application::LoadMessagesBook()
{
    zov::MessagesBook book;
    if (zov::Succeeded(book.LoadFile("scripts\\messages.book")))
        zov::BooksManager::Instance()->AddBook(book);
}

void Application::ExecuteMainScript()
{
    // State machines and interface handlers run on the main thread meanwhile.
    zov::LuaScript::ScopedLock lock;
    lua_State* state = zov::LuaScript::Instance()->GetState();
    if (!state) {
        zov::LogError("No Lua state: the start script does not run");
        return;
    }
    // A script that never ends must not keep a closing game from ending.
    zov::LuaInterrupt interrupt(state, mTasks.GetStopFlag());
    DoBuffer(state, kMainScriptChunk, sizeof kMainScriptChunk - 1, kMainScriptChunk);
    if (interrupt.Fired()) {
        zov::LogWarning("The start script was stopped: the game is closing");
        // A close request stops the script before the main loop has taken
        // the close: no further task starts meanwhile.
        mTasks.Stop();
    }
}

void Application::PackTextureCache()
{
    // A data folder that takes no file takes no pack either (the start said so).
    if (!mTextureCacheNeedsPacking || !mDataFolderWritable)
        return;
    const std::string base = mDataFolder + "\\texture_cache_" + mLanguage;
    const std::string folder = base + "\\";

    // The stamp that the next start looks for in the pack.
    if (FILE* stamp = std::fopen(plat::HostPath(folder + game_cfg_resource_version->GetValue()).c_str(), "wb"))
        std::fclose(stamp);
    else
        zov::LogWarning("Can't write the texture cache stamp in %s", folder.c_str());

    zov::Pack pack;
    if (zov::Failed(pack.Build(folder, base + ".pack")))
        return; // the build logged why; the loose files stay for the next try

    RemoveLooseCacheFiles(folder);
}
