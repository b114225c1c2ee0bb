/*
 * Constructs a particle system with no slots, emission on, nothing alive and a scaler of 1.
 */
#include "engine/media/BaseParticleSystem.h"

namespace zov {

BaseParticleSystem::BaseParticleSystem()
    : mMaxParticles(0), mStopEmission(false), mAliveCount(0), mMaxParticleSize(0.0f), mScaler(1.0f)
{
}

BaseParticleSystem::~BaseParticleSystem()
{
}

} // namespace zov
