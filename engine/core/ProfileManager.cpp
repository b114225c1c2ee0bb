#include "engine/core/ProfileManager.h"

namespace zov {

// Placeholder until the profiler proper lands: nothing is measured.
ProfileManager::ProfileManager() : mFrameWeight(100)
{
}

ProfileManager::~ProfileManager()
{
}

uint32_t ProfileManager::Register(const char*, const char*)
{
    return kNoEntry;
}

void ProfileManager::Begin(const uint32_t&)
{
}

void ProfileManager::End()
{
}

void ProfileManager::EndFrame()
{
}

void ProfileManager::Pause(bool)
{
}

} // namespace zov
