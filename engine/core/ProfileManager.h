#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>

namespace zov {

// Times code sections with the performance counter. Sections register once
// per call site under a sample and a group name.
class ProfileManager : public Singleton<ProfileManager> {
public:
    static const uint32_t kNoEntry = 0x10000;

    ProfileManager();
    ~ProfileManager();

    uint32_t Register(const char* sample, const char* group);
    void Begin(const uint32_t& id);
    void End();
    void EndFrame();
    void Pause(bool pause);

    void SetFrameWeight(int32_t weight) { mFrameWeight = weight; }
    int32_t GetFrameWeight() const { return mFrameWeight; }

private:
    int32_t mFrameWeight;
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
#define ZOV_PROFILE(sample, group)                                                                     \
    static const uint32_t ZOV_PROFILE_CAT(zovProfileId, __LINE__) =                                    \
        ::zov::ProfileManager::Instance()->Register(sample, group);                                    \
    ::zov::ProfileManager::Instance()->Begin(ZOV_PROFILE_CAT(zovProfileId, __LINE__));                \
    ::zov::ScopedProfile ZOV_PROFILE_CAT(zovProfileScope, __LINE__)
