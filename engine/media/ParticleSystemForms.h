// The saved forms of the parts of a particle system that owners may save on
// their own (ParticleSystem's is its member), for the save archives.
#pragma once

#include "engine/media/Particle.h"
#include "engine/media/ParticleSubSystem.h"

namespace zov {

template <class Archive>
void serialize(Archive& ar, Particle& particle, const unsigned int version);
template <class Archive>
void serialize(Archive& ar, ParticleSubSystem& subSystem, const unsigned int version);

} // namespace zov
