// Reaches into the game's application for the tests of its frame and its
// loading tasks: the task list, the logo screen, the cursor effect, the
// video capture and the data folder are set as a test needs them.
#pragma once

#include "game/app/Application.h"
#include "game/app/GameState.h"

#include "engine/media/Font.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <ctime>
#include <string>

// Holds a reference to an Application and reads or writes its private members and methods
// directly, so a test can set up one piece of state at a time. The application must outlive the
// probe.
class ApplicationProbe {
public:
    explicit ApplicationProbe(Application& app) : mApp(app) {}

    PrecacheQueue& Tasks() { return mApp.mTasks; }
    // A mutable reference, so tests can set mDelta and mTotal directly before drawing.
    zov::Timer& Timer() { return mApp.mTimer; }
    void SetLogo(const boost::shared_ptr<GameState>& logo) { mApp.mLogo = logo; }
    // The effect and its enabled flag are always set together.
    void SetCursorEffect(const boost::shared_ptr<Effect>& effect, bool enabled)
    {
        mApp.mCursorEffect = effect;
        mApp.mCursorEffectEnabled = enabled;
    }
    void SetVideoCapture(uint32_t step, const std::string& folder)
    {
        mApp.mVideoCaptureStep = step;
        mApp.mVideoCaptureFolder = folder;
    }
    // Passing an empty pointer clears the font. The overlay test does this before shutting the
    // renderer down.
    void SetSystemFont(const boost::shared_ptr<zov::Font>& font) { mApp.mSystemFont = font; }
    void SetHighscores(const boost::shared_ptr<Highscores>& highscores) { mApp.mHighscores = highscores; }
    void SetDataFolderWritable(bool writable) { mApp.mDataFolderWritable = writable; }
    // The data folder, the language and the packing flag are written together in one call.
    void SetDataFolder(const std::string& folder, const std::string& language, bool needsPacking)
    {
        mApp.mDataFolder = folder;
        mApp.mLanguage = language;
        mApp.mTextureCacheNeedsPacking = needsPacking;
    }

    // Each private step is forwarded on its own, so a test can run it without the rest of the
    // application's start-up.
    void ChooseLanguage() { mApp.ChooseLanguage(); }
    void LoadingTask() { mApp.LoadingTask(); }
    void ExecuteMainScript() { mApp.ExecuteMainScript(); }
    void StartLoadingThread() { mApp.StartLoadingThread(); }
    void StopLoadingThread() { mApp.StopLoadingThread(); }
    void PackTextureCache() { mApp.PackTextureCache(); }
    void OpenTextureCachePack() { mApp.OpenTextureCachePack(); }
    void RenderOverlays() { mApp.RenderOverlays(); }
    // The working prefix and the time are passed in, so the file name and folder are fixed for the
    // test. The capture test expects an empty result when no folder can be made.
    std::string WriteScreenshot(const std::string& workingPrefix, const std::tm& time)
    {
        return mApp.WriteScreenshot(workingPrefix, time);
    }
    void BeginVideoCapture(uint32_t step, const std::string& workingPrefix, const std::tm& time)
    {
        mApp.BeginVideoCapture(step, workingPrefix, time);
    }
    uint32_t VideoCaptureStep() const { return mApp.mVideoCaptureStep; }
    const std::string& VideoCaptureFolder() const { return mApp.mVideoCaptureFolder; }

private:
    Application& mApp;
};
