#include "engine/core/ProfileManager.h"

#include "engine/core/Log.h"

#include "platform/host/Platform.h"

namespace zov {

namespace {

// Sections run by the thousand per frame (one per sprite): the fast reading
// of the performance counter keeps their cost small.
int64_t ReadCounter()
{
    return plat::ReadFastPerformanceCounter();
}

} // namespace

// The vendor profiler libraries that the pause hooks would come from do not
// exist on this platform: the hooks start empty and the measuring stays ours.
ProfileManager::ProfileManager()
    : mGroupCount(0), mDisplayedGroupCount(0), mSampleCount(0), mDisplayedSampleCount(0), mDepth(0), mOverflow(0),
      mFrameWeight(100), mPauseHook(nullptr), mResumeHook(nullptr), mThread(std::this_thread::get_id())
{
    for (uint32_t i = 0; i < kMaxEntries; ++i) {
        mGroups[i].mSum = mDisplayedGroups[i].mSum = 0;
        mSamples[i].mSum = mDisplayedSamples[i].mSum = 0;
    }
}

ProfileManager::~ProfileManager()
{
}

// An entry is complete before the count that publishes it grows, so EndFrame
// on the main thread may read the table while another thread registers.
uint32_t ProfileManager::FindOrAdd(Entry* table, std::atomic<uint32_t>& count, const char* name)
{
    const uint32_t n = count.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < n; ++i)
        if (table[i].mName == name)
            return i;
    if (n == kMaxEntries)
        return kNoEntry;
    table[n].mName = name;
    table[n].mSum = 0;
    count.store(n + 1, std::memory_order_release);
    return n;
}

uint32_t ProfileManager::Register(const char* sample, const char* group)
{
    std::lock_guard<std::mutex> lock(mRegisterMutex);
    const uint32_t g = FindOrAdd(mGroups, mGroupCount, group);
    if (g == kNoEntry)
        return kNoEntry;
    // A group added above stays even when the sample table is full.
    const uint32_t s = FindOrAdd(mSamples, mSampleCount, sample);
    if (s == kNoEntry)
        return kNoEntry;
    return s + 256 * g;
}

void ProfileManager::Begin(const uint32_t& id)
{
    if (!IsMeasuredThread())
        return;
    if (mDepth == kMaxDepth) {
        ++mOverflow;
        return;
    }
    // An id without an entry still takes its place on the stack, so that its
    // End closes it and not the enclosing section.
    Open& open = mStack[mDepth++];
    open.mId = id;
    open.mChildren = 0;
    open.mStart = ReadCounter();
}

void ProfileManager::End()
{
    if (!IsMeasuredThread())
        return;
    const int64_t now = ReadCounter();
    if (mOverflow > 0) {
        --mOverflow;
        return;
    }
    if (mDepth == 0)
        return;
    const Open open = mStack[--mDepth];
    Open* enclosing = mDepth > 0 ? &mStack[mDepth - 1] : nullptr;
    if (open.mId >= kNoEntry) {
        // Unmeasured: its own time stays with the enclosing section, the
        // time of the measured sections inside it does not.
        if (enclosing)
            enclosing->mChildren += open.mChildren;
        return;
    }
    // Each section is charged its own time only: its measured children's
    // time is taken off, and its whole time is taken off the enclosing one.
    const int64_t whole = now - open.mStart;
    const uint64_t elapsed = static_cast<uint64_t>(whole - open.mChildren);
    if (enclosing)
        enclosing->mChildren += whole;
    const uint64_t share = static_cast<uint64_t>(static_cast<int64_t>(mFrameWeight)) * elapsed / 10000;
    mGroups[open.mId >> 8].mSum += share;
    mSamples[open.mId & 0xFF].mSum += share;
}

void ProfileManager::EndFrame()
{
    if (!IsMeasuredThread())
        return;
    const uint32_t groups = mGroupCount.load(std::memory_order_acquire);
    const uint32_t samples = mSampleCount.load(std::memory_order_acquire);
    // Names never change once registered: only new ones are copied.
    for (uint32_t i = mDisplayedGroupCount; i < groups; ++i)
        mDisplayedGroups[i].mName = mGroups[i].mName;
    for (uint32_t i = mDisplayedSampleCount; i < samples; ++i)
        mDisplayedSamples[i].mName = mSamples[i].mName;
    mDisplayedGroupCount = groups;
    mDisplayedSampleCount = samples;

    // A negative weight counts as a full one (compared as unsigned).
    uint64_t a = static_cast<uint32_t>(mFrameWeight);
    if (a > 10000)
        a = 10000;
    for (uint32_t i = 0; i < groups; ++i) {
        mDisplayedGroups[i].mSum = mGroups[i].mSum;
        mGroups[i].mSum -= a * mGroups[i].mSum / 10000;
    }
    for (uint32_t i = 0; i < samples; ++i) {
        mDisplayedSamples[i].mSum = mSamples[i].mSum;
        mSamples[i].mSum -= a * mSamples[i].mSum / 10000;
    }
}

// Small sums never decay to zero (the decay rounds down), so a fresh start
// needs them cleared.
void ProfileManager::ClearSums()
{
    for (uint32_t i = 0; i < kMaxEntries; ++i) {
        mGroups[i].mSum = mDisplayedGroups[i].mSum = 0;
        mSamples[i].mSum = mDisplayedSamples[i].mSum = 0;
    }
}

void ProfileManager::Pause(bool pause)
{
    if (pause && mPauseHook) {
        mPauseHook();
        LogInfo("Profiler paused");
    } else if (!pause && mResumeHook) {
        mResumeHook();
        LogInfo("Profiler resumed");
    }
}

void ProfileManager::SetExternalHooks(void (*pauseHook)(), void (*resumeHook)())
{
    mPauseHook = pauseHook;
    mResumeHook = resumeHook;
}

} // namespace zov
