// Internals shared by the backends of the drawing device: reference
// counting, pixel formats, resources that keep their data in memory, and a
// device that keeps all of its state on the CPU side. A backend adds what
// reaches the screen (clear, draw, present, reset). Not for engine code.
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/detail/IndexRanges.h"
#include "platform/d3d8/detail/PageBuffer.h"
#include "platform/d3d8/detail/UndrawnTextures.h"
#include "platform/win32/detail/RefCounted.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace plat {
namespace d3d {

using detail::RefCounted;

// Pixel formats the device can hold in memory.
struct FormatInfo {
    D3DFORMAT format;
    const char* name;
    unsigned bytesPerBlock; // per pixel, or per 4x4 block when compressed
    bool compressed;
};
const FormatInfo* FindFormat(D3DFORMAT format);
unsigned RowPitch(const FormatInfo& info, unsigned width);
// Rows of storage: pixel rows, or block rows when compressed.
unsigned StorageRows(const FormatInfo& info, unsigned height);
unsigned LevelCountFor(unsigned width, unsigned height);

class Texture;

// What a backend keeps for a resource on its side (a GL name); destroyed
// with the resource, on whatever thread drops the last reference.
struct GpuObject {
    virtual ~GpuObject() {}
    // The bytes the backend's driver holds for the resource.
    virtual size_t DeviceBytes() const { return 0; }
    // Whether the backend holds the pixels of this data version of the
    // texture, so that its copy in our memory may go.
    virtual bool Holds(unsigned version) const { return false; }
    // Fills the texture's levels (allocated and zeroed) with the pixels the
    // backend holds; false when it cannot. Called under the texture's data
    // mutex, on any thread.
    virtual bool ReadBack(Texture&) { return false; }
};

// What the resources of every device hold, counted as they come and go
// (the memory report's figures; see plat::GetDeviceMemory).
struct MemoryCounters {
    std::atomic<size_t> textures{0}, textureSystemBytes{0}, texturePackedBytes{0}, textureDeviceBytes{0};
    std::atomic<size_t> buffers{0}, bufferSystemBytes{0}, bufferDeviceBytes{0};
    std::atomic<size_t> surfaceBytes{0}, targetBytes{0};
};
MemoryCounters& Counters();

// What a device and its resources share; it outlives the device while
// resources live on.
struct DeviceShared {
    std::atomic<int> defaultPoolResources{0};
    // The managed textures alive, which a backend visits to pack or let go
    // their copies; a texture leaves it first thing when it goes.
    std::mutex texturesMutex;
    std::set<Texture*> managedTextures;
    // Those of them never drawn whose pixels wait plain.
    UndrawnTextures undrawn;
};

// Where a recording device writes the calls made on its resources.
typedef std::function<void(const std::string&)> Tracer;

// Data guard of one resource: the loading thread may fill a texture while
// the drawing thread uploads others. An upload skips a resource that is
// locked at that moment and tries again at its next use.
class ResourceData {
public:
    std::mutex mutex;
    unsigned version = 1; // bumped by every unlock that may have written
    int locks = 0;
};

// Where the pixels of a texture are kept. A texture starts plain: every
// level in our memory. A managed texture left unchanged for a while is
// packed: its levels compressed without loss into one block, the lower
// levels left out where they are the halvings of the first (LevelChain.h);
// undrawn ones are packed oldest first once their plain bytes pass a bound
// (UndrawnTextures.h). Once a backend holds the pixels (drawn), our copy
// goes. A lock makes the texture plain again (unpacked, or read back from
// the backend); a lock that only read gives the pixels back to where they
// were.
enum class PixelStore { kPlain, kPacked, kBackend };

class Texture : public RefCounted<IDirect3DTexture8> {
public:
    struct Level {
        unsigned width, height, pitch;
        size_t size;      // bytes of the level
        PageBuffer bytes; // empty unless the texture is plain
    };

