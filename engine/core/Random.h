#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace zov {

// Random helpers on the program's one random source (15-bit, RAND_MAX 32767),
// so that a seeded run repeats exactly.

// rand() / 32767: both 0 and 1 can come out.
float RandomUnit();
// (r1 - 16383.5, r2 - 16383.5) with r1 drawn first: a random direction, not normalized.
Vec2 RandomVec2();
// The same with three draws, x, y, z in that order.
Vec3 RandomVec3();

} // namespace zov
