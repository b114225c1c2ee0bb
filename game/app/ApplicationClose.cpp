// The close that cannot wait: the loading thread stopped within a bound, and
// the profiles saved where the game must end at once.
#include "game/app/Application.h"

#include "game/player/ProfileManager.h"

#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"

#include "platform/host/CloseRequest.h"
#include "platform/host/ThreadTime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// How much a close lets the loading thread work on its task: several times
// the longest task of a slow build.
const long long kLoadingStopWorkMs = 3000;
// And how long it waits in all, for a thread that waits itself (a hung disk,
// a lock) and so does no work. Shorter than the shut-down's own bound, so
// that the end says what was abandoned.
const long long kLoadingStopMs = 10000;
// How often the thread's work is looked at.
const int kLoadingStopLookMs = 100;

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void Application::StopLoadingThread()
{
    // The stop flag also ends the start script (its interrupt watches it).
    mTasks.Stop();
    if (!mLoadingThread)
        return;
    // A task stuck in a call that no stop reaches (a script's long string
    // search, a hung disk) would keep a closing game alive for good. Its
    // work tells it from a task that is only slow on a busy machine, where
    // a thread gets a fraction of a processor.
    const long long stopped = NowMs();
    const long long workedBefore = plat::ThreadProcessorMilliseconds(*mLoadingThread);
    while (!mTasks.WaitForEnd(kLoadingStopLookMs)) {
        const long long waited = NowMs() - stopped;
        const long long workedNow = plat::ThreadProcessorMilliseconds(*mLoadingThread);
        const long long worked = workedBefore < 0 || workedNow < 0 ? waited : workedNow - workedBefore;
        if (worked >= kLoadingStopWorkMs || waited >= kLoadingStopMs)
            AbandonLoadingThread(waited, worked);
    }
    if (mLoadingThread->joinable())
        mLoadingThread->join();
    mLoadingThread.reset();
}

void Application::AbandonLoadingThread(long long waitedMs, long long workedMs)
{
    const bool saved = SaveProfilesIfSafe();
    char line[256];
    std::snprintf(line, sizeof line,
                  "The loading thread did not stop after the close (%lld ms, %lld ms of work): loading task %u of %u "
                  "is abandoned unfinished, the profiles %s; the game ends now (exit code %d)",
                  waitedMs, workedMs, mTasks.GetDone() + 1, mTasks.GetCount(), saved ? "saved" : "not saved",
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
