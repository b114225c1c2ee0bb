// The loading thread's own tasks: the first task (sound that fails, the
// script class, the tasks it appends), the start script and the packing of
// the texture cache.
#include "game/app/ApplicationProbe.h"
#include "game/app/GameConsole.h"
#include "game/app/StateManager.h"
#include "game/effects/EffectsManager.h"
#include "game/process/GameProcess.h"
#include "game/screens/GameMap.h"
#include "game/screens/MainMenu.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/LuaScript.h"
#include "engine/core/Pack.h"
#include "engine/media/Input.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Sound that fails with and without a device.
class SilentApplication final : public Application {
public:
    zov::Result InitAudio() override
    {
        ++mAudioStarts;
        return zov::ZOV_E_DEVICE;
    }
    int mAudioStarts = 0;
};

// A fresh Lua state, the game's variables, the key-binding switch and the
// screens put back afterwards.
class ApplicationLoading : public test::RestoringTest {
protected:
    void SetUp() override
    {
        if (!game_cfg_resource_version)
            RegisterGameConfigVars();
        bindings = zov::Input::Instance()->BindingsEnabled();
        ASSERT_EQ(zov::LuaScript::Instance()->Init(), zov::ZOV_OK);
        L = zov::LuaScript::Instance()->GetState();
    }
    void TearDown() override
    {
        zov::LuaScript::Instance()->Shutdown();
        zov::Input::Instance()->EnableBindings(bindings);
        StateManager::Instance()->Release();
    }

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

    test::LogCapture log;
    bool bindings = false;
    lua_State* L = nullptr;
};

TEST_F(ApplicationLoading, SoundFailingTwiceIsLoggedAndLoadingGoesOnSilently)
{
    SilentApplication app;
    ApplicationProbe probe(app);
    zov::Input::Instance()->EnableBindings(false);
    probe.LoadingTask();

    EXPECT_EQ(app.mAudioStarts, 2);
    EXPECT_TRUE(log.HasError("Couldn't initialize sound system!"));
    EXPECT_EQ(zov::snd_on->GetValue(), "0");
    // The message book, the menu's, the play screen's and the effects'
    // resources, streams, profiles, screens, start script, texture cache,
    // cursor particles and two button sounds: with the first task, more
    // than ten, so loading can end.
    PrecacheTaskList menuTasks;
    MainMenu::Preload(menuTasks);
    PrecacheTaskList effectTasks;
    EffectsManager::Preload(effectTasks);
    PrecacheTaskList playTasks;
    GameProcess::Preload(playTasks);
    PrecacheTaskList mapTasks;
    GameMap::Preload(mapTasks);
    EXPECT_EQ(probe.Tasks().GetCount(),
              9u + menuTasks.size() + effectTasks.size() + playTasks.size() + mapTasks.size());
    EXPECT_TRUE(zov::Input::Instance()->BindingsEnabled());
}

TEST_F(ApplicationLoading, ScriptClassPausesAndRequestsScreens)
{
    SilentApplication app;
    ApplicationProbe probe(app);
    probe.LoadingTask();
    ASSERT_EQ(Run("gApplication:pause_game(true)"), "");
    EXPECT_TRUE(app.IsPaused());
    ASSERT_EQ(Run("gApplication:activate_game_state(2)"), "");
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_GAME_PROCESS);
    ASSERT_EQ(Run("gApplication:pause_game(false) got = gApplication:get_interface()"), "");
    EXPECT_FALSE(app.IsPaused());
}

TEST_F(ApplicationLoading, StartScriptRunsAndItsErrorIsLoggedWithTheStackLeftAsFound)
{
    test::ScratchFolder folder("mainscript");
    zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    Application app;
    ApplicationProbe probe(app);

    folder.Write("scripts/main.lua", "started = 42");
    probe.ExecuteMainScript();
    ASSERT_EQ(Run("assert(started == 42)"), "");

    folder.Write("scripts/main.lua", "error('broken start')");
    const int top = lua_gettop(L);
    probe.ExecuteMainScript();
    EXPECT_EQ(lua_gettop(L), top);
    bool logged = false;
    for (const auto& line : log.Lines())
        logged |= line.first == 1 && line.second.find("broken start") != std::string::npos;
    EXPECT_TRUE(logged);
}

