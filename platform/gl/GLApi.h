// The OpenGL entry points the GL backend of the drawing device calls, looked
// up through SDL for the current context, so that no GL library is linked
// and the same code runs on GLX and on EGL. Not for engine code.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace plat {
namespace gl {

#define PLAT_GL_FUNCTIONS(X)                                                                                \
    X(GetString) X(GetIntegerv) X(GetFloatv) X(GetError) X(Enable) X(Disable) X(Viewport) X(Scissor)        \
    X(ClearColor) X(ClearDepth) X(ClearStencil) X(Clear) X(ColorMask) X(DepthMask) X(StencilMask)          \
    X(DepthFunc) X(DepthRange) X(AlphaFunc) X(BlendFunc) X(BlendEquation) X(CullFace) X(FrontFace)         \
    X(PolygonMode) X(ShadeModel) X(StencilFunc) X(StencilOp) X(Fogi) X(Fogf) X(Fogfv) X(PointSize)         \
    X(MatrixMode) X(LoadMatrixf) X(MultMatrixf) X(LoadIdentity) X(ActiveTexture) X(ClientActiveTexture)    \
    X(BindTexture) X(GenTextures) X(DeleteTextures) X(TexImage2D) X(CompressedTexImage2D)                  \
    X(TexParameteri) X(TexParameterf) X(TexParameterfv) X(TexEnvi) X(TexEnvf) X(TexEnvfv) X(PixelStorei)   \
    X(EnableClientState) X(DisableClientState) X(VertexPointer) X(ColorPointer) X(SecondaryColorPointer)   \
    X(TexCoordPointer) X(NormalPointer) X(DrawArrays) X(DrawElements) X(GenBuffers) X(BindBuffer)          \
    X(BufferData) X(DeleteBuffers) X(GenFramebuffers) X(BindFramebuffer) X(FramebufferRenderbuffer)        \
    X(GenRenderbuffers) X(BindRenderbuffer) X(RenderbufferStorage) X(DeleteFramebuffers)                   \
    X(DeleteRenderbuffers) X(CheckFramebufferStatus) X(BlitFramebuffer) X(ReadPixels) X(ReadBuffer)        \
    X(DrawBuffer) X(LightModelfv) X(Materialfv) X(ColorMaterial) X(Color4f) X(Finish)

struct Api {
#define PLAT_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    PLAT_GL_FUNCTIONS(PLAT_GL_MEMBER)
#undef PLAT_GL_MEMBER
    // Optional: first-vertex colours for flat shading.
    decltype(&::glProvokingVertex) ProvokingVertex = nullptr;

    // Loads every entry point for the current context; false names the
    // first one missing in missing.
    bool Load(std::string& missing);
};

} // namespace gl
} // namespace plat
