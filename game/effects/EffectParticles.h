#pragma once

#include "engine/core/Result.h"
#include "engine/core/Vec3.h"
#include "engine/media/ParticleSystem.h"

#include <string>

// The particle systems the effects own: each effect plays its own copy of
// the cached system, so the file is parsed once and the particles are its own.
namespace effect_particles {

// Fills ps from the cached system of the file; ZOV_E_INVALID, ps untouched
// (so it never has a live particle), when the file cannot be loaded.
zov::Result Load(zov::ParticleSystem& ps, const std::string& file);

// Where new particles spawn; live ones keep their course.
inline void SetEmitter(zov::ParticleSystem& ps, const zov::Vec3& position)
{
    ps.mEmitterTransformation.m[3][0] = position.x;
    ps.mEmitterTransformation.m[3][1] = position.y;
    ps.mEmitterTransformation.m[3][2] = position.z;
}

inline zov::Vec3 GetEmitter(const zov::ParticleSystem& ps)
{
    return zov::Vec3(ps.mEmitterTransformation.m[3][0], ps.mEmitterTransformation.m[3][1],
                     ps.mEmitterTransformation.m[3][2]);
}

} // namespace effect_particles
