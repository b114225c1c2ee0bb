#include "platform/gl/GLDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {
namespace gl {

HRESULT Device::BackendReset(const D3DPRESENT_PARAMETERS& params)
{
    if (!Usable())
        return D3DERR_INVALIDCALL;
    if (params.EnableAutoDepthStencil && !DepthUsable(mLimits, params.AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    if (!ApplyDisplayMode(params))
        return D3DERR_NOTAVAILABLE;
    DestroyTargets();
    D3DPRESENT_PARAMETERS old = mParams;
    mParams = params;
    if (!CreateTargets()) {
        DestroyTargets();
        mParams = old;
        // The old size was made before; should it fail now, the next reset
        // tries again.
        static_cast<void>(CreateTargets());
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (mDirect &&
        (mParams.BackBufferWidth != old.BackBufferWidth || mParams.BackBufferHeight != old.BackBufferHeight))
        SettleWindowBuffers();
    CollectGarbage();
    mShadow.Invalidate();
    SetFixedState();
    return D3D_OK;
}

void Device::SettleWindowBuffers()
{
    // The window's own buffers keep their old size until a swap: the next
    // frame, drawn straight into them, would show cut to the window's former
    // size. One swap of the cleared back buffer (a black moment in place of
    // a cut frame) gives them the new size, which the next clear fills.
    SDL_GL_SwapWindow(mSurface);
    ClearNewBack();
}

HRESULT Device::BackendPresent()
{
    if (!Usable())
        return D3DERR_INVALIDCALL;
    KeepCrashFrame();
    if (mDirect)
        PresentDirect();
    else
        PresentThroughTargets();
    CollectGarbage();
    if (!mCallerSettles)
        Settle();
    FollowWindow();
    return D3D_OK;
}

void Device::PresentDirect()
{
    // The frame is copied only while someone reads presented frames, or
    // while the window may not give it back; else it is read, if at all,
    // from the window.
    const bool probe = mWindowFormat.doubleBuffered && mFrontReads == FrontReads::kUnknown;
    const bool capture = mCaptureFrames > 0;
    if (capture)
        --mCaptureFrames;
    if (capture || (mWindowFormat.doubleBuffered && mFrontReads != FrontReads::kWork))
        KeepWindowFrame();
    else
        mFront = Front::kWindow;
    if (!mWindowFormat.doubleBuffered)
        gl.Flush(); // a single-buffered surface has no swap that ends the frame
    SDL_GL_SwapWindow(mSurface);
    if (probe)
        ProbeFrontReads();
    // The buffers beside the colour ones are undefined after a swap; one
    // still to be made keeps its value.
    if (mWindowFormat.doubleBuffered && !mDepthOnDemand)
        mDepthKnown = false;
}

void Device::PresentThroughTargets()
{
    const GLint w = static_cast<GLint>(mParams.BackBufferWidth), h = static_cast<GLint>(mParams.BackBufferHeight);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mBackFbo);
    // A copying swap keeps the back buffer as it is, so the front
    // buffer gets a copy. Otherwise the back buffer's content is
    // undefined after the present and the two targets trade places, as
    // in a flip: the presented frame is the front buffer without a copy.
    const bool copy = mParams.SwapEffect == D3DSWAPEFFECT_COPY;
    if (copy) {
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, mFrontFbo);
        gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(mSurface, &dw, &dh);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, dw == w && dh == h ? GL_NEAREST : GL_LINEAR);
    if (!copy) {
        std::swap(mBackFbo, mFrontFbo);
        std::swap(mBackColor, mFrontColor);
    }
    mFront = Front::kTarget;
    SDL_GL_SwapWindow(mSurface);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
}

void Device::CopyWindowInto(GLuint target)
{
    const GLint w = static_cast<GLint>(mParams.BackBufferWidth), h = static_cast<GLint>(mParams.BackBufferHeight);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
}

void Device::KeepWindowFrame()
{
    CopyWindowInto(mFrontFbo);
    mFront = Front::kTarget;
}

void Device::ProbeFrontReads()
{
    // One pixel in the middle, from the copy and from the window.
    const GLint x = static_cast<GLint>(mParams.BackBufferWidth / 2), y = static_cast<GLint>(mParams.BackBufferHeight / 2);
    uint8_t kept[4] = {}, shown[4] = {};
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFrontFbo);
    gl.ReadPixels(x, y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, kept);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.ReadBuffer(GL_FRONT);
    gl.ReadPixels(x, y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, shown);
    gl.ReadBuffer(GL_BACK);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    // A black frame cannot tell a window that reads back from one that
    // gives black.
    if (kept[0] == 0 && kept[1] == 0 && kept[2] == 0) {
        if (--mFrontProbesLeft <= 0)
            mFrontReads = FrontReads::kFail;
        return;
    }
    mFrontReads = std::memcmp(kept, shown, 3) == 0 ? FrontReads::kWork : FrontReads::kFail;
}

void Device::FollowWindow()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    if (w == mWindowWidth && h == mWindowHeight)
        return;
    // The presented frame must outlive the surface it is in.
    if (mFront == Front::kWindow)
        KeepWindowFrame();
    if (!EnsureSurface())
        return;
    const bool direct = DirectPossible();
    if (direct == mDirect)
        return;
    DestroyBack();
    if (!MakeBack(direct)) {
        std::fprintf(stderr, "OpenGL back buffer of %ux%u could not be made again\n", mParams.BackBufferWidth,
                     mParams.BackBufferHeight);
        DestroyBack();
        static_cast<void>(MakeBack(false));
    }
    ClearNewBack();
}

