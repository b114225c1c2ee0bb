// The depth buffer of a device drawing into a window that has none: made
// when a draw first needs it (GLDevice.h).
#include "platform/gl/GLDevice.h"

#include <cstdio>

namespace plat {
namespace gl {

bool Device::DrawNeedsDepth() const
{
    const DWORD* rs = mRenderStates;
    // A test that always passes and writes nothing reads no depth; every
    // other one, even one that never passes, needs the buffer's values.
    const bool depth =
        rs[D3DRS_ZENABLE] != D3DZB_FALSE && (rs[D3DRS_ZWRITEENABLE] || rs[D3DRS_ZFUNC] != D3DCMP_ALWAYS);
    const bool stencil = mParams.AutoDepthStencilFormat == D3DFMT_D24S8 && rs[D3DRS_STENCILENABLE];
    return depth || stencil;
}

void Device::TakeDepthBuffer()
{
    // MakeBack settles mDepthOnDemand either way.
    if (!MakeBack(false)) {
        // Drawing goes on into the window, without depth.
        std::fprintf(stderr, "OpenGL depth buffer of %ux%u could not be made; drawing goes on without depth\n",
                     mParams.BackBufferWidth, mParams.BackBufferHeight);
        mHasDepth = false;
        DestroyBack();
        static_cast<void>(MakeBack(true));
        return;
    }
    CopyWindowInto(mBackFbo);
    // The values the clears so far left.
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
    mShadow.depthMask = 1;
    if (!mDepthKnown)
        mDepthValue = 1.0f;
    gl.ClearDepth(mDepthValue);
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    if (mParams.AutoDepthStencilFormat == D3DFMT_D24S8) {
        gl.StencilMask(0xFFFFFFFF);
        mShadow.stencilWriteMask = 0xFFFFFFFF;
        gl.ClearStencil(static_cast<GLint>(mStencilValue));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    gl.Clear(mask);
    mDepthKnown = true;
    CountTargets();
}

} // namespace gl
} // namespace plat
