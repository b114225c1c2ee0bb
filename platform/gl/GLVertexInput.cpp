#include "platform/gl/GLDevice.h"

#include <cassert>
#include <cstring>

namespace plat {
namespace gl {

void Device::SelectClientUnit(int u)
{
    assert(u >= 0 && u < mUnits);
    if (Differs(mShadow.clientUnit, static_cast<GLint>(u)))
        gl.ClientActiveTexture(GL_TEXTURE0 + u);
}

void Device::SetArray(StateShadow::Array a, GLenum array, bool on)
{
    assert(a >= 0 && a < StateShadow::kArrayCount);
    if (Differs(mShadow.array[a], on ? 1 : 0))
        (on ? gl.EnableClientState : gl.DisableClientState)(array);
}

namespace {

// Whether every screen vertex the draw reads has 1/w = 1.
bool UnitRhw(const d3d::DrawRequest& draw)
{
    for (UINT i = draw.minVertex; i <= draw.maxVertex; ++i) {
        float rhw;
        std::memcpy(&rhw, draw.vertices + static_cast<size_t>(i) * draw.stride + 12, 4);
        if (rhw != 1.0f)
            return false;
    }
    return true;
}

} // namespace

void Device::BindVertices(const d3d::DrawRequest& draw)
{
    // The core checked the draw: every vertex it reads lies in the range.
    assert(draw.layout && draw.stride >= draw.layout->size);
    assert(draw.minVertex <= draw.maxVertex && draw.maxVertex < draw.vertexRange);
    // Every buffer is read from our memory, where the device keeps its one
    // copy: no GL buffer is ever bound.
    const d3d::VertexLayout& layout = *draw.layout;
    const uint8_t* base = draw.vertices;
    const GLsizei stride = static_cast<GLsizei>(draw.stride);

    SetArray(StateShadow::kVertexArray, GL_VERTEX_ARRAY, true);
    if (layout.transformed && UnitRhw(draw)) {
        // 2D drawing: (x, y, z, 1) is the vertex as it is, read in place
        // together with its other attributes.
        gl.VertexPointer(4, GL_FLOAT, stride, draw.vertices);
    } else if (layout.transformed) {
        // Screen vertices carry 1/w: GL takes (x, y, z, 1) * w.
        mScratch.resize((static_cast<size_t>(draw.maxVertex) + 1) * 4);
        for (UINT i = draw.minVertex; i <= draw.maxVertex; ++i) {
            float v[4];
            std::memcpy(v, draw.vertices + static_cast<size_t>(i) * draw.stride, 16);
            const float w = v[3] != 0.0f ? 1.0f / v[3] : 1.0f;
            float* out = &mScratch[static_cast<size_t>(i) * 4];
            out[0] = v[0] * w;
            out[1] = v[1] * w;
            out[2] = v[2] * w;
            out[3] = w;
        }
        gl.VertexPointer(4, GL_FLOAT, 16, mScratch.data());
    } else {
        gl.VertexPointer(3, GL_FLOAT, stride, base);
    }
    const uintptr_t attributes = reinterpret_cast<uintptr_t>(base);
    auto at = [attributes](int offset) { return reinterpret_cast<const void*>(attributes + offset); };
    SetArray(StateShadow::kColorArray, GL_COLOR_ARRAY, layout.diffuse >= 0);
    if (layout.diffuse >= 0)
        gl.ColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(layout.diffuse));
    else
        gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    SetArray(StateShadow::kSecondaryArray, GL_SECONDARY_COLOR_ARRAY, layout.specular >= 0);
    if (layout.specular >= 0)
        gl.SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(layout.specular));
    const bool normals = layout.normal >= 0 && !layout.transformed;
    SetArray(StateShadow::kNormalArray, GL_NORMAL_ARRAY, normals);
    if (normals)
        gl.NormalPointer(GL_FLOAT, stride, at(layout.normal));
    for (int u = 0; u < mUnits; ++u) {
        const unsigned set = mStageStates[u][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        const bool on = mShadow.unitEnabled[u] == 1 && set < layout.texCount;
        if (mShadow.texArray[u] != (on ? 1 : 0)) {
            SelectClientUnit(u);
            mShadow.texArray[u] = on ? 1 : 0;
            (on ? gl.EnableClientState : gl.DisableClientState)(GL_TEXTURE_COORD_ARRAY);
        }
        if (on) {
            SelectClientUnit(u);
            gl.TexCoordPointer(layout.texSize[set], GL_FLOAT, stride, at(layout.texOffset[set]));
        }
    }
}

} // namespace gl
} // namespace plat
