// Four floats worked on at once: the mixer's inner loops are written with
// them, so they use the vector unit without relying on the optimiser.
#pragma once

#include <cstring>

namespace plat {
namespace audio {

typedef float Float4 __attribute__((vector_size(16)));

inline Float4 Load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof v);
}

inline Float4 Splat4(float v)
{
    return Float4{v, v, v, v};
}

inline float Sum4(Float4 v)
{
    return (v[0] + v[1]) + (v[2] + v[3]);
}

} // namespace audio
} // namespace plat
