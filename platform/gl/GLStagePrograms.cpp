/*
 * Decides when a simple GLSL program can stand in for fixed-function drawing, and builds those
 * programs. A process-wide atomic flag switches the feature. ProgramFor maps a device's
 * first-stage setup to a program kind, reusing PlainMode so a program is chosen only where the
 * plain environment mode already matches the stage. StagePrograms builds each kind's program
 * lazily on first Get and caches it. A kind that fails is remembered, so it is not rebuilt and
 * falls back to fixed function from then on.
 */
#include "platform/gl/GLStagePrograms.h"

#include "platform/d3d8/D3D8.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <string>

namespace plat {
namespace {

std::atomic<bool> gStagePrograms{true};

} // namespace

void SetStagePrograms(bool on)
{
    // Relaxed ordering is enough because the flag is read on its own and orders no other data.
    gStagePrograms.store(on, std::memory_order_relaxed);
}

bool StageProgramsOn()
{
    return gStagePrograms.load(std::memory_order_relaxed);
}

namespace gl {

StageProgram ProgramFor(const ProgramInputs& in)
{
    // Lighting, fog and colour sum are not reproduced by these programs, so any of them keeps the
    // fixed path.
    if (in.lighting || in.fog || in.colorSum)
        return StageProgram::kFixed;
    if (!in.stage0)
        return StageProgram::kDiffuse;
    // A fourth coordinate divides the others on the fixed path.
    if (in.stage1 || in.textureTransform || in.texSize > 3)
        return StageProgram::kFixed;
    switch (PlainMode(in.key, 0, in.base)) {
    case GL_MODULATE: return StageProgram::kModulate;
    case GL_REPLACE:
        // The plain replace keeps the fragment's alpha where the texture has none.
        return in.base == Base::kRgba || in.base == Base::kLuminanceAlpha ? StageProgram::kTexture
                                                                         : StageProgram::kTextureDiffuseAlpha;
    default: return StageProgram::kFixed;
    }
}

namespace {

// Built-in colours, so that flat shading still applies; positions through
// ftransform, so that they match the fixed-function path's exactly.
const char* const kVertexTextured = "#version 110\n"
                                    "varying vec2 texCoord;\n"
                                    "void main()\n"
                                    "{\n"
                                    "    gl_Position = ftransform();\n"
                                    "    gl_FrontColor = gl_Color;\n"
                                    "    texCoord = gl_MultiTexCoord0.xy;\n"
                                    "}\n";
const char* const kVertexPlain = "#version 110\n"
                                 "void main()\n"
                                 "{\n"
                                 "    gl_Position = ftransform();\n"
                                 "    gl_FrontColor = gl_Color;\n"
                                 "}\n";

// Returns nullptr for the fixed kind; Build never sees that kind, because Get returns first.
const char* FragmentResult(StageProgram kind)
{
    switch (kind) {
    case StageProgram::kDiffuse: return "gl_Color";
    case StageProgram::kModulate: return "texture2D(stageTexture, texCoord) * gl_Color";
    case StageProgram::kTexture: return "texture2D(stageTexture, texCoord)";
    case StageProgram::kTextureDiffuseAlpha: return "vec4(texture2D(stageTexture, texCoord).rgb, gl_Color.a)";
    default: return nullptr;
    }
}

const char* KindName(StageProgram kind)
{
    switch (kind) {
    case StageProgram::kDiffuse: return "diffuse";
    case StageProgram::kModulate: return "modulate";
    case StageProgram::kTexture: return "texture";
    case StageProgram::kTextureDiffuseAlpha: return "texture with diffuse alpha";
    default: return "fixed";
    }
}

} // namespace

GLuint StagePrograms::Get(StageProgram kind)
{
    const int i = static_cast<int>(kind);
    assert(i >= 0 && i < static_cast<int>(StageProgram::kCount));
    // Failed kinds return 0 straight away, so a broken program is tried only once and reported
    // only once.
    if (kind == StageProgram::kFixed || mFailed[i] || !gl.programs)
        return 0;
    if (!mPrograms[i]) {
        mPrograms[i] = Build(kind);
        if (!mPrograms[i]) {
            std::fprintf(stderr, "The %s stage program could not be made; that setup draws through fixed function.\n",
                         KindName(kind));
            mFailed[i] = true;
        }
    }
    return mPrograms[i];
}

void StagePrograms::Release()
{
    // Release empties the cache but keeps the failure marks, so kinds that failed stay on the
    // fixed path.
    for (GLuint& p : mPrograms) {
        if (p)
            gl.DeleteProgram(p);
        p = 0;
    }
}

GLuint StagePrograms::Compile(GLenum type, const char* source)
{
    const GLuint shader = gl.CreateShader(type);
    if (!shader)
        return 0;
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint StagePrograms::Build(StageProgram kind)
{
    const bool textured = kind != StageProgram::kDiffuse;
    const std::string fragment = std::string("#version 110\n") +
                                 (textured ? "uniform sampler2D stageTexture;\nvarying vec2 texCoord;\n" : "") +
                                 "void main()\n{\n    gl_FragColor = " + FragmentResult(kind) + ";\n}\n";
    const GLuint vs = Compile(GL_VERTEX_SHADER, textured ? kVertexTextured : kVertexPlain);
    // The fragment shader is compiled only if the vertex shader compiled.
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment.c_str()) : 0;
    GLuint program = vs && fs ? gl.CreateProgram() : 0;
    if (program) {
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        gl.LinkProgram(program);
        GLint ok = GL_FALSE;
        gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[512] = "";
            // The buffer is initialised to an empty string, so the message stays valid even if no
            // log is written.
            gl.GetProgramInfoLog(program, sizeof(log), nullptr, log);
            std::fprintf(stderr, "Linking a stage program failed: %s\n", log);
            gl.DeleteProgram(program);
            program = 0;
        }
    }
    // Attached shaders live on with the program.
    if (vs)
        gl.DeleteShader(vs);
    if (fs)
        gl.DeleteShader(fs);
    if (program && textured) {
        // The sampler reads the first unit; the caller's program binding is restored by the shadow.
        gl.UseProgram(program);
        // Samplers default to unit 0 in GL; setting it explicitly ties the program to the first
        // stage's texture.
        gl.Uniform1i(gl.GetUniformLocation(program, "stageTexture"), 0);
    }
    return program;
}

} // namespace gl
} // namespace plat
