#pragma once

#include "engine/core/Result.h"
#include "engine/media/DeviceBuffer.h"

#include "platform/d3d8/D3D8.h"

namespace zov {

// One Direct3D index buffer of 16- or 32-bit indices; static or dynamic as
// every zov::DeviceBuffer.
class IndexBuffer : public DeviceBuffer<IDirect3DIndexBuffer8> {
public:
    IndexBuffer();

    [[nodiscard]] Result Create(const bool& indices32, const unsigned& count, const bool& dynamic);
    // The offset is in bytes; the count in indices.
    void* Lock(const unsigned& offset, const unsigned& count, const bool& discard);
    // Binds the buffer as the device's indices, base vertex 0.
    void Set();

    bool Is32Bit() const { return mIndices32; }
    unsigned GetCount() const { return mCount; }

private:
    HRESULT NewBuffer(IDirect3DDevice8* device, DWORD usage, D3DPOOL pool,
                      IDirect3DIndexBuffer8** buffer) override;
    unsigned IndexSize() const { return mIndices32 ? 4 : 2; }

    bool mIndices32;
    unsigned mCount;
};

} // namespace zov
