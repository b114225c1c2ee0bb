// The loading thread's own tasks: the first task (sound that fails, the
// script class, the tasks it appends), the start script and the packing of
// the texture cache.
#include "game/app/ApplicationProbe.h"
#include "game/base/GameConsole.h"
#include "game/base/StateManager.h"
#include "game/effects/EffectsManager.h"
#include "game/process/GameProcess.h"
#include "game/screens/GameMap.h"
#include "game/screens/MainMenu.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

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
    bool HasErrorBeginning(const std::string& start)
    {
        for (const auto& line : log.Lines())
            if (line.first == 1 && line.second.compare(0, start.size(), start) == 0)
                return true;
        return false;
    }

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

// A start killed after the pack was renamed into place but before the loose
// files went kept both for good: every later start mounts the pack, and
// packing, the only thing that removed them, never runs again.
TEST_F(TextureCachePacking, AStartThatMountsACurrentPackRemovesTheLooseFilesBesideItAndKeepsSubFolders)
{
    data.Write("src/ver7", "");
    data.Write("src/1a2b.dds", "pixels");
    zov::Pack built;
    ASSERT_EQ(built.Build(data.Path("src"), data.Path("texture_cache_English.pack")), zov::ZOV_OK);
    built.Close();
    data.Write("texture_cache_English/ver7", "");
    probe.SetDataFolder(data.Name(), "English", true);
    probe.OpenTextureCachePack();

    boost::shared_ptr<zov::Pack> holder;
    EXPECT_EQ(zov::FileSystem::Instance()->FindFile("1A2B.dds", &holder), zov::ZOV_OK);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetFileName(), data.Name() + "\\texture_cache_English.pack");
    for (const char* name : {"1A2B.dds", "1A2B.info", "ver7"})
        EXPECT_FALSE(Exists(std::string("texture_cache_English/") + name)) << name;
    EXPECT_TRUE(Exists("texture_cache_English/kept/inner.dds"));
    EXPECT_TRUE(Exists("texture_cache_English.pack"));
    EXPECT_EQ(log.Count("Removed 3 loose files from the texture cache folder " + data.Name() +
                        "\\texture_cache_English\\: the cache is read from its pack"),
              1);
    // Nothing left to pack at the end of loading.
    probe.PackTextureCache();
    EXPECT_FALSE(Exists("texture_cache_English/ver7"));
}

// A pack cut short used to be mounted whenever its table was whole: the
// pictures it lost were converted again at every start and never packed.
// Cut anywhere, it goes (a link goes, not what it leads to) and loading
// packs the cache anew.
TEST_F(TextureCachePacking, ADamagedPackIsRemovedWithAnErrorAndPackedAnewAtTheEndOfLoading)
{
    data.Write("src/ver7", "");
    data.Write("src/1a2b.dds", "pixels");
    data.Write("src/1a2b.info", "info");
    std::filesystem::create_directories(data.Path("shared")); // as the test runs' one pack for all
    zov::Pack built;
    ASSERT_EQ(built.Build(data.Path("src"), data.Path("shared/whole.pack")), zov::ZOV_OK);
    const uint32_t dataStart = built.GetEntry(0).offset;
    built.Close();
    const std::string whole = test::ReadFile(data.Path("shared/whole.pack"));
    const std::string pack = data.Name() + "\\texture_cache_English.pack";
    for (const size_t cut : {whole.size() - 1, size_t{dataStart}, size_t{20}}) {
        SCOPED_TRACE(cut);
        data.Write("shared/cut.pack", whole.substr(0, cut));
        std::filesystem::remove(data.Path("texture_cache_English.pack"));
        std::filesystem::create_symlink(std::filesystem::absolute(data.Path("shared/cut.pack")),
                                        data.Path("texture_cache_English.pack"));
        test::SavedMounts mounts;
        log.Clear();
        probe.SetDataFolder(data.Name(), "English", true);
        probe.OpenTextureCachePack();

        EXPECT_NE(zov::FileSystem::Instance()->FindFile("1a2b.dds"), zov::ZOV_OK);
        EXPECT_FALSE(std::filesystem::is_symlink(data.Path("texture_cache_English.pack")));
        EXPECT_EQ(test::ReadFile(data.Path("shared/cut.pack")), whole.substr(0, cut));
        EXPECT_TRUE(HasErrorBeginning("Pack \"" + pack + "\" is damaged: "));
        EXPECT_EQ(log.Count("Texture cache pack " + pack +
                            " can't be read and has been removed: it is packed anew at the end of loading."),
                  1);
        EXPECT_TRUE(Exists("texture_cache_English/1A2B.dds"));

        probe.PackTextureCache();
        zov::Pack rebuilt;
        ASSERT_EQ(rebuilt.LoadFile(pack), zov::ZOV_OK);
        EXPECT_NE(rebuilt.Find("ver7"), rebuilt.End());
        EXPECT_NE(rebuilt.Find("1a2b.dds"), rebuilt.End());
        data.Write("texture_cache_English/1A2B.dds", "pixels");
        data.Write("texture_cache_English/1A2B.info", "info");
    }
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
