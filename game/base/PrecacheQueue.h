#pragma once

#include "game/base/PrecacheTask.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The loading tasks and their progress, shared by the loading thread, which
// runs them front to back and appends while it runs them, and the main
// thread, which only reads the counts and the flags until the thread has
// ended. The counts and flags are atomic; the list and the cursor are
// guarded by one small lock that no task runs under.
class PrecacheQueue {
public:
    PrecacheQueue();

    void Append(const PrecacheTask& task);
    void Append(const PrecacheTaskList& tasks);

    // Runs the next task; false when there is none.
    [[nodiscard]] bool Step();
    // The body of the loading thread: steps until no task is left or a stop
    // is asked (never in the middle of a task), then marks the thread ended.
    void Loop();
    // Asks the loop to stop before its next task.
    void Stop() { mStop = true; }
    // Set by Stop: a task that runs on (a script) may watch it.
    const std::atomic<bool>& GetStopFlag() const { return mStop; }

    uint32_t GetCount() const { return mCount; }
    uint32_t GetDone() const { return mDone; }
    bool HasEnded() const { return mEnded; }
    // Waits up to that long for the loop to end; whether it has.
    [[nodiscard]] bool WaitForEnd(int milliseconds);
    // Done over count, full while the list holds its first task only: the
    // bar falls back to a small fraction once that task has appended the rest.
    [[nodiscard]] float GetProgress() const;

    // Empties the list once the loop has ended; false (and nothing changed)
    // while it may still run.
    bool Clear();

private:
    PrecacheTaskList mTasks;
    size_t mCursor;
    std::mutex mMutex;
    std::atomic<uint32_t> mCount;
    std::atomic<uint32_t> mDone;
    std::atomic<bool> mStop;
    std::atomic<bool> mEnded;
    std::condition_variable mEndedSignal;
};
