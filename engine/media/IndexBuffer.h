#pragma once

#include "engine/core/Result.h"

#include "platform/d3d8/D3D8.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

namespace zov {

// One Direct3D index buffer of 16- or 32-bit indices; static or dynamic as
// zov::VertexBuffer.
class IndexBuffer : private boost::noncopyable {
public:
    IndexBuffer();
    ~IndexBuffer();

    [[nodiscard]] Result Create(const bool& indices32, const unsigned& count, const bool& dynamic);
    // The offset is in bytes; the count in indices.
    void* Lock(const unsigned& offset, const unsigned& count, const bool& discard);
    void Unlock();
    // Binds the buffer as the device's indices, base vertex 0.
    void Set();
    void Release();
    void OnDeviceReset(bool before);

    IDirect3DIndexBuffer8* GetBuffer() const { return mBuffer.get(); }
    bool IsDynamic() const { return mDynamic; }
    bool Is32Bit() const { return mIndices32; }
    unsigned GetCount() const { return mCount; }

private:
    [[nodiscard]] HRESULT CreateBuffer();
    unsigned IndexSize() const { return mIndices32 ? 4 : 2; }

    boost::shared_ptr<IDirect3DIndexBuffer8> mBuffer;
    bool mDynamic;
    bool mIndices32;
    unsigned mCount;
    boost::signals2::connection mResetConnection;
};

} // namespace zov
