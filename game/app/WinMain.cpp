// Program entry: one copy per session, the graphics library, the console
// registry, then the application.
#include "game/app/Application.h"
#include "game/app/CrashReport.h"
#include "game/app/CrashReportDialog.h"
#include "game/player/DataFolder.h"

#include "engine/core/Cmd.h"
#include "engine/core/Log.h"

#include "platform/host/CloseRequest.h"
#include "platform/host/DisplayLoss.h"
#include "platform/host/Files.h"
#include "platform/host/Platform.h"
#include "platform/host/ProcessLimits.h"
#include "platform/host/SingleInstance.h"

#include <string>

namespace {

const char* const kClassName = "QMR_LNF_Lanternfall";
const char* const kTitle = "Quenmoor. Lanternfall.";
// How long a second start waits for the running one to answer.
const int kRestoreAnswerMs = 800;
// How long a close request may wait for the main loop, and the shut-down
// for its end, before the process ends.
const int kCloseGraceMs = 5000;

void LogCloseOverdue(const char* line)
{
    zov::LogCritical("%s", line);
}

// The window system's connection is gone: what can be saved without it is
// saved; the stage in play is lost, as at any kill.
void OnDisplayLost()
{
    zov::LogCritical("The connection to the window system was lost: the game ends now (exit code %d)",
                     plat::kDisplayLostExitCode);
    (void)Application::Instance()->SaveProfilesIfSafe();
}

// The session's run-time folder, else the data folder (which the first
// start makes; a later start finds it there).
std::string LockFolder()
{
    std::string folder = plat::GetUserRuntimeFolder();
    if (!folder.empty())
        return folder;
    (void)MakeDataFolder(folder); // the working folder when it cannot be made
    return plat::HostPath(folder);
}

} // namespace

// The crash report needs it.
HINSTANCE g_instance = nullptr;

int StartApplication(HINSTANCE instance, const std::string& commandLine)
{
    // Before anything else, so that a second start touches no log and no data.
    plat::SingleInstance single;
    if (single.Claim(LockFolder(), kClassName, kClassName) == plat::SingleInstance::Other) {
        (void)single.AskHolderToRestore(kRestoreAnswerMs); // answered or not, this start ends here
        return 0;
    }

    // Before the window system starts, so that SIGTERM stays a close request.
    plat::WatchCloseRequests(kCloseGraceMs, &LogCloseOverdue);
    plat::SetDisplayLostHandler(&OnDisplayLost);

    if (!plat::LoadGLLibrary()) {
        MessageBoxA(nullptr,
                    "OpenGL is not available. Please install the OpenGL driver of your graphics card "
                    "(on most systems it comes with Mesa, https://www.mesa3d.org/).",
                    "Error", MB_OK);
        return -1;
    }

    // Armed before anything of the game runs; the report's files live in the data folder.
    std::string dataFolder;
    (void)MakeDataFolder(dataFolder);
    ArmCrashReport(dataFolder);

    zov::Cmd::Instance();
    Application* app = Application::Instance();
    if (zov::Failed(app->Start(kClassName, kTitle, instance, commandLine)))
        return 1;
    app->MainLoop();
    app->Shutdown();
    return 0;
}

int main(int argc, char** argv)
{
    plat::FailWritesPastFileSizeLimit();
    // A crashed run starts the program again to ask the player about the report.
    if (argc == 3 && std::string(argv[1]) == kCrashReportArgument)
        return RunCrashReportDialog(argv[2]);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return StartApplication(g_instance, commandLine);
}
