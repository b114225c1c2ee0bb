#include "platform/gl/GLDevice.h"

#include "platform/gl/GLBuffer.h"

#include <cassert>
#include <cstring>

namespace plat {
namespace gl {

template <class B>
GLuint Device::StaticBufferName(B* b, GLenum target)
{
    assert(target == GL_ARRAY_BUFFER || target == GL_ELEMENT_ARRAY_BUFFER);
    if (!b || b->Pool() != D3DPOOL_MANAGED)
        return 0;
    GlBuffer* g = dynamic_cast<GlBuffer*>(b->gpu.get());
    if (!g || g->grave != mGrave) {
        g = new GlBuffer;
        g->grave = mGrave;
        b->gpu.reset(g);
    }
    d3d::ResourceData& data = b->Data();
    std::lock_guard<std::mutex> lock(data.mutex);
    if (data.locks > 0)
        return 0;
    if (!g->name)
        gl.GenBuffers(1, &g->name);
    gl.BindBuffer(target, g->name);
    if (g->uploaded != data.version) {
        gl.BufferData(target, static_cast<GLsizeiptr>(b->Bytes().size()), b->Bytes().data(), GL_STATIC_DRAW);
        g->SetBytes(b->Bytes().size());
        g->uploaded = data.version;
    }
    return g->name;
}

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
    const d3d::VertexLayout& layout = *draw.layout;
    const uint8_t* base = draw.vertices;
    GLuint name = layout.transformed ? 0 : StaticBufferName(draw.buffer, GL_ARRAY_BUFFER);
    if (name)
        base = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(draw.bufferFirstVertex) * draw.stride);
    gl.BindBuffer(GL_ARRAY_BUFFER, name);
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
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.VertexPointer(4, GL_FLOAT, 16, mScratch.data());
    } else {
        gl.VertexPointer(3, GL_FLOAT, stride, base);
    }
    // Offsets are added as numbers: for a buffer object the base is null,
    // and an offset added to a null pointer is undefined.
    const uintptr_t attributes = reinterpret_cast<uintptr_t>(layout.transformed ? draw.vertices : base);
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

// Both kinds of buffer are drawn from GL buffers.
template GLuint Device::StaticBufferName(d3d::VertexBuffer*, GLenum);
template GLuint Device::StaticBufferName(d3d::IndexBuffer*, GLenum);

} // namespace gl
} // namespace plat
