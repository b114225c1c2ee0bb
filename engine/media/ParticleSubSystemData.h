#pragma once

#include "engine/core/ARGB.h"
#include "engine/core/Vec3.h"
#include "engine/media/Envelope.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {

class Shader;

// What one emitter of a particle system is, named by the file keys that set
// it; kept apart from the reader so that copying a sub-system copies these
// and never the reader's handlers.
struct ParticleSubSystemData {
    Vec3 emitter_pos;    // centre of the emission box
    Vec3 accelerate_dir; // unit length once read
    Vec3 velocity_dir;   // unit length once read
    Vec3 volume;         // full widths of the emission box
    uint32_t max_particles = 0;
    int32_t spawn_count = 0; // lives per slot between resets; 0 or less: unlimited
    uint32_t lifetime = 0;   // ticks
    float size = 0.0f;
    float velocity = 0.0f;     // units per second
    float acceleration = 0.0f; // units per second squared
    int16_t emissionrange = 0; // half-angle of the cone, 1/65536 turn
    int32_t spin = 0;          // 1/65536 turn per second
    int32_t particleangle = 0; // 1/65536 turn
    float motionrand = 0.0f;
    bool align_to_motion = false;
    uint32_t life_variation = 0; // ticks
    float size_variation = 0.0f;
    float velocity_variation = 0.0f;
    float accelerate_variation = 0.0f;
    float motionrand_variation = 0.0f;
    float starttime_variation = 0.0f;
    int32_t spin_variation = 0;
    int32_t particleangle_variation = 0;
    Envelope<float> size_envelope;
    Envelope<float> velocity_envelope;
    Envelope<float> acceleration_envelope;
    Envelope<float> spin_envelope;
    Envelope<float> motionrand_envelope;
    Envelope<ARGB> colors_envelope;
    boost::shared_ptr<const Shader> shader;
};

} // namespace zov
