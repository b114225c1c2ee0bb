// Texture-stage operations as GL texture environments: a plain mode where
// one computes the same as the stage, else a combiner.
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/gl/GLApi.h"

#include <cstring>

namespace plat {
namespace gl {

// A combiner argument: where it reads and which part.
struct Source {
    GLenum source, operand;
};

struct Combine {
    GLenum mode;
    Source arg[3];
    GLfloat scale;
};

Source SourceOf(DWORD arg, bool alpha);
// The combiner of one half (colour or alpha) of a stage.
Combine CombineOf(DWORD op, DWORD a1, DWORD a2, DWORD a0, bool alpha);

// The stage states a texture environment depends on.
struct StageKey {
    DWORD colorOp, colorArg1, colorArg2, colorArg0, alphaOp, alphaArg1, alphaArg2, alphaArg0, factor;
    bool operator==(const StageKey& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};

// What a texture's texels give the stages. The plain texture-environment
// modes read missing components differently from the combiner (an alpha
// texture modulates as the fragment colour there, as black in a combiner),
// so a plain mode stands in only where both compute the same.
enum class Base { kRgba, kRgb, kAlpha, kLuminance, kLuminanceAlpha };

Base BaseOf(D3DFORMAT f);

// The plain mode doing exactly what the stage's combiner would, or 0 when
// the stage needs the combiner: the common sprite stage (texture times
// diffuse) runs much cheaper as GL_MODULATE than as a general combiner.
GLenum PlainMode(const StageKey& k, int unit, Base base);

} // namespace gl
} // namespace plat
