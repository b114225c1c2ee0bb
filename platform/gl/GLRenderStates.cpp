/*
 * Turns the Direct3D render-state array into fixed-function GL state. Each GL call is gated by a
 * shadow copy of what GL was last told, so an unchanged state costs nothing. SetCap handles on/off
 * capabilities. ApplyRenderStates reads mRenderStates and the draw's vertex layout, and runs
 * depth, blend, alpha test, rasterisation, stencil, fog, lighting and point size in turn. Differs
 * evidently leaves the new value in the shadow field, since the GL call that follows reads it from
 * there.
 */
#include "platform/gl/GLDevice.h"

#include "platform/gl/GLEnums.h"

#include <cassert>
#include <cstring>

namespace plat {
namespace gl {

void Device::SetCap(StateShadow::Cap cap, bool on)
{
    assert(cap >= 0 && cap < StateShadow::kCapCount);
    // The shadow stores an int, so only a stored 0 or 1 can match; any other stored value forces
    // the GL call.
    if (mShadow.cap[cap] == static_cast<int>(on))
        return;
    mShadow.cap[cap] = on;
    (on ? gl.Enable : gl.Disable)(StateShadow::CapEnum(cap));
}

void Device::ApplyRenderStates(const d3d::VertexLayout& layout)
{
    const DWORD* rs = mRenderStates;
    // Depth testing is also kept off when the device has no depth buffer, whatever D3DRS_ZENABLE
    // says.
    SetCap(StateShadow::kDepthTest, mHasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    if (Differs(mShadow.depthFunc, CompareFunc(rs[D3DRS_ZFUNC])))
        gl.DepthFunc(mShadow.depthFunc);
    if (Differs(mShadow.depthMask, rs[D3DRS_ZWRITEENABLE] ? 1 : 0))
        gl.DepthMask(mShadow.depthMask ? GL_TRUE : GL_FALSE);

    SetCap(StateShadow::kBlend, rs[D3DRS_ALPHABLENDENABLE] != 0);
    GLenum src = BlendFactor(rs[D3DRS_SRCBLEND]), dst = BlendFactor(rs[D3DRS_DESTBLEND]);
    // The "both" blend modes set the destination factor too and override D3DRS_DESTBLEND. For
    // example, BOTHINVSRCALPHA gives source 1-As and destination As.
    if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA) {
        src = GL_SRC_ALPHA;
        dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA) {
        src = GL_ONE_MINUS_SRC_ALPHA;
        dst = GL_SRC_ALPHA;
    }
    // Bitwise | rather than || makes both Differs calls run, so both shadow fields are updated
    // even when the first already differs. The same holds for the alpha, stencil-function and
    // stencil-op tests below.
    if (Differs(mShadow.blendSrc, src) | Differs(mShadow.blendDst, dst))
        gl.BlendFunc(src, dst);
    if (Differs(mShadow.blendEquation, BlendEquation(rs[D3DRS_BLENDOP])))
        gl.BlendEquation(mShadow.blendEquation);

    SetCap(StateShadow::kAlphaTest, rs[D3DRS_ALPHATESTENABLE] != 0);
    // Only the low byte of the reference counts, scaled to [0,1]: 0x180 becomes 0x80, which is
    // 128/255, about 0.502.
    if (Differs(mShadow.alphaFunc, CompareFunc(rs[D3DRS_ALPHAFUNC])) |
        Differs(mShadow.alphaRef, (rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f))
        gl.AlphaFunc(mShadow.alphaFunc, mShadow.alphaRef);

    // Both name the winding as seen on the screen; GL's front faces are
    // the anticlockwise ones.
    const DWORD cull = rs[D3DRS_CULLMODE];
    SetCap(StateShadow::kCull, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    // With culling off, the cull-face shadow keeps its last value, and GL keeps the matching face.
    if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
        if (Differs(mShadow.cullFace, static_cast<GLenum>(cull == D3DCULL_CCW ? GL_FRONT : GL_BACK)))
            gl.CullFace(mShadow.cullFace);
    }
    const DWORD fill = rs[D3DRS_FILLMODE];
    // Any fill mode other than wireframe or point draws solid.
    const GLenum polygonMode = fill == D3DFILL_WIREFRAME ? GL_LINE : fill == D3DFILL_POINT ? GL_POINT : GL_FILL;
    if (Differs(mShadow.polygonMode, polygonMode))
        gl.PolygonMode(GL_FRONT_AND_BACK, polygonMode);
    const GLenum shadeModel = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH;
    if (Differs(mShadow.shadeModel, shadeModel))
        gl.ShadeModel(shadeModel);
    SetCap(StateShadow::kDither, rs[D3DRS_DITHERENABLE] != 0);
    // Bits 1, 2, 4 and 8 enable red, green, blue and alpha writes, in that order.
    const unsigned mask = rs[D3DRS_COLORWRITEENABLE] & 0xF;
    if (Differs(mShadow.colorMask, mask))
        gl.ColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                     mask & 8 ? GL_TRUE : GL_FALSE);

    // Stencil is honoured only for a D24S8 depth buffer, the one format here that carries stencil
    // bits.
    const bool stencil = mHasDepth && mParams.AutoDepthStencilFormat == D3DFMT_D24S8 && rs[D3DRS_STENCILENABLE];
    SetCap(StateShadow::kStencil, stencil);
    if (stencil) {
        if (Differs(mShadow.stencilFunc, CompareFunc(rs[D3DRS_STENCILFUNC])) |
            Differs(mShadow.stencilRef, static_cast<GLuint>(rs[D3DRS_STENCILREF])) |
            Differs(mShadow.stencilMask, static_cast<GLuint>(rs[D3DRS_STENCILMASK])))
            gl.StencilFunc(mShadow.stencilFunc, static_cast<GLint>(mShadow.stencilRef), mShadow.stencilMask);
        if (Differs(mShadow.stencilFail, StencilOp(rs[D3DRS_STENCILFAIL])) |
            Differs(mShadow.stencilZFail, StencilOp(rs[D3DRS_STENCILZFAIL])) |
            Differs(mShadow.stencilPass, StencilOp(rs[D3DRS_STENCILPASS])))
            gl.StencilOp(mShadow.stencilFail, mShadow.stencilZFail, mShadow.stencilPass);
        if (Differs(mShadow.stencilWriteMask, static_cast<GLuint>(rs[D3DRS_STENCILWRITEMASK])))
            gl.StencilMask(mShadow.stencilWriteMask);
    }

    // Fog and lighting act on vertices the device transforms, not on screen vertices.
    const DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    // A table fog mode takes precedence over the vertex fog mode.
    const bool fog = !layout.transformed && rs[D3DRS_FOGENABLE] && fogMode != D3DFOG_NONE;
    SetCap(StateShadow::kFog, fog);
    if (fog) {
        // The sixth slot is zero so the whole key, including it, can be compared and copied
        // against the shadow in one memcmp.
        DWORD key[6] = {fogMode, rs[D3DRS_FOGSTART], rs[D3DRS_FOGEND], rs[D3DRS_FOGDENSITY], rs[D3DRS_FOGCOLOR],
                        0};
        if (std::memcmp(key, mShadow.fog, sizeof(key)) != 0) {
            std::memcpy(mShadow.fog, key, sizeof(key));
            gl.Fogi(GL_FOG_MODE, fogMode == D3DFOG_EXP ? GL_EXP : fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
            // Float turns the state's DWORD into the float that GL takes.
            gl.Fogf(GL_FOG_START, Float(rs[D3DRS_FOGSTART]));
            gl.Fogf(GL_FOG_END, Float(rs[D3DRS_FOGEND]));
            gl.Fogf(GL_FOG_DENSITY, Float(rs[D3DRS_FOGDENSITY]));
            GLfloat c[4];
            ColorOf(rs[D3DRS_FOGCOLOR], c);
            gl.Fogfv(GL_FOG_COLOR, c);
        }
    }
    // Lighting without lights: ambient and emissive terms only.
    const bool lighting = !layout.transformed && rs[D3DRS_LIGHTING];
    SetCap(StateShadow::kLighting, lighting);
    if (lighting) {
        if (Differs(mShadow.ambient, static_cast<D3DCOLOR>(rs[D3DRS_AMBIENT]))) {
            GLfloat c[4];
            ColorOf(rs[D3DRS_AMBIENT], c);
            gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
        }
        // When more than one material source reads the vertex diffuse colour, the priority is:
        // ambient with diffuse, then ambient, then emissive, then diffuse. A zero source leaves
        // colour material off.
        GLenum source = 0;
        if (rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0) {
            const bool ambient = rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
            const bool diffuse = rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
            if (ambient && diffuse)
                source = GL_AMBIENT_AND_DIFFUSE;
            else if (ambient)
                source = GL_AMBIENT;
            else if (rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1)
                source = GL_EMISSION;
            else if (diffuse)
                source = GL_DIFFUSE;
        }
        SetCap(StateShadow::kColorMaterial, source != 0);
        if (source && Differs(mShadow.colorMaterial, source))
            gl.ColorMaterial(GL_FRONT_AND_BACK, source);
        SetCap(StateShadow::kNormalize, rs[D3DRS_NORMALIZENORMALS] != 0);
    } else {
        // With lighting off, normalisation is left as it was, because it has no effect without
        // lighting.
        SetCap(StateShadow::kColorMaterial, false);
    }
    // The secondary colour is added only if the vertices carry a specular colour.
    SetCap(StateShadow::kColorSum, rs[D3DRS_SPECULARENABLE] && layout.specular >= 0);
    // Point sizes below 1, including zero, are raised to 1.
    if (Differs(mShadow.pointSize, std::max(1.0f, Float(rs[D3DRS_POINTSIZE]))))
        gl.PointSize(mShadow.pointSize);
}

} // namespace gl
} // namespace plat
