/*
 * An FX_Bolt built from the kElectro style, with strand, glow and tip shaders fetched from the
 * shader cache.
 */
#include "game/effects/FX_Electro.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/Shader.h"

BOOST_CLASS_EXPORT_IMPLEMENT(FX_Electro)

namespace {

const FX_Bolt::Style kElectro = {1.0f,
                                 {10.0f, 7.0f, 4.0f},
                                 {{1430.0f, 1320.0f}, {600.0f, 300.0f}, {800.0f, 520.0f}},
                                 {0xFF4594DD, 0x9F4594DD, 0x7F4594DD},
                                 2.0f,
                                 true,
                                 10000};

} // namespace

FX_Electro::FX_Electro() : FX_Bolt(kElectro)
{
    // These are assigned after FX_Bolt's constructor has run, so they replace whatever shaders it
    // set.
    mStrandShader = zov::g_shaderCache.Get("textures\\sfx\\gradient_trail_add.shader");
    mGlowShader = zov::g_shaderCache.Get("textures\\sfx\\basic_blur_add.shader");
    mTipShader = zov::g_shaderCache.Get("textures\\sfx\\spikes_add.shader");
}
