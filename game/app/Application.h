#pragma once

#include "game/base/PrecacheQueue.h"
#include "game/base/PrecacheTask.h"

#include "engine/core/Application.h"
#include "engine/core/Singleton.h"
#include "engine/ui/UIRepository.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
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
class GameState;
class Highscores;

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
    // False when nothing can be written in the data folder: no progress,
    // settings or scores outlive the run, and the player is told so.
    bool CanKeepPlayerData() const { return mDataFolderWritable; }
    const std::string& GetLanguage() const { return mLanguage; }
    const boost::shared_ptr<GameOptions>& GetOptions() const { return mOptions; }
    boost::shared_ptr<Highscores> GetHighscores() const { return mHighscores; }
    bool IsPaused() const { return mPaused; }
    void SetCursorEffectEnabled(bool enabled) { mCursorEffectEnabled = enabled; }
    // Until the logo screen has let the main menu in.
    bool IsLoading() const { return mLoading; }

    // Restarts the sound output after the window came back; clears paused
    // unless the player had paused the game. Harmless before sound starts.
    void ResumeAudio();

    // Script class "Application".
    void PauseGame(bool paused) { mPaused = paused; }
    void ActivateGameState(int index);
    void PlaySampleFromFile(const std::string& name);
    void ExitGame();

    // Saves the profiles unless something may be changing them: not before
    // they are loaded whole, nor while a script runs on another thread (its
    // lock is taken for the save). Whether they were saved; why not is logged.
    // Safe where the game must end at once (a close that gave up on the
    // loading thread, the window system's connection lost).
    bool SaveProfilesIfSafe();

    // Desktop tools and console commands: the front buffer as an
    // uncompressed picture in "screenshots", and the video capture, one
    // picture a frame while the game advances by exactly step ticks (0 stops).
    void TakeScreenshot();
    void StartVideoCapture(uint32_t step);
    void StopVideoCapture() { mVideoCaptureStep = 0; }
    // The background of the location (0-based) saved as "Quenmoor
    // Wallpaper.bmp" in the data folder and handed to the desktop.
    void SetWallpaper(int location);

private:
    friend class ApplicationProbe; // tests drive the frame and the loading tasks

    // Loading thread: its body, then the tasks of its own.
    void PrecacheLoop() { mTasks.Loop(); }
    void LoadingTask();
    void RegisterScriptClass();
    void LoadMessagesBook();
    void ExecuteMainScript();
    void PackTextureCache();
    void StartLoadingThread();
    // Asks the loading thread to stop, a start script that runs included,
    // and waits for it while it works a few seconds more (ten at most on
    // the clock); past that it is abandoned.
    void StopLoadingThread();
    // Saves what can be saved, says what was abandoned after how long and
    // how much work of the thread, and ends the process.
    [[noreturn]] void AbandonLoadingThread(long long waitedMs, long long workedMs);
    // Loading has ended when the list holds more than ten tasks, all done,
    // the loading thread has ended and the logo screen lets go.
    [[nodiscard]] bool LoadingMayEnd() const;
    void FinishLoading();

    // Frame.
    void Deactivate();
    void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateCursorEffect(uint32_t dt);
    void CaptureVideoFrame();
    void RenderOverlays();

    // The tools at a given time, with "screenshots" under workingPrefix
    // first. The screenshot's path, empty when nothing could be written.
    std::string WriteScreenshot(const std::string& workingPrefix, const std::tm& time);
    void BeginVideoCapture(uint32_t step, const std::string& workingPrefix, const std::tm& time);

    void ChooseLanguage();
    // The name of the folder under "languages" that holds a language, found
    // without regard to case; the name itself when there is none.
    static std::string LanguageFolder(const std::string& language);
    void OpenTextureCachePack();
    void RemoveStaleCacheTemporaries();
    // Loose cache files are only ever read by packing, which a current pack
    // makes unneeded: once packed, and at a start that finds a current pack
    // beside those left by a start killed between the pack's rename and their
    // removal, or written after the packing. Kept, the cache would take its
    // room twice for good. Sub-folders stay.
    static void RemoveLooseCacheFiles(const std::string& folder);
    void OpenResourcesPack();
    void LoadLoadingScreen();

    boost::shared_ptr<zov::Font> mSystemFont;
    boost::shared_ptr<zov::Shader> mWhiteShader;
    // The task list with its cursor, done count, stop and ended flags.
    PrecacheQueue mTasks;
    std::unique_ptr<std::thread> mLoadingThread;
    zov::UIRepository mLoadingInterface;
    boost::shared_ptr<zov::UIProgress> mProgressBar;
    std::atomic<bool> mPaused; // the start script may pause while the main thread reads
    bool mPausedBeforeDeactivation;
    bool mDeactivated;
    std::string mDataFolder;
    bool mDataFolderMade;
    bool mDataFolderWritable;
    std::string mLanguage;
    bool mTextureCacheNeedsPacking;
    boost::shared_ptr<zov::Pack> mTextureCachePack;
    boost::shared_ptr<zov::Pack> mResourcesPack;
    boost::shared_ptr<GameOptions> mOptions;
    boost::shared_ptr<Highscores> mHighscores;
    boost::shared_ptr<GameState> mLogo; // the logo screen
    uint32_t mVideoCaptureStep;
    uint32_t mVideoFrameCounter;
    std::string mVideoCaptureFolder;
    boost::shared_ptr<Effect> mCursorEffect;
    uint32_t mLastMouseTime;
    bool mCursorEffectEnabled;
    bool mLoading;
};