HRESULT Device::BackendFrontBuffer(d3d::Surface* dest)
{
    if (!Usable())
        return D3DERR_INVALIDCALL;
    const unsigned w = mParams.BackBufferWidth, h = mParams.BackBufferHeight;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    const bool window = mFront == Front::kWindow;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, window ? 0 : mFrontFbo);
    if (window && mWindowFormat.doubleBuffered)
        gl.ReadBuffer(GL_FRONT);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE,
                  pixels.data());
    if (window && mWindowFormat.doubleBuffered)
        gl.ReadBuffer(GL_BACK);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    // Someone reads presented frames: the next presents keep a copy.
    mCaptureFrames = kCaptureFrames;
    // GL rows run from the bottom; the surface's from the top.
    const unsigned rows = std::min(h, dest->Height()), columns = std::min(w, dest->Width());
    for (unsigned y = 0; y < rows; ++y)
        std::memcpy(dest->Bits() + static_cast<size_t>(y) * dest->Pitch(),
                    pixels.data() + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(columns) * 4);
    return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

bool Device::ApplyDisplayMode(const D3DPRESENT_PARAMETERS& params)
{
    const bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!params.Windowed) {
        SDL_DisplayMode mode;
        std::memset(&mode, 0, sizeof(mode));
        mode.format = SDL_PIXELFORMAT_RGB888;
        mode.w = static_cast<int>(params.BackBufferWidth);
        mode.h = static_cast<int>(params.BackBufferHeight);
        mode.refresh_rate = static_cast<int>(params.FullScreen_RefreshRateInHz);
        // Without a window manager nothing moves a full-screen window to the
        // display's corner: it would keep its place and hang off the screen.
        SDL_Rect bounds;
        if (!full && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(mWindow), &bounds) == 0)
            SDL_SetWindowPosition(mWindow, bounds.x, bounds.y);
        if (SDL_SetWindowDisplayMode(mWindow, &mode) != 0 ||
            (!full && SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN) != 0))
            return false;
    } else if (full) {
        if (SDL_SetWindowFullscreen(mWindow, 0) != 0)
            return false;
        // SDL brings back the size from before full screen; the window
        // was meanwhile given the size it is to have now.
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        if (w != mHwnd->width || h != mHwnd->height)
            SDL_SetWindowSize(mWindow, mHwnd->width, mHwnd->height);
    }
    const bool immediate =
        params.Windowed || params.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
    SDL_GL_SetSwapInterval(immediate ? 0 : 1);
    return true;
}

} // namespace gl
} // namespace plat
