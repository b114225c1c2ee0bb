// The GL state the device set last, so that a draw tells GL only what
// changed; every field starts "unknown" (all bits set) after creation, a
// reset, or anything else that leaves GL's state unknown.
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/gl/GLApi.h"
#include "platform/gl/GLStageCombiner.h"

#include <cstring>

namespace plat {
namespace gl {

struct StateShadow {
    // clang-format off
    enum Cap { kDepthTest, kBlend, kAlphaTest, kCull, kStencil, kFog, kLighting, kColorMaterial, kNormalize, kDither,
               kColorSum, kCapCount };
    // clang-format on
    int cap[kCapCount];
    GLenum blendSrc, blendDst, blendEquation, depthFunc, alphaFunc, cullFace, polygonMode, shadeModel;
    GLenum stencilFunc, stencilFail, stencilZFail, stencilPass, colorMaterial;
    GLuint stencilMask, stencilWriteMask, stencilRef;
    GLfloat alphaRef, pointSize;
    int depthMask;
    unsigned colorMask;
    D3DCOLOR ambient;
    DWORD fog[6];
    unsigned transformVersion;
    int transformed;
    D3DVIEWPORT8 viewport;
    int unitEnabled[8];
    GLuint bound[8];
    bool stageValid[8]; // the combiner set up for stage[]
    StageKey stage[8];
    bool decidedValid[8]; // the mode chosen for decided[] on a texture of decidedBase[]
    StageKey decided[8];
    Base decidedBase[8];
    GLint envMode[8];
    GLint activeUnit, clientUnit;
    enum Array { kVertexArray, kColorArray, kSecondaryArray, kNormalArray, kArrayCount };
    int array[kArrayCount];
    int texArray[8];
    bool textureMatrixValid[8];
    GLfloat textureMatrix[8][16];
    GLuint program;

    StateShadow() { Invalidate(); }
    void Invalidate();

    // The GL capability behind a Cap.
    static GLenum CapEnum(Cap cap);
};

// Stores value in slot; true when that changed it (compared bit for bit, so
// that an unknown slot differs from every value).
template <class T>
bool Differs(T& slot, T value)
{
    if (std::memcmp(&slot, &value, sizeof(T)) == 0)
        return false;
    slot = value;
    return true;
}

} // namespace gl
} // namespace plat
