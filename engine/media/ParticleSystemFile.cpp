// The reading of particle system files: the system's keywords, the blocks
// read through the one scratch sub-system, and the limits a file must keep.
#include "engine/media/ParticleSystem.h"

#include "engine/core/Log.h"

#include <mutex>

namespace zov {

namespace {

// Held for a whole file: the scratch's values carry from block to block, so
// two files read at once (the loading thread and a reload) must not meet.
std::mutex& ParseMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

ParticleSubSystem& ParticleSystem::Scratch()
{
    static ParticleSubSystem scratch;
    return scratch;
}

Result ParticleSystem::LoadFromMemory(const void* data, uint32_t size)
{
    std::lock_guard<std::mutex> lock(ParseMutex());
    return ScriptResource::LoadFromMemory(data, size);
}

Result ParticleSystem::OnParseBegin()
{
    RegisterKeywordsOnce();
    // A new list, never the old one emptied: live copies share the old one
    // and their particle arrays are sized by it.
    mSystems.reset(new SubSystemList);
    std::vector<Particle>().swap(mParticles);
    mMaxParticles = 0;
    mFlags = 0;
    mUpdatePeriod = kDefaultUpdatePeriod;
    mUpdateTimer = 0;
    return ZOV_OK;
}

Result ParticleSystem::OnParseEnd()
{
    if ((mFlags & kFlagHiPrecisionUpdate) && mUpdatePeriod <= 0) {
        LogWarning("Particle system \"%s\": update_period %d cannot be caught up in steps; "
                   "hi_precision_update is ignored",
                   mFileName.c_str(), mUpdatePeriod);
        mFlags &= ~static_cast<uint32_t>(kFlagHiPrecisionUpdate);
    }
    // A file without a usable block still gets tables of its own (none).
    BakeEnvelopes();
    return ZOV_OK;
}

long ParticleSystem::ParseFlag(uint32_t flag, unsigned int& pos, const std::string& text)
{
    int32_t value = 0;
    const long r = StringToInt(value, pos, text);
    if (value != 0)
        mFlags |= flag;
    else
        mFlags &= ~flag;
    return r;
}

long ParticleSystem::ParseSubSystem(unsigned int& pos, const std::string& text)
{
    ParticleSubSystem& scratch = Scratch();
    const Result r = scratch.ParseAt(pos, text);
    if (Succeeded(r) && scratch.max_particles > 0) {
        ParticleSubSystem subSystem(scratch);
        if (CheckSubSystem(subSystem))
            AddSubSystem(subSystem);
    }
    // Every block begins without a shader: the scratch need not keep one alive.
    scratch.shader.reset();
    return r;
}

bool ParticleSystem::CheckSubSystem(ParticleSubSystem& s) const
{
    const char* file = mFileName.c_str();
    if (s.max_particles > kMaxSubSystemParticles) {
        LogWarning("Particle system \"%s\": max_particles %u is more than %u; %u is used", file, s.max_particles,
                   kMaxSubSystemParticles, kMaxSubSystemParticles);
        s.max_particles = kMaxSubSystemParticles;
    }
    if (mMaxParticles + static_cast<int32_t>(s.max_particles) > kMaxSystemParticles) {
        LogWarning("Particle system \"%s\": max_particles %u would give the system more than %d particles; "
                   "the subsystem is skipped",
                   file, s.max_particles, kMaxSystemParticles);
        return false;
    }
    // A particle needs a life of at least one tick: its age is divided by it.
    if (s.lifetime == 0) {
        LogWarning("Particle system \"%s\": lifetime 0 gives particles no life; 1 is used", file);
        s.lifetime = 1;
    }
    if (s.life_variation >= s.lifetime) {
        LogWarning("Particle system \"%s\": life_variation %u reaches lifetime %u and could give a particle no "
                   "life; %u is used",
                   file, s.life_variation, s.lifetime, s.lifetime - 1);
        s.life_variation = s.lifetime - 1;
    }
    return true;
}

} // namespace zov
