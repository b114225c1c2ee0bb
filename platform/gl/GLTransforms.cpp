#include "platform/gl/GLDevice.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace plat {
namespace gl {

namespace {

// Direct3D fills a pixel whose centre lies exactly on a top edge and leaves
// it on a bottom edge; GL (lower-left origin) does the opposite in y. Moving
// everything up by 1/256 pixel, one step of the rasteriser's sub-pixel grid,
// settles such ties the Direct3D way. Left and right edges already agree.
const float kTieShift = 1.0f / 256.0f;

} // namespace

void Device::ApplyTransforms(bool transformed)
{
    // The core refuses empty viewports; the matrices divide by the size.
    assert(mViewport.Width > 0 && mViewport.Height > 0);
    const D3DVIEWPORT8& vp = mViewport;
    const bool viewportChanged = Differs(mShadow.viewport, vp);
    if (viewportChanged) {
        gl.Viewport(static_cast<GLint>(vp.X),
                    static_cast<GLint>(mParams.BackBufferHeight) - static_cast<GLint>(vp.Y + vp.Height),
                    static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
    }
    const bool kindChanged = Differs(mShadow.transformed, transformed ? 1 : 0);
    if (!viewportChanged && !kindChanged && (transformed || mShadow.transformVersion == mTransformVersion))
        return;
    mShadow.transformVersion = mTransformVersion;
    const float w = static_cast<float>(vp.Width), h = static_cast<float>(vp.Height);
    if (transformed) {
        // Screen pixels (x, y) / rhw with y downwards, pixel centres on
        // integers: GL x = x + 0.5 from the viewport's left, y mirrored.
        const GLfloat p[16] = {2.0f / w,
                               0,
                               0,
                               0,
                               0,
                               -2.0f / h,
                               0,
                               0,
                               0,
                               0,
                               2.0f,
                               0,
                               (1.0f - 2.0f * vp.X) / w - 1.0f,
                               1.0f - (1.0f - 2.0f * vp.Y) / h + 2.0f * kTieShift / h,
                               -1.0f,
                               1.0f};
        gl.DepthRange(0.0, 1.0);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(p);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
    } else {
        // Clip space of Direct3D to GL's: half a pixel right and up, depth 0..1 to -1..1.
        const GLfloat adjust[16] = {1,  0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 1.0f / w, (2.0f * kTieShift - 1.0f) / h,
                                    -1, 1};
        gl.DepthRange(vp.MinZ, vp.MaxZ);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(adjust);
        gl.MultMatrixf(&mProjection.m[0][0]);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadMatrixf(&mView.m[0][0]);
        gl.MultMatrixf(&mWorld.m[0][0]);
    }
}

// Direct3D pads a coordinate set of n values with a 1 at position n; GL
// pads with a 1 in the fourth. And GL divides by the fourth output,
// which Direct3D does only when asked to project.
void Device::TextureMatrixFor(int stage, int size, GLfloat out[16])
{
    const DWORD flags = mStageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
    const unsigned count = flags & 0xFF;
    std::memset(out, 0, sizeof(GLfloat) * 16);
    if (count == D3DTTFF_DISABLE) {
        out[0] = out[5] = out[10] = out[15] = 1.0f;
        return;
    }
    const D3DMATRIX& m = mTextureMatrix[stage];
    float g[4][4] = {};
    for (int i = 0; i < size && i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            g[i][j] = m.m[i][j];
    for (int j = 0; j < 4; ++j)
        g[3][j] = m.m[std::min(size, 3)][j];
    if (size == 4)
        for (int j = 0; j < 4; ++j)
            g[3][j] = m.m[3][j];
    const int q = (flags & D3DTTFF_PROJECTED) && count >= 1 ? static_cast<int>(count) - 1 : -1;
    float column[4];
    for (int i = 0; i < 4; ++i)
        column[i] = q >= 0 ? g[i][q] : (i == 3 ? 1.0f : 0.0f);
    for (int i = 0; i < 4; ++i)
        g[i][3] = column[i];
    std::memcpy(out, g, sizeof(g));
}

} // namespace gl
} // namespace plat
