/*
 * Builds and tears down the render targets: a front framebuffer with its own colour renderbuffer,
 * and a back target. On the direct path the back target is the window's framebuffer 0. Otherwise
 * it is a second framebuffer that shares one depth renderbuffer with the front. CreateTargets must
 * precede drawing; DestroyTargets undoes it. BackendClear maps Direct3D clears to scissored GL
 * clears. It defers depth and stencil clears while no depth buffer exists yet, and it skips depth
 * clears that would rewrite the value already known to be there.
 */
#include "platform/gl/GLDevice.h"

#include "platform/gl/GLEnums.h"

#include <algorithm>

namespace plat {
namespace gl {

namespace {

GLenum DepthAttachment(GLenum internalFormat)
{
    // D24S8 maps to GL_DEPTH24_STENCIL8, which must attach at the combined point so that the
    // stencil bits are reachable.
    return internalFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

bool Complete(const Api& gl)
{
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

bool Device::CreateTargets()
{
    // A GL surface has to exist before any framebuffer object can be created.
    if (!EnsureSurface())
        return false;
    const GLsizei w = static_cast<GLsizei>(mParams.BackBufferWidth);
    const GLsizei h = static_cast<GLsizei>(mParams.BackBufferHeight);
    // Only A8R8G8B8 keeps an alpha channel; every other back-buffer format gets RGB8.
    const GLenum color = mParams.BackBufferFormat == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
    mHasDepth = mParams.EnableAutoDepthStencil != 0;
    // The front target: the presented frame on the fallback, copies of it
    // on the direct path.
    gl.GenFramebuffers(1, &mFrontFbo);
    gl.GenRenderbuffers(1, &mFrontColor);
    gl.BindRenderbuffer(GL_RENDERBUFFER, mFrontColor);
    gl.RenderbufferStorage(GL_RENDERBUFFER, color, w, h);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mFrontColor);
    // The front framebuffer has to be complete before the back target is made, because on the
    // non-direct path MakeBack attaches the shared depth buffer to it.
    if (!Complete(gl) || !MakeBack(DirectPossible()))
        return false;
    // A new front buffer starts black rather than with whatever memory held.
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    ClearNewBack();
    mFront = Front::kTarget;
    // The clears above changed the scissor, colour-mask and depth-mask state directly, so the
    // shadow is invalidated and the next apply reissues everything.
    mShadow.Invalidate();
    CountTargets();
    // Any GL error raised during setup makes creation report failure.
    return gl.GetError() == GL_NO_ERROR;
}

void Device::CountTargets()
{
    // Four bytes a pixel each, colour or depth.
    const size_t pixels = static_cast<size_t>(mParams.BackBufferWidth) * mParams.BackBufferHeight;
    const size_t buffers = (mFrontColor ? 1 : 0) + (mBackColor ? 1 : 0) + (mDepth ? 1 : 0);
    d3d::Counters().targetBytes = buffers * pixels * 4;
}

bool Device::MakeBack(bool direct)
{
    mDirect = direct;
    // A depth buffer is made on demand only on the direct path, when the device asked for depth
    // but the window's format has neither depth nor stencil bits.
    mDepthOnDemand = direct && mHasDepth && mWindowFormat.depth == 0 && mWindowFormat.stencil == 0;
    if (direct) {
        // On the direct path, rendering goes to the window's framebuffer 0, and no back colour or
        // depth renderbuffer is created.
        mBackFbo = 0;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    const GLsizei w = static_cast<GLsizei>(mParams.BackBufferWidth);
    const GLsizei h = static_cast<GLsizei>(mParams.BackBufferHeight);
    const GLenum color = mParams.BackBufferFormat == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
    gl.GenFramebuffers(1, &mBackFbo);
    gl.GenRenderbuffers(1, &mBackColor);
    gl.BindRenderbuffer(GL_RENDERBUFFER, mBackColor);
    gl.RenderbufferStorage(GL_RENDERBUFFER, color, w, h);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mBackColor);
    bool ok = true;
    // The depth buffer is attached to both framebuffers. ok records whether the front is still
    // complete with it, and the back is checked on return.
    if (mHasDepth) {
        const GLenum depth = DepthInternalFormat(mParams.AutoDepthStencilFormat);
        gl.GenRenderbuffers(1, &mDepth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, mDepth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, depth, w, h);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(depth), GL_RENDERBUFFER, mDepth);
        // The targets trade places at present: both carry the depth buffer.
        gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(depth), GL_RENDERBUFFER, mDepth);
        ok = Complete(gl);
        gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    return ok && Complete(gl);
}

// Clears the new back target to black and depth 1. It then sets the shadow masks to the all-on
// values this clear left in GL, so later applies compare against the truth.
void Device::ClearNewBack()
{
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 0);
    gl.ClearDepth(1.0);
    gl.Clear(GL_COLOR_BUFFER_BIT | (mHasDepth ? GL_DEPTH_BUFFER_BIT : 0));
    mShadow.colorMask = 0xF;
    mShadow.depthMask = 1;
    // Depth counts as known only if there is a depth buffer to hold it.
    mDepthKnown = mHasDepth;
    mDepthValue = 1.0f;
}

void Device::DestroyBack()
{
    // The depth buffer is detached from the front framebuffer first, so it is not left attached
    // there when it is deleted below.
    if (mDepth && mFrontFbo) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                   DepthAttachment(DepthInternalFormat(mParams.AutoDepthStencilFormat)),
                                   GL_RENDERBUFFER, 0);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint rbs[2] = {mBackColor, mDepth};
    if (mBackFbo)
        gl.DeleteFramebuffers(1, &mBackFbo);
    // GL ignores zero names, so this deletion is harmless when no back colour or depth
    // renderbuffer was created.
    gl.DeleteRenderbuffers(2, rbs);
    mBackFbo = mBackColor = mDepth = 0;
    mDirect = false;
}

void Device::DestroyTargets()
{
    ReleaseCrashFrame();
    DestroyBack();
    if (mFrontFbo)
        gl.DeleteFramebuffers(1, &mFrontFbo);
    if (mFrontColor)
        gl.DeleteRenderbuffers(1, &mFrontColor);
    mFrontFbo = mFrontColor = 0;
    // Counted after the names are zeroed, so the counter falls to what remains.
    CountTargets();
}

HRESULT Device::BackendClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                             DWORD stencil)
{
    if (!Usable())
        return D3DERR_INVALIDCALL;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        GLfloat c[4];
        ColorOf(color, c);
        gl.ClearColor(c[0], c[1], c[2], c[3]);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mShadow.colorMask = 0xF;
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // Direct3D clears the viewport, or the given rectangles within it.
    const D3DRECT whole = {static_cast<LONG>(mViewport.X), static_cast<LONG>(mViewport.Y),
                           static_cast<LONG>(mViewport.X + mViewport.Width),
                           static_cast<LONG>(mViewport.Y + mViewport.Height)};
    // A clear with no rectangles whose viewport spans the whole back buffer touches every pixel.
    const bool everything = count == 0 && whole.x1 == 0 && whole.y1 == 0 &&
                            whole.x2 == static_cast<LONG>(mParams.BackBufferWidth) &&
                            whole.y2 == static_cast<LONG>(mParams.BackBufferHeight);
    // While the depth buffer does not exist yet, a whole clear only records its values and is
    // removed from the flags. A partial clear forces the buffer into being, so it can be cleared
    // for real below.
    if (mDepthOnDemand && (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) {
        // A whole clear is what a depth buffer made later starts with; a
        // partial one needs the buffer now.
        if (!everything)
            TakeDepthBuffer();
        else {
            if (flags & D3DCLEAR_ZBUFFER) {
                // The depth is clamped to [0,1], so a clear to 1.5 stores 1.
                mDepthValue = std::min(std::max(z, 0.0f), 1.0f);
                mDepthKnown = true;
            }
            if (flags & D3DCLEAR_STENCIL)
                mStencilValue = stencil;
            flags &= ~static_cast<DWORD>(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
        }
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        // The depth buffer holds the value already when nothing wrote depth
        // since it was cleared to it: clearing it again would change nothing.
        const float value = std::min(std::max(z, 0.0f), 1.0f);
        // After a partial depth clear, only some pixels hold the value, so the depth is marked
        // unknown and the next clear is issued even with the same value.
        if (!mDepthKnown || value != mDepthValue) {
            gl.ClearDepth(value);
            gl.DepthMask(GL_TRUE);
            mShadow.depthMask = 1;
            mask |= GL_DEPTH_BUFFER_BIT;
            mDepthKnown = everything;
            mDepthValue = value;
        }
    }
    if (flags & D3DCLEAR_STENCIL) {
        gl.ClearStencil(static_cast<GLint>(stencil));
        // All stencil bits are made writable so the clear reaches every bit; the shadow is updated
        // to match.
        gl.StencilMask(0xFFFFFFFF);
        mShadow.stencilWriteMask = 0xFFFFFFFF;
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0)
        return D3D_OK;
    gl.Enable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < (count ? count : 1); ++i) {
        D3DRECT r = count ? rects[i] : whole;
        // Every rectangle is clipped to the viewport, and an empty result is skipped.
        r.x1 = std::max(r.x1, whole.x1);
        r.y1 = std::max(r.y1, whole.y1);
        r.x2 = std::min(r.x2, whole.x2);
        r.y2 = std::min(r.y2, whole.y2);
        if (r.x2 <= r.x1 || r.y2 <= r.y1)
            continue;
        // GL counts rows from the bottom. With a 600-row buffer, rows 100 to 200 become a scissor
        // at y 400 with height 100.
        gl.Scissor(r.x1, static_cast<GLint>(mParams.BackBufferHeight) - r.y2, r.x2 - r.x1, r.y2 - r.y1);
        gl.Clear(mask);
    }
    gl.Disable(GL_SCISSOR_TEST);
    return D3D_OK;
}

} // namespace gl
} // namespace plat
