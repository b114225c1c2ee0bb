#include "game/app/Application.h"

#include "game/app/CrashReportDialog.h"
#include "game/app/QMRLogo.h"
#include "game/base/GameConsole.h"
#include "game/base/MusicManager.h"
#include "game/base/StateManager.h"
#include "game/effects/EffectsManager.h"
#include "game/player/DataFolder.h"
#include "game/player/GameOptions.h"
#include "game/player/Highscores.h"
#include "game/player/ProfileManager.h"
#include "game/process/GameProcess.h"
#include "game/screens/GameMap.h"
#include "game/screens/MainMenu.h"

#include "engine/core/Cmd.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pack.h"
#include "engine/media/Effect.h"
#include "engine/media/Font.h"
#include "engine/media/Input.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIConsoleOverlay.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIProgress.h"

#include "platform/host/CrashReport.h"
#include "platform/host/Files.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <vector>

zov::Application* zov::GetApplication()
{
    // The crash report dialog runs the engine as a program of its own.
    if (zov::Application* dialog = CrashReportDialogApplication())
        return dialog;
    return ::Application::Instance();
}

namespace {

// The pre-transformed sprite format the 2D drawing uses throughout.
const DWORD kSpriteVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const int kIconResource = 105;

const char* const k2DEffects[] = {"2d_alpha_sprite", "2d_alpha_sprite_add", "2d_alpha_sprite_sub",
                                  "2d_font",         "2d_font_filtered",    "2d_font_filtered_add",
                                  "2d_mask_sprite",  "2d_noalpha_sprite"};

} // namespace

Application::Application()
    : mPaused(false), mPausedBeforeDeactivation(false), mDeactivated(false), mDataFolderMade(false),
      mDataFolderWritable(true), mLanguage("no_locale"), mTextureCacheNeedsPacking(true), mVideoCaptureStep(0),
      mVideoFrameCounter(0), mLastMouseTime(0), mCursorEffectEnabled(false), mLoading(true)
{
}

Application::~Application()
{
    ShowCursor(TRUE);
    // A start that failed before the main loop never ran Shutdown.
    StopLoadingThread();
}

zov::Result Application::Start(const std::string& className, const std::string& title, HINSTANCE instance,
                               const std::string& commandLine)
{
    CreateDataFolder();
    RegisterGameConfigVars();
    RegisterGameCommands();
    zov::g_logfile->SetValue(mDataFolder + "\\quenmoor.log");

    zov::Result r = Init(instance, commandLine, className, title);
    if (zov::Failed(r))
        return r;
    if (!mDataFolderMade)
        zov::LogWarning("Can't make the data folder: the log, options, profiles and texture cache go to the "
                        "working folder");
    RemoveStaleSaveTemporaries(mDataFolder);
    mDataFolderWritable = CanWriteFolder(mDataFolder);
    if (!mDataFolderWritable)
        zov::LogWarning("Can't write in the data folder %s: progress, settings and scores won't be kept",
                        mDataFolder.c_str());

    if (HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource)))
        SetClassLongPtrW(mWindow, GCLP_HICON, reinterpret_cast<intptr_t>(icon));

    zov::Cmd::Instance()->Execute("exec config.ini");

    // Whatever "config.ini" chose, the device, resource and options set-up is logged.
    const std::string logLevel = zov::g_log_level->GetValue();
    zov::g_log_level->SetValue("5");

    r = InitRender();
    if (zov::Failed(r))
        return r;
    zov::Render::Instance()->SetVertexShader(kSpriteVertexFormat);

    InitResources();
    // Without its file the game runs on without a console (logged).
    (void)zov::Engine::Instance()->GetConsoleOverlay().Load(zov::UIConsoleOverlay::kFileName);

    mTasks.Append(boost::bind(&Application::LoadingTask, this));

    // Kept by the cache for everything drawn later.
    for (const char* name : k2DEffects)
        (void)zov::g_effectCache.Get(name);

    mOptions = boost::make_shared<GameOptions>(mDataFolder);

    // Put back as it was, without a change message.
    zov::g_log_level->SetValue(logLevel);

    StartLoadingThread();

    mHighscores = boost::make_shared<Highscores>(mDataFolder);

    // The start-up is not frame time.
    mTimer.mStartCounter += static_cast<int64_t>(mTimer.mTotal) * mTimer.mFrequency / zov::Timer::kTicksPerSecond;
    mTimer.Update();
    mTimer.Update();
    return zov::ZOV_OK;
}

