#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Script.h"
#include "engine/media/Particle.h"
#include "engine/media/ParticleSubSystemData.h"

namespace zov {

// An emitter's envelopes read at each of the 256 life positions: exactly
// what each envelope's GetValue gives there, so that stepping a particle
// looks its values up instead of searching keys six times.
struct ParticleEnvelopeTable {
    float size[256];
    float velocity[256];
    float acceleration[256];
    float spin[256];
    float motionrand[256];
    ARGB colors[256];
};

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

    // The envelopes as they stand now, position by position.
    void BakeEnvelopes(ParticleEnvelopeTable& table) const;
    // The same two steps with the envelopes read from a table this
    // sub-system baked and has not changed since: the same particles.
    void SpawnParticle(Particle& particle, const Mat4& emitter, const ParticleEnvelopeTable& table) const;
    void UpdateParticle(Particle& particle, uint32_t dt, const ParticleEnvelopeTable& table) const;

private:
    template <class Values>
    void Spawn(Particle& particle, const Mat4& emitter, const Values& values) const;
    template <class Values>
    void Move(Particle& particle, uint32_t dt, const Values& values) const;

    void RegisterKeywords();
    long ParseShader(unsigned int& pos, const std::string& text);
};

} // namespace zov
