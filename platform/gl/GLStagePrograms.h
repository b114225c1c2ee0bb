// The common texture-stage setups as small generated shader programs, linked
// on first use and kept by kind: Mesa's software rasteriser runs them cheaper
// than the fixed-function environment it builds for the same setup. Every
// other setup (lighting, fog, a second stage, texture transforms, the
// combiner) stays on the fixed-function path, and so does everything when
// the context has no shading language.
#pragma once

#include "platform/gl/GLApi.h"
#include "platform/gl/GLStageCombiner.h"

namespace plat {
namespace gl {

enum class StageProgram {
    kFixed,               // no program: fixed function
    kDiffuse,             // no texture stage: the diffuse colour
    kModulate,            // texture times diffuse
    kTexture,             // the texel
    kTextureDiffuseAlpha, // the texel's colour, the diffuse alpha (a texture without alpha)
    kCount
};

// The states besides the first stage's texture environment that a program
// would have to reproduce.
struct ProgramInputs {
    bool stage0 = false, stage1 = false; // the stages are enabled
    StageKey key{};                      // the first stage's operations
    Base base = Base::kRgba;             // what the first stage's texture gives
    bool textureTransform = false;       // the first stage's coordinates are transformed
    int texSize = 0;                     // components of the first stage's coordinates (0: none)
    bool lighting = false, fog = false, colorSum = false;
};

// The program computing exactly what the fixed-function path would, or kFixed.
[[nodiscard]] StageProgram ProgramFor(const ProgramInputs& in);

class StagePrograms {
public:
    explicit StagePrograms(const Api& api) : gl(api) {}
    StagePrograms(const StagePrograms&) = delete;
    StagePrograms& operator=(const StagePrograms&) = delete;

    // The program of kind, linked on first use; 0 for kFixed and when it
    // cannot be made (reported once).
    [[nodiscard]] GLuint Get(StageProgram kind);
    // Deletes the programs; the context must be current.
    void Release();

private:
    [[nodiscard]] GLuint Build(StageProgram kind);
    [[nodiscard]] GLuint Compile(GLenum type, const char* source);

    const Api& gl;
    GLuint mPrograms[static_cast<int>(StageProgram::kCount)] = {};
    bool mFailed[static_cast<int>(StageProgram::kCount)] = {};
};

} // namespace gl
} // namespace plat
