/*
 * Copies a cached particle system into an effect's own system, so each file is parsed only once.
 */
#include "game/effects/EffectParticles.h"

#include <boost/shared_ptr.hpp>

namespace effect_particles {

zov::Result Load(zov::ParticleSystem& ps, const std::string& file)
{
    const boost::shared_ptr<zov::ParticleSystem> cached = zov::g_particleSystemCache.Get(file);
    if (!cached)
        return zov::ZOV_E_INVALID;
    ps.CopyFrom(*cached);
    return zov::ZOV_OK;
}

} // namespace effect_particles