    Texture(const std::shared_ptr<DeviceShared>& shared, const FormatInfo& format, unsigned width, unsigned height,
            unsigned levels, DWORD usage, D3DPOOL pool);
    ~Texture() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(mLevels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    const FormatInfo& Format() const { return mFormat; }
    D3DPOOL Pool() const { return mPool; }
    DWORD Usage() const { return mUsage; }
    std::vector<Level>& Levels() { return mLevels; }
    // Whether every level's memory could be had when the texture was made.
    bool Allocated() const { return mAllocated; }
    ResourceData& Data() { return mData; }

    // The rest is read and changed under the data mutex, with no level locked.
    PixelStore Store() const { return mStore; }
    // The bytes in our memory: plain levels, and the packed block.
    size_t SystemBytes() const { return mPlainBytes + mPacked.size(); }
    size_t PackedBytes() const { return mPacked.size(); }
    // Plain to packed; false when packing fails (the texture stays plain).
    [[nodiscard]] bool Pack();
    // Packed or held by the backend to plain; false when the pixels cannot
    // be had.
    [[nodiscard]] bool MakePlain();
    // The packed levels unpacked into out (the first ones: all, or the
    // first alone when the others follow from it); false when they cannot be.
    [[nodiscard]] bool Unpack(std::vector<PageBuffer>& out) const;
    // Lets our copy go (plain or packed); gpu holds this version's pixels.
    void DropSystemCopy();
    // The data version the packer saw last (see the backends).
    unsigned seenVersion = 0;
    // Its place among the device's undrawn textures, 0 for none; under
    // their mutex (UndrawnTextures).
    uint64_t waiting = 0;

    std::unique_ptr<GpuObject> gpu;
    Tracer trace;

private:
    // The plain levels' memory, zeroed, or none.
    [[nodiscard]] bool AllocatePlain();
    void ReleasePlain();
    void ReleasePacked();

    std::shared_ptr<DeviceShared> mShared;
    const FormatInfo& mFormat;
    DWORD mUsage;
    D3DPOOL mPool;
    std::vector<Level> mLevels;
    std::vector<bool> mLevelLocked;
    std::vector<bool> mLevelReadOnly;
    ResourceData mData;
    bool mAllocated = true;
    PixelStore mStore = PixelStore::kPlain;
    size_t mPlainBytes = 0;
    PageBuffer mPacked;
    unsigned mPackedLevels = 0;
    // While plain for a lock: where the pixels were, and the version then,
    // so that a lock that only read sends them back.
    PixelStore mBefore = PixelStore::kPlain;
    unsigned mPlainVersion = 0;
};

// An image surface in system memory, or one level of a texture.
class Surface : public RefCounted<IDirect3DSurface8> {
public:
    Surface(const FormatInfo& format, unsigned width, unsigned height);
    Surface(Texture* texture, unsigned level);
    ~Surface() override;

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    const FormatInfo& Format() const { return mFormat; }
    unsigned Width() const { return mWidth; }
    unsigned Height() const { return mHeight; }
    // Image surfaces only: the pixels and their row pitch.
    uint8_t* Bits() { return mBytes.data(); }
    unsigned Pitch() const { return mPitch; }

private:
    const FormatInfo& mFormat;
    unsigned mWidth, mHeight, mPitch;
    std::vector<uint8_t> mBytes;
    Texture* mTexture;
    unsigned mLevel;
    bool mLocked;
};

// Vertex and index buffers share their whole behaviour.
template <class Interface, class Desc>
class Buffer : public RefCounted<Interface> {
public:
    Buffer(const std::shared_ptr<DeviceShared>& shared, UINT length, DWORD usage, D3DFORMAT format, DWORD fvf,
           D3DPOOL pool)
        : mShared(shared), mBytes(length), mUsage(usage), mFormat(format), mFvf(fvf), mPool(pool), mLocked(false)
    {
        if (pool == D3DPOOL_DEFAULT)
            ++mShared->defaultPoolResources;
        ++Counters().buffers;
        Counters().bufferSystemBytes += length;
    }
    ~Buffer() override
    {
        gpu.reset();
        if (mPool == D3DPOOL_DEFAULT)
            --mShared->defaultPoolResources;
        --Counters().buffers;
        Counters().bufferSystemBytes -= mBytes.size();
    }

    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override
    {
        if (!data)
            return D3DERR_INVALIDCALL;
        *data = nullptr;
        if (size == 0)
            size = static_cast<UINT>(mBytes.size()) - std::min<UINT>(offset, static_cast<UINT>(mBytes.size()));
        if (offset > mBytes.size() || size > mBytes.size() - offset)
            return D3DERR_INVALIDCALL;
        if (trace) {
            char line[96];
            std::snprintf(line, sizeof(line), "%s::Lock(%u, %u, 0x%X)",
                          Type() == D3DRTYPE_VERTEXBUFFER ? "VertexBuffer" : "IndexBuffer", offset, size, flags);
            trace(line);
        }
        std::lock_guard<std::mutex> lock(mData.mutex);
        if (mLocked)
            return D3DERR_INVALIDCALL;
        mLocked = true;
        mReadOnly = (flags & D3DLOCK_READONLY) != 0;
        ++mData.locks;
        *data = mBytes.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override
    {
        std::lock_guard<std::mutex> lock(mData.mutex);
        if (!mLocked)
            return D3DERR_INVALIDCALL;
        mLocked = false;
        --mData.locks;
        if (!mReadOnly)
            ++mData.version;
        return D3D_OK;
    }
    HRESULT GetDesc(Desc* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        FillDesc(desc);
        return D3D_OK;
    }
    D3DRESOURCETYPE GetType() override { return Type(); }

    const std::vector<uint8_t>& Bytes() const { return mBytes; }
    DWORD Usage() const { return mUsage; }
    D3DFORMAT Format() const { return mFormat; }
    DWORD Fvf() const { return mFvf; }
    D3DPOOL Pool() const { return mPool; }
    ResourceData& Data() { return mData; }

    std::unique_ptr<GpuObject> gpu;
    Tracer trace;
    // Index buffers: the ranges of their indices, kept by the device under
    // Data().mutex.
    IndexRanges ranges;

private:
    D3DRESOURCETYPE Type() const;
    void FillDesc(Desc* desc) const;

    std::shared_ptr<DeviceShared> mShared;
    std::vector<uint8_t> mBytes;
    DWORD mUsage;
    D3DFORMAT mFormat;
    DWORD mFvf;
    D3DPOOL mPool;
    bool mLocked;
    bool mReadOnly = false;
    ResourceData mData;
};

typedef Buffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC> VertexBuffer;
typedef Buffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC> IndexBuffer;
template <>
D3DRESOURCETYPE VertexBuffer::Type() const;
template <>
void VertexBuffer::FillDesc(D3DVERTEXBUFFER_DESC* desc) const;
template <>
D3DRESOURCETYPE IndexBuffer::Type() const;
template <>
void IndexBuffer::FillDesc(D3DINDEXBUFFER_DESC* desc) const;

// The parts of a flexible vertex format, as byte offsets into one vertex.
struct VertexLayout {
    bool valid = false;
    bool transformed = false; // XYZRHW: screen pixels
    unsigned size = 0;
    int normal = -1, pointSize = -1, diffuse = -1, specular = -1;
    unsigned texCount = 0;
    int texOffset[8] = {};
    int texSize[8] = {};
};
VertexLayout LayoutOf(DWORD fvf);
// Vertices read by a primitive count; 0 for an unknown type.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitiveCount);

// One draw as the backend receives it, checked against the buffers' sizes.
struct DrawRequest {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT vertexCount; // vertices (non-indexed) or indices (indexed) to draw
    const VertexLayout* layout;
    DWORD fvf;
    UINT stride;
    const uint8_t* vertices;   // the vertex at index 0 of this draw
    UINT vertexRange;          // vertices readable from there
    UINT minVertex, maxVertex; // the vertices the draw reads, inclusive
    VertexBuffer* buffer;      // the stream, when the vertices come from one
    UINT bufferFirstVertex;    // index in the stream of the vertex at index 0
    const uint8_t* indices;    // null: not indexed
    UINT indexSize;
    IndexBuffer* indexBuffer;
    UINT indexByteOffset;
};

// The state a device starts with and returns to at every reset.
void DefaultRenderStates(DWORD states[D3DRS_COUNT], bool autoDepth);
void DefaultStageStates(DWORD states[8][D3DTSS_COUNT]);

class DeviceCore : public RefCounted<IDirect3DDevice8> {
public:
    DeviceCore(IDirect3D8* d3d, const D3DCAPS8& caps, const D3DDEVICE_CREATION_PARAMETERS& creation,
               const D3DPRESENT_PARAMETERS& params);
    ~DeviceCore() override;

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) override;
    HRESULT GetFrontBuffer(IDirect3DSurface8* dest) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override;

    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                            UINT stride) override;

protected:
    // What a backend adds. Each runs after the common checks passed.
    virtual HRESULT BackendTestCooperativeLevel() { return D3D_OK; }
    virtual HRESULT BackendReset(const D3DPRESENT_PARAMETERS& params) = 0;
    virtual HRESULT BackendPresent() = 0;
    virtual HRESULT BackendClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                 DWORD stencil) = 0;
    virtual HRESULT BackendDraw(const DrawRequest& draw) = 0;
    virtual HRESULT BackendFrontBuffer(Surface* dest) = 0;
    virtual bool BackendHoldsFormat(D3DFORMAT) const { return true; }
    // Tracing, for the recording backend: Note formats only when it is on.
    virtual void Record(const std::string&) {}
    bool mTracing = false;
    Tracer mResourceTrace;
    void Note(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The present parameters as the last creation or reset completed them.
    D3DPRESENT_PARAMETERS mParams;
    std::shared_ptr<DeviceShared> mShared;
    D3DCAPS8 mCaps;
    D3DDEVICE_CREATION_PARAMETERS mCreation;

    DWORD mRenderStates[D3DRS_COUNT];
    DWORD mStageStates[8][D3DTSS_COUNT];
    D3DMATRIX mWorld, mView, mProjection, mTextureMatrix[8];
    unsigned mTransformVersion = 1; // bumped by every change of a matrix
    D3DVIEWPORT8 mViewport;
    IDirect3DBaseTexture8* mTextures[8];
    DWORD mFvf;
    VertexBuffer* mStream;
    UINT mStride;
    IndexBuffer* mIndices;
    UINT mBaseVertex;
    bool mInScene;

    // The window's client size, the size of a back buffer left at 0.
    static void ClientSize(HWND window, UINT& width, UINT& height);
    // The present parameters with a zero back-buffer size completed.
    void CompleteParams(D3DPRESENT_PARAMETERS& params) const;

private:
    D3DMATRIX* Matrix(D3DTRANSFORMSTATETYPE state);
    void ResetState();
    void DropBindings();
    HRESULT Submit(DrawRequest& draw);
    // The smallest and largest of count indices of the bound index buffer
    // from index first.
    void IndexRange(size_t first, size_t count, UINT& least, UINT& most);

    IDirect3D8* mD3D;
};

void SetIdentity(D3DMATRIX& m);
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);

} // namespace d3d

namespace recording {
// The recording backend's object (see platform/RecordingDevice.h).
IDirect3D8* CreateObject();
} // namespace recording

namespace gl {
// The OpenGL backend's object; null when no OpenGL context can be made.
IDirect3D8* CreateObject();
} // namespace gl

} // namespace plat
