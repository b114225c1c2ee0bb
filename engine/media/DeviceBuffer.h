#pragma once

#include "engine/core/Result.h"

#include "platform/d3d8/D3D8.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

namespace zov {

// What a Direct3D vertex and index buffer have in common. A static buffer
// lives in the managed pool and survives device resets; a dynamic one
// (default pool, write-only, refilled every frame) is dropped before each
// reset and made again, empty, after it. Buffer is the Direct3D interface;
// the derived class describes the buffer in NewBuffer.
template <class Buffer>
class DeviceBuffer : private boost::noncopyable {
public:
    virtual ~DeviceBuffer();

    void Unlock();
    void Release();
    void OnDeviceReset(bool before);

    Buffer* GetBuffer() const { return mBuffer.get(); }
    bool IsDynamic() const { return mDynamic; }

protected:
    // kind names the buffer in the log ("vertex", "index").
    explicit DeviceBuffer(const char* kind);

    // Drops the old buffer and makes the one the derived class describes now.
    [[nodiscard]] HRESULT Remake(bool dynamic);
    // Null without a buffer or when the lock fails.
    void* LockBytes(unsigned offset, unsigned size, bool discard);

private:
    [[nodiscard]] HRESULT CreateBuffer();
    // The device's call that makes the buffer, with the usage and pool this
    // class picks.
    virtual HRESULT NewBuffer(IDirect3DDevice8* device, DWORD usage, D3DPOOL pool, Buffer** buffer) = 0;

    const char* mKind;
    boost::shared_ptr<Buffer> mBuffer;
    bool mDynamic;
    boost::signals2::connection mResetConnection;
};

extern template class DeviceBuffer<IDirect3DVertexBuffer8>;
extern template class DeviceBuffer<IDirect3DIndexBuffer8>;

} // namespace zov
