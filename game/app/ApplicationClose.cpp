// The close that cannot wait: the loading thread stopped within a bound, and
// the profiles saved where the game must end at once.
#include "game/app/Application.h"

#include "game/player/ProfileManager.h"

#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"

#include "platform/host/CloseRequest.h"

#include <cstdio>
#include <cstdlib>

namespace {

// How long a close waits for the loading thread to finish its task. Shorter
// than the shut-down's own bound, so that the end says what was abandoned.
const int kLoadingStopMs = 3000;

} // namespace

void Application::StopLoadingThread()
{
    // The stop flag also ends the start script (its interrupt watches it).
    mTasks.Stop();
    if (!mLoadingThread)
        return;
    // A task stuck in a call that no stop reaches (a script's long string
    // search, a hung disk) would keep a closing game alive for good.
    if (!mTasks.WaitForEnd(kLoadingStopMs))
        AbandonLoadingThread();
    if (mLoadingThread->joinable())
        mLoadingThread->join();
    mLoadingThread.reset();
}

void Application::AbandonLoadingThread()
{
    const bool saved = SaveProfilesIfSafe();
    char line[256];
    std::snprintf(line, sizeof line,
                  "The loading thread did not stop within %d ms of the close: loading task %u of %u is abandoned "
                  "unfinished, the profiles %s; the game ends now (exit code %d)",
                  kLoadingStopMs, mTasks.GetDone() + 1, mTasks.GetCount(), saved ? "saved" : "not saved",
                  plat::kCloseOverdueExitCode);
    zov::LogCritical("%s", line);
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
    // Nothing more may wait for the thread: no exit handlers, no destructors.
    std::_Exit(plat::kCloseOverdueExitCode);
}

bool Application::SaveProfilesIfSafe()
{
    ProfileManager* profiles = ProfileManager::Instance();
    if (!profiles->IsLoaded()) {
        zov::LogWarning("The profiles are not saved: they were not loaded yet, and the file keeps its last save");
        return false;
    }
    // Scripts change profiles under the Lua lock, on either thread; the
    // loading thread's start script may hold it still. Recursive: a script
    // of this thread does not keep the save out.
    zov::LuaScript::TryLock lock;
    if (!lock.Owns()) {
        zov::LogWarning("The profiles are not saved: a script that still runs may be changing them, and the file "
                        "keeps its last save");
        return false;
    }
    profiles->SaveProfiles();
    return true;
}
