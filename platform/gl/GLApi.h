// The OpenGL entry points the GL backend of the drawing device calls, looked
// up through SDL for the current context, so that no GL library is linked
// and the same code runs on GLX and on EGL. Not for engine code.
//
// In a debug build (NDEBUG not defined) every entry point asks GL for an
// error after the call and reports the call with its file and line; the
// error stays pending for the backend's own GetError. A release build calls
// the plain function pointers.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <type_traits>

namespace plat {
namespace gl {

#define PLAT_GL_FUNCTIONS(X)                                                                                      \
    X(GetString)                                                                                                  \
    X(GetIntegerv) X(GetFloatv) X(Enable) X(Disable) X(Viewport) X(Scissor) X(ClearColor) X(ClearDepth)           \
        X(ClearStencil) X(Clear) X(ColorMask) X(DepthMask) X(StencilMask) X(DepthFunc) X(DepthRange) X(AlphaFunc) \
            X(BlendFunc) X(BlendEquation) X(CullFace) X(FrontFace) X(PolygonMode) X(ShadeModel) X(StencilFunc)    \
                X(StencilOp) X(Fogi) X(Fogf) X(Fogfv) X(PointSize) X(MatrixMode) X(LoadMatrixf) X(MultMatrixf)    \
                    X(LoadIdentity) X(ActiveTexture) X(ClientActiveTexture) X(BindTexture) X(GenTextures)         \
                        X(DeleteTextures) X(TexImage2D) X(CompressedTexImage2D) X(TexParameteri) X(TexParameterf) \
                            X(TexParameterfv) X(TexEnvi) X(TexEnvf) X(TexEnvfv) X(PixelStorei)                    \
                                X(EnableClientState) X(DisableClientState) X(VertexPointer) X(ColorPointer)       \
                                    X(SecondaryColorPointer) X(TexCoordPointer) X(NormalPointer) X(DrawArrays)    \
                                        X(DrawElements) X(DrawRangeElements) X(GenBuffers) X(BindBuffer)          \
                                            X(BufferData) X(DeleteBuffers) X(GenFramebuffers) X(BindFramebuffer)  \
                                                X(FramebufferRenderbuffer) X(GenRenderbuffers)                    \
                                                    X(BindRenderbuffer) X(RenderbufferStorage)                    \
                                                        X(DeleteFramebuffers) X(DeleteRenderbuffers)              \
                                                            X(CheckFramebufferStatus) X(BlitFramebuffer)          \
                                                                X(ReadPixels) X(ReadBuffer) X(DrawBuffer)         \
                                                                    X(LightModelfv) X(Materialfv)                 \
                                                                        X(ColorMaterial) X(Color4f) X(Finish)     \
                                                                            X(Flush) X(MapBuffer) X(UnmapBuffer)    \
                                                                                X(GetTexImage)                    \
                                                                                    X(GetCompressedTexImage)

// Optional: the shading-language entry points of generated stage programs.
#define PLAT_GL_PROGRAM_FUNCTIONS(X)                                                                              \
    X(CreateShader) X(ShaderSource) X(CompileShader) X(GetShaderiv) X(DeleteShader) X(CreateProgram)              \
        X(AttachShader) X(LinkProgram) X(GetProgramiv) X(GetProgramInfoLog) X(UseProgram) X(DeleteProgram)        \
            X(GetUniformLocation) X(Uniform1i)

typedef decltype(&::glGetError) GetErrorFunction;

#ifdef NDEBUG

template <class Function>
using Entry = Function;
using ErrorEntry = GetErrorFunction;

#else

// Reports an error GL raised in call (at file and line) and keeps it
// pending for the next ErrorEntry call.
void CheckAfter(const char* call, const char* file, int line, GetErrorFunction getError);
// The error kept by CheckAfter, if any, taken.
GLenum TakePendingError();

template <class Function>
class Entry;

// The caller's file and line arrive as defaulted trailing arguments, so a
// call reads as the plain GL call.
template <class R, class... Args>
class Entry<R (*)(Args...)> {
public:
    typedef R (*Function)(Args...);

    Entry() = default;
    Entry(Function function, const char* name, GetErrorFunction getError)
        : mFunction(function), mName(name), mGetError(getError)
    {
    }

    explicit operator bool() const { return mFunction != nullptr; }

    R operator()(Args... args, const char* file = __builtin_FILE(), int line = __builtin_LINE()) const
    {
        if constexpr (std::is_void_v<R>) {
            mFunction(args...);
            CheckAfter(mName, file, line, mGetError);
        } else {
            R result = mFunction(args...);
            CheckAfter(mName, file, line, mGetError);
            return result;
        }
    }

private:
    Function mFunction = nullptr;
    const char* mName = "";
    GetErrorFunction mGetError = nullptr;
};

// glGetError answers first with what a checked call has already taken.
class ErrorEntry {
public:
    ErrorEntry() = default;
    explicit ErrorEntry(GetErrorFunction function) : mFunction(function) {}
    explicit operator bool() const { return mFunction != nullptr; }
    GLenum operator()() const
    {
        const GLenum pending = TakePendingError();
        return pending != GL_NO_ERROR ? pending : mFunction();
    }

private:
    GetErrorFunction mFunction = nullptr;
};

#endif

struct Api {
#define PLAT_GL_MEMBER(name) Entry<decltype(&::gl##name)> name{};
    PLAT_GL_FUNCTIONS(PLAT_GL_MEMBER)
#undef PLAT_GL_MEMBER
    ErrorEntry GetError{};
    // Optional: first-vertex colours for flat shading.
    Entry<decltype(&::glProvokingVertex)> ProvokingVertex{};
#define PLAT_GL_MEMBER(name) Entry<decltype(&::gl##name)> name{};
    PLAT_GL_PROGRAM_FUNCTIONS(PLAT_GL_MEMBER)
#undef PLAT_GL_MEMBER
    // Every entry point of PLAT_GL_PROGRAM_FUNCTIONS is there.
    bool programs = false;

    // Loads every entry point for the current context; false names the
    // first one missing in missing.
    bool Load(std::string& missing);
};

} // namespace gl
} // namespace plat
