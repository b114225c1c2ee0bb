#include "engine/media/VertexBuffer.h"

#include "engine/core/Log.h"
#include "engine/core/ProfileManager.h"
#include "engine/media/Render.h"

namespace zov {

VertexBuffer::VertexBuffer() : mDynamic(false), mStride(0), mCount(0), mFvf(0), mUsage(0)
{
}

VertexBuffer::~VertexBuffer()
{
    Release();
}

HRESULT VertexBuffer::CreateBuffer()
{
    Render* render = Render::Instance();
    IDirect3DDevice8* device = render->GetDevice();
    if (!device)
        return ZOV_E_DEVICE;
    const DWORD usage = (mDynamic ? D3DUSAGE_DYNAMIC : 0) | mUsage | D3DUSAGE_WRITEONLY;
    IDirect3DVertexBuffer8* buffer = nullptr;
    boost::recursive_try_mutex::scoped_lock lock(render->GetLock());
    HRESULT hr = device->CreateVertexBuffer(mStride * mCount, usage, mFvf,
                                            mDynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &buffer);
    if (Succeeded(hr) && buffer)
        mBuffer.reset(buffer, IUnknownDeleter());
    return hr;
}

Result VertexBuffer::Create(const unsigned& stride, const unsigned& count, const DWORD& fvf, const bool& dynamic,
                            const DWORD& usage)
{
    Release();
    mDynamic = dynamic;
    mStride = stride;
    mCount = count;
    mFvf = fvf;
    mUsage = usage;
    if (dynamic)
        mResetConnection =
            Render::Instance()->mDeviceReset.connect([this](bool before) { OnDeviceReset(before); });
    return CreateBuffer();
}

void* VertexBuffer::Lock(const unsigned& first, const unsigned& count, const bool& discard)
{
    ZOV_PROFILE("zov::VertexBuffer::Lock", "Render");
    if (!mBuffer)
        return nullptr;
    DWORD flags = 0;
    if (mDynamic)
        flags = (discard ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE) | D3DLOCK_NOSYSLOCK;
    BYTE* data = nullptr;
    if (Failed(mBuffer->Lock(first * mStride, count * mStride, &data, flags)))
        return nullptr;
    return data;
}

void VertexBuffer::Unlock()
{
    if (mBuffer)
        mBuffer->Unlock();
}

void VertexBuffer::Set(const unsigned& stream)
{
    if (!mBuffer)
        return;
    Render* render = Render::Instance();
    if (render->GetDevice())
        render->GetDevice()->SetStreamSource(stream, mBuffer.get(), mStride);
    render->SetVertexShader(mFvf);
}

void VertexBuffer::Release()
{
    // Disconnected whether or not a buffer exists: one whose re-creation
    // failed must not stay on the signal.
    mResetConnection.disconnect();
    mBuffer.reset();
}

void VertexBuffer::OnDeviceReset(bool before)
{
    if (before) {
        mBuffer.reset();
        return;
    }
    if (Failed(CreateBuffer()))
        LogError("Can't restore vertex buffer surface!");
}

} // namespace zov
