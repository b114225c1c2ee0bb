/*
 * An FX_Bolt built from the kEraseColor style; only the strand shader is loaded here, and the glow
 * and tip shaders stay as FX_Bolt leaves them.
 */
#include "game/effects/FX_EraseColorTrail.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/Shader.h"

BOOST_CLASS_EXPORT_IMPLEMENT(FX_EraseColorTrail)

namespace {

const FX_Bolt::Style kEraseColor = {4.0f,
                                    {5.0f, 3.0f, 1.0f},
                                    {{730.0f, 520.0f}, {600.0f, 300.0f}, {300.0f, 200.0f}},
                                    {0xBFEE682D, 0x9FEE682D, 0x7FEE682D},
                                    0.0f,
                                    false,
                                    6000};

} // namespace

FX_EraseColorTrail::FX_EraseColorTrail() : FX_Bolt(kEraseColor)
{
    mStrandShader = zov::g_shaderCache.Get("textures\\sfx\\gradient_trail_add.shader");
}
