// What the OpenGL implementation offers, learnt once from a context on a
// hidden window, and the context every device asks for.
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/gl/GLApi.h"

#include <string>

namespace plat {
namespace gl {

struct Limits {
    bool ok = false;
    std::string error;
    std::string vendor, renderer, version;
    int maxTextureSize = 0;
    int textureUnits = 0;
    float maxAnisotropy = 1.0f;
    bool s3tc = false;
    bool mirrorClamp = false;
    bool depth[4] = {}; // by DepthIndex
};

// The limits, probed on the first call; Limits::error says why GL is unusable.
const Limits& Probe();

void SetContextAttributes();

// The depth-stencil formats served, as GL internal formats; 0 for others.
GLenum DepthInternalFormat(D3DFORMAT f);
// The format's place in Limits::depth; -1 for other formats.
int DepthIndex(D3DFORMAT f);
// Whether a back buffer can carry the depth-stencil format.
bool DepthUsable(const Limits& limits, D3DFORMAT f);

} // namespace gl
} // namespace plat