void Application::CreateDataFolder()
{
    mDataFolderMade = MakeDataFolder(mDataFolder);
    ProfileManager::Instance()->SetDataFolder(mDataFolder);
}

void Application::InitResources()
{
    // The window shows no stale contents and no cursor from here on.
    ShowCursor(FALSE);
    zov::Viewport::Instance()->Render();

    zov::FileSystem* fs = zov::FileSystem::Instance();
    fs->AddSearchPath("languages\\" + LanguageFolder(game_cfg_default_language->GetValue()) + "\\",
                      zov::FileSystem::kHighPriority);
    ChooseLanguage();

    const std::string cacheName = mDataFolder + "\\texture_cache_" + mLanguage;
    if (mDataFolderMade && !plat::MakeFolder(cacheName))
        zov::LogWarning("Can't make the texture cache folder %s", cacheName.c_str());
    zov::g_texture_cache_folder->SetValue(cacheName + "\\");
    OpenTextureCachePack();
    OpenResourcesPack();
    fs->AddSearchPath("fx\\dx8\\", zov::FileSystem::kHighPriority);

    mSystemFont = zov::g_fontCache.Get("font\\system.font");
    mWhiteShader = zov::g_shaderCache.Get("textures\\system\\white.shader");
    LoadLoadingScreen();

    zov::Render* render = zov::Render::Instance();
    render->SetRenderState(zov::RS_ZENABLE, FALSE);
    render->SetRenderState(zov::RS_ZWRITEENABLE, FALSE);
    render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
}

namespace {

bool SameLetters(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string Application::LanguageFolder(const std::string& language)
{
    // The language's name comes from the configuration or the locale in any
    // capitals; the folder on a case-sensitive disk has its own. Packs match
    // names without regard to case anyway.
    std::vector<plat::FolderEntry> entries;
    if (!plat::ListFolder("languages", entries))
        return language;
    const plat::FolderEntry* match = nullptr;
    for (const plat::FolderEntry& entry : entries) {
        if (!entry.folder)
            continue;
        if (entry.name == language)
            return language;
        if (!match && SameLetters(entry.name, language))
            match = &entry;
    }
    return match ? match->name : language;
}

void Application::ChooseLanguage()
{
    std::string language = game_cfg_force_language->GetValue();
    if (language.empty()) {
        const int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, nullptr, 0);
        std::vector<char> name(size > 0 ? static_cast<size_t>(size) : 1, 0);
        if (size <= 0 || GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, name.data(), size) <= 0) {
            zov::LogError("Can't get locale info, using default.");
            return;
        }
        language = name.data();
    }
    zov::LogInfo("Using locale: %s", language.c_str());
    zov::FileSystem::Instance()->AddSearchPath("languages\\" + LanguageFolder(language) + "\\",
                                               zov::FileSystem::kHighPriority);
    mLanguage = language;
    // The C library's character classes and conversions follow the language;
    // a name it does not know leaves them as they were.
    (void)std::setlocale(LC_CTYPE, language.c_str());
}

void Application::RemoveLooseCacheFiles(const std::string& folder)
{
    std::vector<plat::FolderEntry> entries;
    if (!plat::ListFolder(folder, entries))
        return;
    size_t removed = 0;
    for (const plat::FolderEntry& entry : entries) {
        if (!entry.file)
            continue;
        if (plat::RemoveFile(folder + entry.name))
            ++removed;
        else
            zov::LogWarning("Can't remove the loose texture cache file %s%s", folder.c_str(), entry.name.c_str());
    }
    if (removed)
        zov::LogInfo("Removed %zu loose files from the texture cache folder %s: the cache is read from its pack",
                     removed, folder.c_str());
}

void Application::RemoveStaleCacheTemporaries()
{
    // A start killed while it packed the cache leaves its temporary behind;
    // one instance runs at a time, so none of them is still being written.
    std::vector<plat::FolderEntry> entries;
    if (mDataFolder.empty() || !plat::ListFolder(mDataFolder, entries))
        return;
    const std::string prefix = "texture_cache_";
    const std::string mark = ".pack.tmp.";
    for (const plat::FolderEntry& entry : entries) {
        if (!entry.file || entry.name.compare(0, prefix.size(), prefix) != 0 ||
            entry.name.find(mark, prefix.size()) == std::string::npos)
            continue;
        const std::string path = mDataFolder + "\\" + entry.name;
        if (plat::RemoveFile(path))
            zov::LogInfo("Removed the unfinished texture cache pack %s", path.c_str());
        else
            zov::LogWarning("Can't remove the unfinished texture cache pack %s", path.c_str());
    }
}

