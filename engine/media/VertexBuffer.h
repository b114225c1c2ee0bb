#pragma once

#include "engine/core/Result.h"
#include "engine/media/DeviceBuffer.h"

#include "platform/d3d8/D3D8.h"

namespace zov {

// One Direct3D vertex buffer of one vertex format; static or dynamic as
// every zov::DeviceBuffer.
class VertexBuffer : public DeviceBuffer<IDirect3DVertexBuffer8> {
public:
    VertexBuffer();

    [[nodiscard]] Result Create(const unsigned& stride, const unsigned& count, const DWORD& fvf,
                                const bool& dynamic, const DWORD& usage);
    // Null without a buffer or when the lock fails.
    void* Lock(const unsigned& first, const unsigned& count, const bool& discard);
    // Binds the buffer as the stream and selects its vertex format.
    void Set(const unsigned& stream);

    unsigned GetStride() const { return mStride; }
    unsigned GetCount() const { return mCount; }
    DWORD GetFVF() const { return mFvf; }

private:
    HRESULT NewBuffer(IDirect3DDevice8* device, DWORD usage, D3DPOOL pool,
                      IDirect3DVertexBuffer8** buffer) override;

    unsigned mStride;
    unsigned mCount;
    DWORD mFvf;
    DWORD mUsage;
};

} // namespace zov
