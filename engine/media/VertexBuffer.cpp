/*
 * Keeps the stride, count, vertex format and extra usage of one vertex buffer, so that the buffer
 * NewBuffer makes is sized from them; Lock counts in vertices, Set binds the stream.
 */
#include "engine/media/VertexBuffer.h"

#include "engine/core/ProfileManager.h"
#include "engine/media/Render.h"

namespace zov {

VertexBuffer::VertexBuffer() : DeviceBuffer("vertex"), mStride(0), mCount(0), mFvf(0), mUsage(0)
{
}

HRESULT VertexBuffer::NewBuffer(IDirect3DDevice8* device, DWORD usage, D3DPOOL pool,
                                IDirect3DVertexBuffer8** buffer)
{
    // The size is stride times count in bytes, e.g. 32-byte vertices by 100 give 3200; the stored
    // usage is added to the one passed in.
    return device->CreateVertexBuffer(mStride * mCount, usage | mUsage, mFvf, pool, buffer);
}

Result VertexBuffer::Create(const unsigned& stride, const unsigned& count, const DWORD& fvf, const bool& dynamic,
                            const DWORD& usage)
{
    mStride = stride;
    mCount = count;
    mFvf = fvf;
    mUsage = usage;
    return Remake(dynamic);
}

void* VertexBuffer::Lock(const unsigned& first, const unsigned& count, const bool& discard)
{
    ZOV_PROFILE("zov::VertexBuffer::Lock", "Render");
    // Vertices become bytes: first 10 and count 5 at stride 32 lock 160 bytes from byte 320.
    return LockBytes(first * mStride, count * mStride, discard);
}

void VertexBuffer::Set(const unsigned& stream)
{
    if (!GetBuffer())
        return;
    Render* render = Render::Instance();
    if (render->GetDevice())
        render->GetDevice()->SetStreamSource(stream, GetBuffer(), mStride);
    render->SetVertexShader(mFvf);
}

} // namespace zov