// A start script that would run for 20 s: closing the game stops it within
// moments, the log says so, and the state runs scripts as before afterwards.
TEST_F(ApplicationLoading, AStartScriptThatRunsOnIsStoppedWhenTheGameCloses)
{
    test::ScratchFolder folder("endlessscript");
    zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    folder.Write("scripts/main.lua", "local t = os.time() + 20 while os.time() < t do end");
    Application app;
    ApplicationProbe probe(app);
    probe.Tasks().Append([&probe] { probe.ExecuteMainScript(); });
    probe.StartLoadingThread();
    // The script holds the Lua lock while it runs.
    const auto started = std::chrono::steady_clock::now();
    while (zov::LuaScript::TryLock().Owns() && probe.Tasks().GetDone() == 0) {
        ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "the script never ran";
        std::this_thread::yield();
    }

    const auto closing = std::chrono::steady_clock::now();
    probe.StopLoadingThread();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(5));
    EXPECT_EQ(probe.Tasks().GetDone(), 1u);
    EXPECT_EQ(log.Count("The start script was stopped: the game is closing"), 1);
    EXPECT_EQ(Run("for i = 1, 1e6 do end"), "");
}

class TextureCachePacking : public test::RestoringTest {
protected:
    void SetUp() override
    {
        if (!game_cfg_resource_version)
            RegisterGameConfigVars();
        game_cfg_resource_version->SetValue("ver7");
        data.Write("texture_cache_English/1A2B.dds", "pixels");
        data.Write("texture_cache_English/1A2B.info", "info");
        data.Write("texture_cache_English/kept/inner.dds", "inner");
    }

    bool Exists(const std::string& relative) { return std::filesystem::exists(data.Path(relative)); }

    test::LogCapture log;
    test::ScratchFolder data{"datafolder"};
    Application app;
    ApplicationProbe probe{app};
};

TEST_F(TextureCachePacking, StaleCacheIsPackedWithItsStampAndItsFilesRemovedSubFoldersKept)
{
    probe.SetDataFolder(data.Name(), "English", true);
    probe.PackTextureCache();

    zov::Pack pack;
    ASSERT_EQ(pack.LoadFile(data.Name() + "\\texture_cache_English.pack"), zov::ZOV_OK);
    EXPECT_NE(pack.Find("ver7"), pack.End());
    EXPECT_NE(pack.Find("1a2b.dds"), pack.End());
    EXPECT_NE(pack.Find("1a2b.info"), pack.End());
    EXPECT_FALSE(Exists("texture_cache_English/1A2B.dds"));
    EXPECT_FALSE(Exists("texture_cache_English/1A2B.info"));
    EXPECT_FALSE(Exists("texture_cache_English/ver7"));
    EXPECT_TRUE(Exists("texture_cache_English/kept/inner.dds"));
}

// A start killed while packing leaves "<pack>.tmp.XXXXXX" files; the next
// start removes them, and only them.
TEST_F(TextureCachePacking, TheNextStartRemovesUnfinishedPacksOfEveryLanguage)
{
    const char* const removed[] = {"texture_cache_English.pack.tmp.a1B2c3",
                                   "texture_cache_Deutsch.pack.tmp.Zz9yY8"};
    const char* const kept[] = {"texture_cache_English/inner.pack.tmp.a1B2c3", "highscores.dat.tmp.a1B2c3",
                                "texture_cache_English.pack.old"};
    for (const char* name : removed)
        data.Write(name, "half a pack");
    for (const char* name : kept)
        data.Write(name, "kept");
    probe.SetDataFolder(data.Name(), "English", true);
    probe.OpenTextureCachePack();
    for (const char* name : removed)
        EXPECT_FALSE(Exists(name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_TRUE(Exists("texture_cache_English/1A2B.dds"));
}

TEST_F(TextureCachePacking, CurrentCacheIsLeftAlone)
{
    probe.SetDataFolder(data.Name(), "English", false);
    probe.PackTextureCache();
    EXPECT_FALSE(Exists("texture_cache_English.pack"));
    EXPECT_TRUE(Exists("texture_cache_English/1A2B.dds"));
    EXPECT_FALSE(Exists("texture_cache_English/ver7"));
}

TEST_F(TextureCachePacking, ADataFolderThatTakesNoFileIsNotPackedInto)
{
    probe.SetDataFolder(data.Name(), "English", true);
    probe.SetDataFolderWritable(false);
    probe.PackTextureCache();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Exists("texture_cache_English.pack"));
    EXPECT_TRUE(Exists("texture_cache_English/1A2B.dds"));
    EXPECT_FALSE(Exists("texture_cache_English/ver7"));
}

} // namespace
