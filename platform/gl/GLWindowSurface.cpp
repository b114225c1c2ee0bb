// The surface the device draws into and what its framebuffer holds: whether
// the window's framebuffer can serve as the back buffer.
#include "platform/gl/GLDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {
namespace gl {

namespace {

// The depth bits a window needs to stand in for a depth-stencil format.
GLint DepthBits(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_D16: return 16;
    case D3DFMT_D24X8:
    case D3DFMT_D24S8: return 24;
    case D3DFMT_D32: return 32;
    default: return -1;
    }
}

} // namespace

bool Device::EnsureSurface()
{
    SDL_GL_GetDrawableSize(mWindow, &mWindowWidth, &mWindowHeight);
    if (!mOwnSurface)
        return true;
    int w = 0, h = 0;
    if (mSurface)
        SDL_GetWindowSize(mSurface, &w, &h);
    if (mSurface && w == mWindowWidth && h == mWindowHeight)
        return true;
    SDL_Window* surface =
        sdl::CreateGLWindow("", std::max(mWindowWidth, 1), std::max(mWindowHeight, 1), SDL_WINDOW_HIDDEN);
    if (!surface || SDL_GL_MakeCurrent(surface, mContext) != 0) {
        std::fprintf(stderr, "OpenGL surface of %dx%d could not be made: %s\n", mWindowWidth, mWindowHeight,
                     SDL_GetError());
        if (surface)
            SDL_DestroyWindow(surface);
        if (mSurface)
            static_cast<void>(MakeCurrent());
        return false;
    }
    // The context is current on the new surface: the old one can go.
    if (mSurface)
        SDL_DestroyWindow(mSurface);
    mSurface = surface;
    ReadWindowFormat();
    return true;
}

void Device::ReadWindowFormat()
{
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    WindowFormat& f = mWindowFormat;
    gl.GetIntegerv(GL_RED_BITS, &f.red);
    gl.GetIntegerv(GL_GREEN_BITS, &f.green);
    gl.GetIntegerv(GL_BLUE_BITS, &f.blue);
    gl.GetIntegerv(GL_ALPHA_BITS, &f.alpha);
    gl.GetIntegerv(GL_DEPTH_BITS, &f.depth);
    gl.GetIntegerv(GL_STENCIL_BITS, &f.stencil);
    GLint doubleBuffered = 1;
    gl.GetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    f.doubleBuffered = doubleBuffered != 0;
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
}

bool Device::DirectPossible()
{
    if (mParams.SwapEffect == D3DSWAPEFFECT_COPY)
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(mSurface, &w, &h);
    if (w != static_cast<int>(mParams.BackBufferWidth) || h != static_cast<int>(mParams.BackBufferHeight))
        return false;
    // The window must hold exactly what the framebuffer object would, or
    // the pictures would differ: 8-bit colour, alpha only for A8R8G8B8.
    const WindowFormat& f = mWindowFormat;
    const GLint alpha = mParams.BackBufferFormat == D3DFMT_A8R8G8B8 ? 8 : 0;
    if (f.red != 8 || f.green != 8 || f.blue != 8 || f.alpha != alpha)
        return false;
    if (!mParams.EnableAutoDepthStencil)
        return true;
    // Without depth and stencil of its own, the window gets them on demand.
    if (f.depth == 0 && f.stencil == 0)
        return true;
    const D3DFORMAT depth = mParams.AutoDepthStencilFormat;
    return f.depth == DepthBits(depth) && (depth != D3DFMT_D24S8 || f.stencil == 8);
}

} // namespace gl
} // namespace plat
