#include "engine/media/IndexBuffer.h"

#include "engine/core/Log.h"
#include "engine/core/ProfileManager.h"
#include "engine/media/Render.h"

namespace zov {

IndexBuffer::IndexBuffer() : mDynamic(false), mIndices32(false), mCount(0)
{
}

IndexBuffer::~IndexBuffer()
{
    Release();
}

HRESULT IndexBuffer::CreateBuffer()
{
    Render* render = Render::Instance();
    IDirect3DDevice8* device = render->GetDevice();
    if (!device)
        return ZOV_E_DEVICE;
    IDirect3DIndexBuffer8* buffer = nullptr;
    boost::recursive_try_mutex::scoped_lock lock(render->GetLock());
    HRESULT hr =
        device->CreateIndexBuffer(mCount * IndexSize(), D3DUSAGE_WRITEONLY | (mDynamic ? D3DUSAGE_DYNAMIC : 0),
                                  mIndices32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                  mDynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &buffer);
    if (Succeeded(hr) && buffer)
        mBuffer.reset(buffer, IUnknownDeleter());
    return hr;
}

Result IndexBuffer::Create(const bool& indices32, const unsigned& count, const bool& dynamic)
{
    Release();
    mDynamic = dynamic;
    mIndices32 = indices32;
    mCount = count;
    if (dynamic)
        mResetConnection =
            Render::Instance()->mDeviceReset.connect([this](bool before) { OnDeviceReset(before); });
    return CreateBuffer();
}

void* IndexBuffer::Lock(const unsigned& offset, const unsigned& count, const bool& discard)
{
    ZOV_PROFILE("zov::IndexBuffer::Lock", "Render");
    if (!mBuffer)
        return nullptr;
    DWORD flags = 0;
    if (mDynamic)
        flags = (discard ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE) | D3DLOCK_NOSYSLOCK;
    BYTE* data = nullptr;
    if (Failed(mBuffer->Lock(offset, count * IndexSize(), &data, flags)))
        return nullptr;
    return data;
}

void IndexBuffer::Unlock()
{
    if (mBuffer)
        mBuffer->Unlock();
}

void IndexBuffer::Set()
{
    IDirect3DDevice8* device = Render::Instance()->GetDevice();
    if (mBuffer && device)
        device->SetIndices(mBuffer.get(), 0);
}

void IndexBuffer::Release()
{
    // Disconnected whether or not a buffer exists (see zov::VertexBuffer).
    mResetConnection.disconnect();
    mBuffer.reset();
}

void IndexBuffer::OnDeviceReset(bool before)
{
    if (before) {
        mBuffer.reset();
        return;
    }
    if (Failed(CreateBuffer()))
        LogError("Can't restore index buffer surface!");
}

} // namespace zov
