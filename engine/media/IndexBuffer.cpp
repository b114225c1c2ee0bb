/*
 * Sizes, fills and binds a Direct3D index buffer. Create stores the index width and count, and
 * Remake then builds the buffer through NewBuffer. NewBuffer asks for count times 2 or 4 bytes, so
 * 600 16-bit indices take 1200 bytes.
 */
#include "engine/media/IndexBuffer.h"

#include "engine/core/ProfileManager.h"
#include "engine/media/Render.h"

namespace zov {

IndexBuffer::IndexBuffer() : DeviceBuffer("index"), mIndices32(false), mCount(0)
{
}

HRESULT IndexBuffer::NewBuffer(IDirect3DDevice8* device, DWORD usage, D3DPOOL pool, IDirect3DIndexBuffer8** buffer)
{
    return device->CreateIndexBuffer(mCount * IndexSize(), usage, mIndices32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                     pool, buffer);
}

Result IndexBuffer::Create(const bool& indices32, const unsigned& count, const bool& dynamic)
{
    mIndices32 = indices32;
    mCount = count;
    return Remake(dynamic);
}

void* IndexBuffer::Lock(const unsigned& offset, const unsigned& count, const bool& discard)
{
    ZOV_PROFILE("zov::IndexBuffer::Lock", "Render");
    // The caller gives an index count and LockBytes takes bytes, so the count is scaled here; the
    // offset is already in bytes.
    return LockBytes(offset, count * IndexSize(), discard);
}

void IndexBuffer::Set()
{
    IDirect3DDevice8* device = Render::Instance()->GetDevice();
    if (GetBuffer() && device)
        device->SetIndices(GetBuffer(), 0);
}

} // namespace zov
