// The vocabulary of the effect format: the states a pass may set, the kind
// of value each takes, and the names of those values. Not for engine code.
#pragma once

#include "platform/d3d8/D3D8.h"

#include <string>

namespace plat {
namespace d3dx {
namespace effect {

enum class Kind {
    // clang-format off
    Bool, ZBuffer, Fill, Shade, Blend, Cull, Cmp, StencilOp, Fog, MaterialSource, BlendOp, Dword, Color, Float,
    TextureOp, TextureArg, Filter, Address, TransformFlags, TexCoordIndex, Fvf, ColorWrite, Wrap
    // clang-format on
};

// What a pass's state assignment writes to.
enum class Target { Render, Stage, Texture, VertexShader };

struct StateDef {
    const char* name;
    Target target;
    DWORD state;
    Kind kind;
};

std::string Upper(const std::string& s);
// The state of a name in any case; null for an unknown one.
const StateDef* FindState(const std::string& name);
// The value of a name (in any case) that a kind of state takes.
bool FindValueName(Kind kind, const std::string& name, DWORD& value);
// A float as the DWORD a state holds.
DWORD FloatBits(float f);

} // namespace effect
} // namespace d3dx
} // namespace plat
