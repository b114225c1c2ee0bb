#pragma once

#include "engine/core/ARGB.h"
#include "engine/core/Vec3.h"

#include <cstdint>

namespace zov {

// One slot of a particle system's array. The field names are those the
// saved games use.
struct Particle {
    Vec3 position;     // in the system's local space
    Vec3 velocity;     // units per second
    float size = 0.0f; // start_size times the size envelope
    float acceleration = 0.0f;
    int32_t angle = 0; // 1/65536 turn
    int32_t spin = 0;  // 1/65536 turn per second
    float motionrand = 0.0f;
    ARGB color;
    int32_t spawn_count = 0; // births since the last reset
    float start_size = 0.0f;
    uint32_t lifetime = 0; // ticks; 0 until the first birth
    int32_t localtime = 0; // ticks since birth; negative while waiting for the first

    // Alive while 0 <= localtime < lifetime; the unsigned view folds both tests into one.
    bool IsAlive() const { return static_cast<uint32_t>(localtime) < lifetime; }
};

} // namespace zov
