#include "platform/gl/GLDevice.h"

#include "platform/gl/GLEnums.h"

namespace plat {
namespace gl {

bool Device::CreateTargets()
{
    const GLsizei w = static_cast<GLsizei>(mParams.BackBufferWidth);
    const GLsizei h = static_cast<GLsizei>(mParams.BackBufferHeight);
    const GLenum color = mParams.BackBufferFormat == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
    gl.GenFramebuffers(1, &mBackFbo);
    gl.GenFramebuffers(1, &mFrontFbo);
    gl.GenRenderbuffers(1, &mBackColor);
    gl.GenRenderbuffers(1, &mFrontColor);
    gl.BindRenderbuffer(GL_RENDERBUFFER, mBackColor);
    gl.RenderbufferStorage(GL_RENDERBUFFER, color, w, h);
    gl.BindRenderbuffer(GL_RENDERBUFFER, mFrontColor);
    gl.RenderbufferStorage(GL_RENDERBUFFER, color, w, h);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mFrontColor);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mBackColor);
    if (mParams.EnableAutoDepthStencil) {
        const GLenum depth = DepthInternalFormat(mParams.AutoDepthStencilFormat);
        gl.GenRenderbuffers(1, &mDepth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, mDepth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, depth, w, h);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                   depth == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                   GL_RENDERBUFFER, mDepth);
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    ok = ok && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (mDepth) {
        // The targets trade places at present: both carry the depth buffer.
        gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                   DepthInternalFormat(mParams.AutoDepthStencilFormat) == GL_DEPTH24_STENCIL8
                                       ? GL_DEPTH_STENCIL_ATTACHMENT
                                       : GL_DEPTH_ATTACHMENT,
                                   GL_RENDERBUFFER, mDepth);
        ok = ok && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    }
    if (!ok)
        return false;
    // A new buffer starts black rather than with whatever memory held.
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 0);
    gl.ClearDepth(1.0);
    gl.Clear(GL_COLOR_BUFFER_BIT | (mDepth ? GL_DEPTH_BUFFER_BIT : 0));
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    mShadow.Invalidate();
    return gl.GetError() == GL_NO_ERROR;
}

void Device::DestroyTargets()
{
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint fbos[2] = {mBackFbo, mFrontFbo};
    GLuint rbs[3] = {mBackColor, mFrontColor, mDepth};
    gl.DeleteFramebuffers(2, fbos);
    gl.DeleteRenderbuffers(3, rbs);
    mBackFbo = mFrontFbo = mBackColor = mFrontColor = mDepth = 0;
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
    if (flags & D3DCLEAR_ZBUFFER) {
        gl.ClearDepth(z);
        gl.DepthMask(GL_TRUE);
        mShadow.depthMask = 1;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        gl.ClearStencil(static_cast<GLint>(stencil));
        gl.StencilMask(0xFFFFFFFF);
        mShadow.stencilWriteMask = 0xFFFFFFFF;
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // Direct3D clears the viewport, or the given rectangles within it.
    const D3DRECT whole = {static_cast<LONG>(mViewport.X), static_cast<LONG>(mViewport.Y),
                           static_cast<LONG>(mViewport.X + mViewport.Width),
                           static_cast<LONG>(mViewport.Y + mViewport.Height)};
    gl.Enable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < (count ? count : 1); ++i) {
        D3DRECT r = count ? rects[i] : whole;
        r.x1 = std::max(r.x1, whole.x1);
        r.y1 = std::max(r.y1, whole.y1);
        r.x2 = std::min(r.x2, whole.x2);
        r.y2 = std::min(r.y2, whole.y2);
        if (r.x2 <= r.x1 || r.y2 <= r.y1)
            continue;
        gl.Scissor(r.x1, static_cast<GLint>(mParams.BackBufferHeight) - r.y2, r.x2 - r.x1, r.y2 - r.y1);
        gl.Clear(mask);
    }
    gl.Disable(GL_SCISSOR_TEST);
    return D3D_OK;
}

} // namespace gl
} // namespace plat
