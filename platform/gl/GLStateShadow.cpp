/*
 * Resets the shadow to unknown and maps each Cap to the GL capability it stands for.
 */
#include "platform/gl/GLStateShadow.h"

#include <cassert>

namespace plat {
namespace gl {

namespace {
// Indexed by Cap, so the order must follow the enum.
const GLenum kCapEnums[StateShadow::kCapCount] = {GL_DEPTH_TEST,   GL_BLEND,  GL_ALPHA_TEST, GL_CULL_FACE,
                                                  GL_STENCIL_TEST, GL_FOG,    GL_LIGHTING,   GL_COLOR_MATERIAL,
                                                  GL_NORMALIZE,    GL_DITHER, GL_COLOR_SUM};
} // namespace

void StateShadow::Invalidate()
{
    // All bits set differs from any value Differs compares; the bool flags are then cleared,
    // because only false and true are valid bools.
    std::memset(static_cast<void*>(this), 0xFF, sizeof(*this));
    for (int i = 0; i < 8; ++i) {
        stageValid[i] = false;
        decidedValid[i] = false;
        textureMatrixValid[i] = false;
    }
}

GLenum StateShadow::CapEnum(Cap cap)
{
    assert(cap >= 0 && cap < kCapCount);
    return kCapEnums[cap];
}

} // namespace gl
} // namespace plat
