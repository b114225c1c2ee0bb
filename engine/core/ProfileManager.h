#pragma once

#include "engine/core/Singleton.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace zov {

class Font;
class Shader;

// Measures where each frame's time goes. Code sections register once per
// call site under a sample and a group name and are timed with the
// performance counter each time they run; a nested section is charged to
// itself only, not to the sections around it. The sums decay every frame by
// the frame weight, so that they follow roughly the last second; the sums as
// they stood at the end of each frame are kept for the on-screen display.
//
// Only the thread that built the manager (the main thread, which runs the
// first profiled section during start-up) is measured: sections that other
// threads open and close are ignored, Begin and End alike, so the loading
// thread can neither pop the main thread's sections nor write the sums while
// the main thread does.
class ProfileManager : public Singleton<ProfileManager> {
public:
    // The id of a section that has no entry: Begin ignores it.
    static constexpr uint32_t kNoEntry = 0x10000;
    static constexpr uint32_t kMaxEntries = 256;
    static constexpr uint32_t kMaxDepth = 256;

    struct Entry {
        std::string mName;
        uint64_t mSum;
    };

    ProfileManager();
    ~ProfileManager();

    // Sample index + 256 × group index, or kNoEntry when a table is full.
    uint32_t Register(const char* sample, const char* group);
    void Begin(const uint32_t& id);
    void End();
    void EndFrame();
    // Pauses or resumes an external profiler, when one is hooked in.
    void Pause(bool pause);
    // Zeroes every sum, the displayed ones included; names and ids stay.
    // On the measured thread.
    void ClearSums();

    void SetFrameWeight(int32_t weight) { mFrameWeight = weight; }
    int32_t GetFrameWeight() const { return mFrameWeight; }

    // The external profiler's entry points. No vendor profiler library exists
    // on this platform, so nothing installs them by itself.
    void SetExternalHooks(void (*pauseHook)(), void (*resumeHook)());

    // The tables as they stood at the last EndFrame, before that frame's decay.
    const Entry* GetDisplayedGroups() const { return mDisplayedGroups; }
    uint32_t GetDisplayedGroupCount() const { return mDisplayedGroupCount; }
    const Entry* GetDisplayedSamples() const { return mDisplayedSamples; }
    uint32_t GetDisplayedSampleCount() const { return mDisplayedSampleCount; }

    // Queues the displayed tables as a chart of green bars in two columns,
    // samples left and groups right, each entry labelled with its share of
    // its column. Entries under 3 per cent take no line.
    void Draw(const Font& font, const boost::shared_ptr<Shader>& shader) const;

    // Sections open on the measured thread, ignored ones included.
    uint32_t GetDepth() const { return mDepth + mOverflow; }

private:
    struct Open {
        uint32_t mId;
        int64_t mStart;
        int64_t mChildren; // the whole time of the measured sections inside it
    };

    static uint32_t FindOrAdd(Entry* table, std::atomic<uint32_t>& count, const char* name);
    bool IsMeasuredThread() const { return std::this_thread::get_id() == mThread; }

    Entry mGroups[kMaxEntries];
    Entry mDisplayedGroups[kMaxEntries];
    std::atomic<uint32_t> mGroupCount;
    uint32_t mDisplayedGroupCount;
    Entry mSamples[kMaxEntries];
    Entry mDisplayedSamples[kMaxEntries];
    std::atomic<uint32_t> mSampleCount;
    uint32_t mDisplayedSampleCount;

    Open mStack[kMaxDepth];
    uint32_t mDepth;
    // Sections opened on a full stack: not measured, but their End must not
    // close a measured one.
    uint32_t mOverflow;

    int32_t mFrameWeight;
    void (*mPauseHook)();
    void (*mResumeHook)();

    // Call sites register on whichever thread reaches them first.
    std::mutex mRegisterMutex;
    const std::thread::id mThread;
};

// Ends the section opened just before it, also when an exception leaves the scope.
class ScopedProfile {
public:
    ScopedProfile() {}
    ~ScopedProfile() { ProfileManager::Instance()->End(); }
    ScopedProfile(const ScopedProfile&) = delete;
    ScopedProfile& operator=(const ScopedProfile&) = delete;
};

} // namespace zov

#define ZOV_PROFILE_CAT2(a, b) a##b
#define ZOV_PROFILE_CAT(a, b) ZOV_PROFILE_CAT2(a, b)
// The call-site pattern: register once, begin, end with the scope.
#define ZOV_PROFILE(sample, group)                                                                                \
    static const uint32_t ZOV_PROFILE_CAT(zovProfileId, __LINE__) =                                               \
        ::zov::ProfileManager::Instance()->Register(sample, group);                                               \
    ::zov::ProfileManager::Instance()->Begin(ZOV_PROFILE_CAT(zovProfileId, __LINE__));                            \
    ::zov::ScopedProfile ZOV_PROFILE_CAT(zovProfileScope, __LINE__)
