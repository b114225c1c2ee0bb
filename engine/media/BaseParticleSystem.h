#pragma once

#include "engine/core/AABB.h"
#include "engine/core/ARGB.h"
#include "engine/core/Mat4.h"
#include "engine/core/Transformable3D.h"

#include <cstdint>

namespace zov {

// What an owner of a particle system works with: the transform that places
// the drawn particles, the emitter that places new ones, and the figures of
// the last simulation step.
//
// The owner may write mStopEmission, mEmitterTransformation (its
// translation row is the emitter position), mScaler and the transform at
// any time, and reads mAliveCount to learn when the effect is over.
class BaseParticleSystem : public Transformable3D {
public:
    BaseParticleSystem();
    ~BaseParticleSystem() override;

    // Queues the live particles, tinted; nothing when the tint's alpha is 0.
    virtual void Render(const ARGB& tint) = 0;
    // Advances the simulation by dt ticks.
    virtual void Update(int32_t dt) = 0;

    int32_t mMaxParticles;       // particle slots, all sub-systems together
    Mat4 mEmitterTransformation; // places new particles (point) and their velocity (direction)
    bool mStopEmission;          // dead particles stay dead
    int32_t mAliveCount;         // after the last step
    float mMaxParticleSize;      // largest live particle after the last step
    float mScaler;               // size factor of 2D sprites and of the box margin
    Primitives::AABB mAABB;      // around the live particles, local space, after the last step
};

} // namespace zov
