#pragma once

#include "engine/core/Result.h"

#include "platform/d3d8/D3D8.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

namespace zov {

// One Direct3D vertex buffer. A static one lives in the managed pool and
// survives device resets; a dynamic one (default pool, write-only, refilled
// every frame) is dropped before each reset and made again, empty, after it.
class VertexBuffer : private boost::noncopyable {
public:
    VertexBuffer();
    ~VertexBuffer();

    [[nodiscard]] Result Create(const unsigned& stride, const unsigned& count, const DWORD& fvf,
                                const bool& dynamic, const DWORD& usage);
    // Null without a buffer or when the lock fails.
    void* Lock(const unsigned& first, const unsigned& count, const bool& discard);
    void Unlock();
    // Binds the buffer as the stream and selects its vertex format.
    void Set(const unsigned& stream);
    void Release();
    void OnDeviceReset(bool before);

    IDirect3DVertexBuffer8* GetBuffer() const { return mBuffer.get(); }
    bool IsDynamic() const { return mDynamic; }
    unsigned GetStride() const { return mStride; }
    unsigned GetCount() const { return mCount; }
    DWORD GetFVF() const { return mFvf; }

private:
    [[nodiscard]] HRESULT CreateBuffer();

    boost::shared_ptr<IDirect3DVertexBuffer8> mBuffer;
    bool mDynamic;
    unsigned mStride;
    unsigned mCount;
    DWORD mFvf;
    DWORD mUsage;
    boost::signals2::connection mResetConnection;
};

} // namespace zov
