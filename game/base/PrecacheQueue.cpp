/*
 * Runs loading tasks in order on the loading thread while the main thread reads the counts. Append
 * adds tasks under the lock and refreshes the count. Step copies the next task under the lock,
 * runs it unlocked, then moves the cursor to the done count. Loop repeats Step until no task is
 * left or a stop is asked, then sets the ended flag and wakes WaitForEnd; Clear acts only after
 * that.
 */
#include "game/base/PrecacheQueue.h"

#include "engine/core/Log.h"

#include <chrono>

PrecacheQueue::PrecacheQueue() : mCursor(0), mCount(0), mDone(0), mStop(false), mEnded(false)
{
}

void PrecacheQueue::Append(const PrecacheTask& task)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.push_back(task);
    mCount = static_cast<uint32_t>(mTasks.size());
}

void PrecacheQueue::Append(const PrecacheTaskList& tasks)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.insert(mTasks.end(), tasks.begin(), tasks.end());
    mCount = static_cast<uint32_t>(mTasks.size());
}

bool PrecacheQueue::Step()
{
    PrecacheTask task;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mCursor >= mTasks.size())
            return false;
        // A copy: the task may append and so move the list's storage.
        task = mTasks[mCursor];
    }
    if (mDone == 0) {
        zov::LogInfo("%s", "");
        zov::LogInfo("Precaching resources:....");
    }
    // An empty task runs nothing but still counts as done.
    if (task)
        task();
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mDone;
        // Computed afresh: never a position carried across the task.
        mCursor = mDone;
        // Judged against the list as the task left it, so tasks it appended keep the loop going.
        last = mCursor >= mTasks.size();
    }
    if (last) {
        zov::LogInfo("Resources have been precached.");
        zov::LogInfo("%s", "");
    }
    return true;
}

void PrecacheQueue::Loop()
{
    while (!mStop && Step()) {
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the lock, so a waiter cannot miss it between its check and its wait.
        mEnded = true;
    }
    mEndedSignal.notify_all();
}

bool PrecacheQueue::WaitForEnd(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mMutex);
    return mEndedSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return mEnded.load(); });
}

float PrecacheQueue::GetProgress() const
{
    // Done first: the count only grows, so the fraction never passes 1.
    const uint32_t done = mDone;
    const uint32_t count = mCount;
    // With 0 or 1 task the bar is full; with 1 done of 40 appended, 1/40 gives 0.025.
    if (count <= 1)
        return 1.0f;
    return static_cast<float>(done) / static_cast<float>(count);
}

bool PrecacheQueue::Clear()
{
    if (!mEnded)
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.clear();
    mCursor = 0;
    mCount = 0;
    return true;
}
