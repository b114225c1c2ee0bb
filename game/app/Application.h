#pragma once

#include "game/app/PrecacheTask.h"

#include "engine/core/Application.h"
#include "engine/core/Singleton.h"
#include "engine/ui/UIRepository.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zov {
class Font;
class Pack;
class Shader;
class UIProgress;
} // namespace zov

class Effect;
class GameOptions;
class Highscores;
class QMRLogo;

// The game's application: brings the engine, the resources and the player
// data up in order, runs the loading thread behind the logo screen, hands
// the frames to the current screen and takes everything down again.
class Application : public zov::Application, public zov::Singleton<Application> {
public:
    Application();
    ~Application() override;

    // Start-up up to the main loop: the first failure of the engine's Init
    // or InitRender, else ZOV_OK.
    [[nodiscard]] zov::Result Start(const std::string& className, const std::string& title, HINSTANCE instance,
                                    const std::string& commandLine);
    void CreateDataFolder();
    void InitResources();

    void Shutdown() override;
    void Render() override;
    void Update() override;
    zov::UIInterface* GetInterface() override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The per-user data folder, without a trailing backslash.
    const std::string& GetDataFolder() const { return mDataFolder; }
    const std::string& GetLanguage() const { return mLanguage; }
    const boost::shared_ptr<GameOptions>& GetOptions() const { return mOptions; }
    boost::shared_ptr<Highscores> GetHighscores() const { return mHighscores; }
    bool IsPaused() const { return mPaused; }
    void SetCursorEffectEnabled(bool enabled) { mCursorEffectEnabled = enabled; }
    bool IsLoading() const { return mLoading; }

private:
    // Loading thread.
    void AddTask(const PrecacheTask& task);
    [[nodiscard]] bool PrecacheStep();
    void PrecacheLoop();
    void LoadingTask();
    void StopLoadingThread();
    void FinishLoading();

    void ChooseLanguage();
    void OpenTextureCachePack();
    void OpenResourcesPack();
    void LoadLoadingScreen();

    boost::shared_ptr<zov::Font> mSystemFont;
    boost::shared_ptr<zov::Shader> mWhiteShader;
    PrecacheTaskList mTasks;
    size_t mTaskCursor;
    // Counts the main thread reads while the loading thread grows the list.
    std::atomic<uint32_t> mDoneCount;
    std::atomic<uint32_t> mTaskCount;
    std::mutex mTaskMutex;
    std::unique_ptr<std::thread> mLoadingThread;
    std::atomic<bool> mStop;
    std::atomic<bool> mLoadingThreadEnded;
    zov::UIRepository mLoadingInterface;
    boost::shared_ptr<zov::UIProgress> mProgressBar;
    bool mPaused;
    bool mPausedBeforeDeactivation;
    bool mDeactivated;
    std::string mDataFolder;
    bool mDataFolderMade;
    std::string mLanguage;
    bool mTextureCacheNeedsPacking;
    boost::shared_ptr<zov::Pack> mTextureCachePack;
    boost::shared_ptr<zov::Pack> mResourcesPack;
    boost::shared_ptr<GameOptions> mOptions;
    boost::shared_ptr<Highscores> mHighscores;
    boost::shared_ptr<QMRLogo> mLogo;
    uint32_t mVideoCaptureStep;
    uint32_t mVideoFrameCounter;
    std::string mVideoCaptureFolder;
    boost::shared_ptr<Effect> mCursorEffect;
    uint32_t mLastMouseTime;
    bool mCursorEffectEnabled;
    // Until the loading screen has let the main menu in.
    bool mLoading;
};
