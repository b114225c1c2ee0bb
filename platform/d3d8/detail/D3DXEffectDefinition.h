// An effect as the parser reads it: its parameters and its techniques,
// each a list of passes of state assignments. Not for engine code.
#pragma once

#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/detail/D3DXEffectStates.h"

#include <string>
#include <vector>

namespace plat {
namespace d3dx {
namespace effect {

enum class ParamType { Texture, Float, Dword, Vector, Matrix };

struct Param {
    std::string name;
    ParamType type;
    float f = 0.0f;
    DWORD d = 0;
    D3DXVECTOR4 v = {0, 0, 0, 0};
    D3DMATRIX m = {};
    IDirect3DBaseTexture8* texture = nullptr;
};

struct Assignment {
    Target target;
    DWORD state;
    DWORD stage;
    bool isFloat;
    int param; // -1: the constant
    DWORD constant;
};

struct PassDef {
    std::string name;
    std::vector<Assignment> states;
};

struct Technique {
    std::string name;
    std::vector<PassDef> passes;
};

} // namespace effect
} // namespace d3dx
} // namespace plat
