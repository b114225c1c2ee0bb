#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Script.h"
#include "engine/media/Particle.h"
#include "engine/media/ParticleSubSystemData.h"

namespace zov {

// One emitter of a particle system: its settings, read from a "subsystem"
// block of a particle system file, and how it spawns and moves the
// particles of its slots.
//
// A copy copies the settings only and keeps its own keyword handlers, so a
// copy can be parsed too and an assignment never leaves handlers bound to
// another object.
class ParticleSubSystem : public TextScript, public ParticleSubSystemData {
public:
    ParticleSubSystem();
    ParticleSubSystem(const ParticleSubSystem& other);
    ParticleSubSystem& operator=(const ParticleSubSystem& other);

    // Before each block: no shader, unlimited spawns, no alignment; every
    // other setting keeps what the previous block read.
    [[nodiscard]] Result OnParseBegin() override;
    // Normalizes accelerate_dir and velocity_dir (a zero vector stays zero).
    [[nodiscard]] Result OnParseEnd() override;

    // A new life for the slot: draws from the program's rand() in a fixed
    // order, places the particle through the emitter matrix and advances it
    // by the time since its slot fell free.
    void SpawnParticle(Particle& particle, const Mat4& emitter) const;
    // Moves the particle by dt ticks along its envelopes.
    void UpdateParticle(Particle& particle, uint32_t dt) const;

private:
    void RegisterKeywords();
    long ParseShader(unsigned int& pos, const std::string& text);
};

} // namespace zov
