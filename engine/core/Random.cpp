#include "engine/core/Random.h"

#include "platform/host/Platform.h"

namespace zov {

namespace {
const float kHalfRange = 16383.5f;
}

float RandomUnit()
{
    return static_cast<float>(plat::rand()) / static_cast<float>(plat::RAND_MAX15);
}

// The draws go into named locals: the order of evaluation of constructor
// arguments is unspecified, and seeded runs depend on x being drawn first.
Vec2 RandomVec2()
{
    const float x = static_cast<float>(plat::rand()) - kHalfRange;
    const float y = static_cast<float>(plat::rand()) - kHalfRange;
    return Vec2(x, y);
}

Vec3 RandomVec3()
{
    const float x = static_cast<float>(plat::rand()) - kHalfRange;
    const float y = static_cast<float>(plat::rand()) - kHalfRange;
    const float z = static_cast<float>(plat::rand()) - kHalfRange;
    return Vec3(x, y, z);
}

} // namespace zov
