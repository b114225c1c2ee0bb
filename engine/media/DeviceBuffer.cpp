/*
 * Owns one vertex or index buffer through a shared pointer with IUnknownDeleter and creates it
 * through the derived class's NewBuffer. A dynamic buffer also subscribes to the renderer's
 * mDeviceReset signal: it is dropped before a reset and recreated empty after one. Release ends
 * both the buffer and that subscription.
 */
#include "engine/media/DeviceBuffer.h"

#include "engine/core/IUnknownDeleter.h"
#include "engine/core/Log.h"
#include "engine/media/Render.h"

namespace zov {

template <class Buffer>
DeviceBuffer<Buffer>::DeviceBuffer(const char* kind) : mKind(kind), mDynamic(false)
{
}

template <class Buffer>
DeviceBuffer<Buffer>::~DeviceBuffer()
{
    // Disconnecting here keeps the reset signal from calling into a destroyed object.
    Release();
}

template <class Buffer>
HRESULT DeviceBuffer<Buffer>::Remake(bool dynamic)
{
    // Release first also drops any old connection, so remaking never subscribes twice.
    Release();
    mDynamic = dynamic;
    if (dynamic)
        mResetConnection =
            Render::Instance()->mDeviceReset.connect([this](bool before) { OnDeviceReset(before); });
    return CreateBuffer();
}

template <class Buffer>
HRESULT DeviceBuffer<Buffer>::CreateBuffer()
{
    Render* render = Render::Instance();
    IDirect3DDevice8* device = render->GetDevice();
    if (!device)
        return ZOV_E_DEVICE;
    Buffer* buffer = nullptr;
    boost::recursive_try_mutex::scoped_lock lock(render->GetLock());
    // A dynamic buffer goes in the default pool; a static one goes in the managed pool, which
    // Direct3D restores by itself.
    HRESULT hr = NewBuffer(device, D3DUSAGE_WRITEONLY | (mDynamic ? D3DUSAGE_DYNAMIC : 0),
                           mDynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &buffer);
    if (Succeeded(hr) && buffer)
        mBuffer.reset(buffer, IUnknownDeleter());
    return hr;
}

template <class Buffer>
void* DeviceBuffer<Buffer>::LockBytes(unsigned offset, unsigned size, bool discard)
{
    if (!mBuffer)
        return nullptr;
    DWORD flags = 0;
    // Discard hands out fresh memory and drops the old contents; no-overwrite promises not to
    // touch data already queued for drawing. Static buffers lock with no flags.
    if (mDynamic)
        flags = (discard ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE) | D3DLOCK_NOSYSLOCK;
    BYTE* data = nullptr;
    if (Failed(mBuffer->Lock(offset, size, &data, flags)))
        return nullptr;
    return data;
}

template <class Buffer>
void DeviceBuffer<Buffer>::Unlock()
{
    if (mBuffer)
        mBuffer->Unlock();
}

template <class Buffer>
void DeviceBuffer<Buffer>::Release()
{
    // Disconnected whether or not a buffer exists: one whose re-creation
    // failed must not stay on the signal.
    mResetConnection.disconnect();
    mBuffer.reset();
}

template <class Buffer>
void DeviceBuffer<Buffer>::OnDeviceReset(bool before)
{
    // Default-pool buffers must be released before the device resets.
    if (before) {
        mBuffer.reset();
        return;
    }
    // The buffer comes back empty, so its owner must refill it.
    if (Failed(CreateBuffer()))
        LogError("Can't restore %s buffer surface!", mKind);
}

// The template's methods are defined only here; the header's extern declarations make other files
// use these two instantiations.
template class DeviceBuffer<IDirect3DVertexBuffer8>;
template class DeviceBuffer<IDirect3DIndexBuffer8>;

} // namespace zov