void Application::OpenTextureCachePack()
{
    RemoveStaleCacheTemporaries();
    const std::string path = mDataFolder + "\\texture_cache_" + mLanguage + ".pack";
    if (!plat::FileExists(path))
        return;
    boost::shared_ptr<zov::Pack> pack = boost::make_shared<zov::Pack>();
    if (zov::Failed(pack->LoadFile(path))) {
        // Damaged (the pack said why): kept, it would be refused at every
        // start. It goes, and loading packs the cache anew. A link goes,
        // not the pack it leads to.
        if (plat::RemoveFile(path))
            zov::LogWarning("Texture cache pack %s can't be read and has been removed: it is packed anew at the "
                            "end of loading.",
                            path.c_str());
        else
            zov::LogWarning("Can't remove the unreadable texture cache pack %s", path.c_str());
        return;
    }
    if (pack->Find(game_cfg_resource_version->GetValue()) != pack->End()) {
        mTextureCacheNeedsPacking = false;
        mTextureCachePack = pack;
        zov::FileSystem::Instance()->AddPack(pack);
        zov::LogInfo("Texture cache pack %s has been loaded.", path.c_str());
        if (mDataFolderWritable) // nothing goes from there, and the start said so
            RemoveLooseCacheFiles(mDataFolder + "\\texture_cache_" + mLanguage + "\\");
        return;
    }
    // Made for other resources: it goes, and loading packs the cache anew.
    pack->Close();
    if (plat::RemoveFile(path))
        zov::LogInfo("Texture cache pack %s is out of date and has been removed.", path.c_str());
    else
        zov::LogWarning("Can't remove the out-of-date texture cache pack %s", path.c_str());
}

void Application::OpenResourcesPack()
{
    boost::shared_ptr<zov::Pack> pack = boost::make_shared<zov::Pack>();
    if (zov::Failed(pack->LoadFile("resources.pack"))) {
        zov::LogError("Resources pack file not found!");
        return;
    }
    mResourcesPack = pack;
    zov::FileSystem::Instance()->AddPack(pack);
    zov::LogInfo("Resources pack has been loaded.");
}

void Application::LoadLoadingScreen()
{
    // A missing or damaged file is logged by the load; the screen stays empty.
    (void)mLoadingInterface.LoadFile("resources\\loading.interface");
    mProgressBar = boost::dynamic_pointer_cast<zov::UIProgress>(mLoadingInterface.GetControl("loading_progress"));

    boost::shared_ptr<QMRLogo> logo = boost::make_shared<QMRLogo>();
    logo->GetUIInterface().mRoot = mLoadingInterface.GetControl("loading_composite");
    if (mLoadingInterface.GetDesignWidth() != 0 && mLoadingInterface.GetDesignHeight() != 0)
        zov::Viewport::Instance()->SetSize(mLoadingInterface.GetDesignWidth(),
                                           mLoadingInterface.GetDesignHeight());
    (void)logo->Init();
    logo->Enter(EGS_MAX_STATES, 0);
    mLogo = logo;
}

void Application::StartLoadingThread()
{
    mLoadingThread.reset(new std::thread([this] {
        plat::PrepareThreadForCrashReport();
        PrecacheLoop();
    }));
}

void Application::Shutdown()
{
    // The loading thread may be making screens, effects or profiles: it stops
    // before anything it works on is saved or released.
    StopLoadingThread();

    ProfileManager::Instance()->SaveProfiles();
    StateManager* states = StateManager::Instance();
    if (states->GetCurrent())
        states->GetCurrent()->Leave();
    states->Release();
    EffectsManager::Instance()->Clear();
    // The screens' interfaces live in globals, which static destruction
    // would tear down after the viewport their controls ask as they go.
    MainMenu::GetRepository().Clear();
    GameMap::GetRepository().Clear();
    GameProcess::GetRepository().Clear();

    // What holds device objects goes while the device is there: the
    // application outlives the engine.
    mCursorEffect.reset();
    mLogo.reset();
    mProgressBar.reset();
    mLoadingInterface.Clear();
    mWhiteShader.reset();
    mSystemFont.reset();

    zov::Application::Shutdown();
}
