// The glow the particle picture tests draw their particles with.
#pragma once

#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"

#include <string>

namespace test {

// Writes glow.tga, a soft white disc, and glow.shader, which draws it through
// the built game's additive sprite effect, into folder; the shader's name.
inline std::string WriteGlowShader(const ScratchFolder& folder)
{
    folder.Write("glow.tga", MakeTga(32, 32, SoftDisc(32)));
    folder.Write("glow.shader", "shader { effect " + NamePrefix(ZOV_GAME_DIR_FROM_TESTS) +
                                    "fx\\dx8\\2d_alpha_sprite_add map DiffuseTex " + folder.Prefix() + "glow.tga }");
    return folder.Prefix() + "glow.shader";
}

// Writes burst.ps into folder: a 2D system updated every 100 ms whose first
// sub-system draws with the glow, its settings (up to the sub-system's
// closing brace) following the shader, and more sub-systems after it.
inline void WriteGlowBurst(const ScratchFolder& folder, const std::string& settings,
                           const std::string& more = std::string())
{
    folder.Write("burst.ps", "particle_system { is_2d 1 hi_precision_update 1 update_period 100\n"
                             " subsystem { shader " +
                                 WriteGlowShader(folder) + "\n" + settings + more + "}\n");
}

} // namespace test
