#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

#include "platform/host/Platform.h"

namespace zov {

// Random helpers on the program's one random source (15-bit, RAND_MAX 32767),
// so that a seeded run repeats exactly. Inline: particles draw with them
// thousands of times a frame.

namespace random_detail {
const float kHalfRange = 16383.5f;
}

// rand() / 32767: both 0 and 1 can come out.
inline float RandomUnit()
{
    return static_cast<float>(plat::rand()) / static_cast<float>(plat::RAND_MAX15);
}

// (r1 - 16383.5, r2 - 16383.5) with r1 drawn first: a random direction, not normalized.
// The draws go into named locals: the order of evaluation of constructor
// arguments is unspecified, and seeded runs depend on x being drawn first.
inline Vec2 RandomVec2()
{
    const float x = static_cast<float>(plat::rand()) - random_detail::kHalfRange;
    const float y = static_cast<float>(plat::rand()) - random_detail::kHalfRange;
    return Vec2(x, y);
}

// The same with three draws, x, y, z in that order.
inline Vec3 RandomVec3()
{
    const float x = static_cast<float>(plat::rand()) - random_detail::kHalfRange;
    const float y = static_cast<float>(plat::rand()) - random_detail::kHalfRange;
    const float z = static_cast<float>(plat::rand()) - random_detail::kHalfRange;
    return Vec3(x, y, z);
}

} // namespace zov
