// The screenshot and video capture tools of the console and the key bindings.
#include "game/app/Application.h"

#include "game/app/CaptureFiles.h"

#include "engine/core/Log.h"
#include "engine/media/Render.h"

#include "platform/host/Files.h"

void Application::TakeScreenshot()
{
    (void)WriteScreenshot(std::string(), LocalTimeNow());
}

void Application::StartVideoCapture(uint32_t step)
{
    BeginVideoCapture(step, std::string(), LocalTimeNow());
}

std::string Application::WriteScreenshot(const std::string& workingPrefix, const std::tm& time)
{
    const std::string folder = MakeScreenshotsFolder(workingPrefix, mDataFolder);
    if (folder.empty()) {
        zov::LogWarning("Can't make a screenshots folder");
        return std::string();
    }
    const std::string path = folder + "\\" + ScreenshotFileName(time);
    // Named before the writing: the folder may not be the one the player expects.
    zov::LogInfo("Saving screenshot to %s", path.c_str());
    // A failure is the renderer's to log.
    if (zov::Failed(zov::Render::Instance()->SaveScreenshot(path, false)))
        return std::string();
    return path;
}

void Application::BeginVideoCapture(uint32_t step, const std::string& workingPrefix, const std::tm& time)
{
    mVideoCaptureStep = 0;
    mVideoFrameCounter = 0;
    const std::string screenshots = MakeScreenshotsFolder(workingPrefix, mDataFolder);
    const std::string folder = screenshots.empty() ? std::string() : screenshots + "\\" + VideoFolderName(time);
    if (folder.empty() || !plat::MakeFolder(folder)) {
        zov::LogWarning("Can't make a video capture folder");
        return;
    }
    mVideoCaptureFolder = folder;
    mVideoCaptureStep = step;
    zov::LogInfo("Capturing video to %s", folder.c_str());
}
