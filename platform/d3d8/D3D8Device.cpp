// The device state every backend shares: render and stage states,
// matrices, bindings, resource creation and the checks Direct3D makes
// before it draws. Backends only add what reaches the screen.
#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/host/Platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace plat {
namespace d3d {

namespace {
// What GetAvailableTextureMem reports: textures live in system memory here.
const UINT kTextureMemory = 256u << 20;
} // namespace

// Writes the 4x4 identity in place; ResetState uses it for every matrix it restores.
void SetIdentity(D3DMATRIX& m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = i == j ? 1.0f : 0.0f;
}

// Returns a times b, each entry being the dot product of a row of a with a column of b.
// MultiplyTransform passes the held matrix as a, so for row vectors the new matrix acts after the
// held one.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Bindings are nulled before ResetState runs, because ResetState reads mParams for the viewport
// and never touches bindings. DropBindings in the destructor relies on these pointers starting
// null.
DeviceCore::DeviceCore(IDirect3D8* d3d, const D3DCAPS8& caps, const D3DDEVICE_CREATION_PARAMETERS& creation,
                       const D3DPRESENT_PARAMETERS& params)
    : mParams(params), mShared(std::make_shared<DeviceShared>()), mCaps(caps), mCreation(creation), mD3D(d3d)
{
    for (auto& t : mTextures)
        t = nullptr;
    mStream = nullptr;
    mIndices = nullptr;
    mStride = 0;
    mBaseVertex = 0;
    mInScene = false;
    ResetState();
    // A device keeps its Direct3D object alive.
    mD3D->AddRef();
}

// Bound textures and buffers are released before the Direct3D object, which balances the AddRef
// taken in the constructor.
DeviceCore::~DeviceCore()
{
    DropBindings();
    mD3D->Release();
}

// Formats only while tracing is on, so an untraced call costs one test. A message longer than 511
// characters is cut by vsnprintf, which still terminates the buffer.
void DeviceCore::Note(const char* format, ...)
{
    if (!mTracing)
        return;
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    Record(buffer);
}

// If GetClientRect fails, the rect stays all zero and gives 0 by 0, which CompleteParams then
// turns into 1 by 1.
void DeviceCore::ClientSize(HWND window, UINT& width, UINT& height)
{
    RECT rc = {0, 0, 0, 0};
    GetClientRect(window, &rc);
    width = static_cast<UINT>(rc.right - rc.left);
    height = static_cast<UINT>(rc.bottom - rc.top);
}

// Fills only the fields left at zero or unknown. A 0 by 600 request on an 800 by 500 client area
// becomes 800 by 600, and an empty client area still yields at least 1 in each direction.
void DeviceCore::CompleteParams(D3DPRESENT_PARAMETERS& params) const
{
    // The device window wins; without one, the focus window given at creation is measured.
    HWND window = params.hDeviceWindow ? params.hDeviceWindow : mCreation.hFocusWindow;
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
        UINT w = 0, h = 0;
        ClientSize(window, w, h);
        if (params.BackBufferWidth == 0)
            params.BackBufferWidth = w ? w : 1;
        if (params.BackBufferHeight == 0)
            params.BackBufferHeight = h ? h : 1;
    }
    if (params.BackBufferFormat == D3DFMT_UNKNOWN)
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (params.BackBufferCount == 0)
        params.BackBufferCount = 1;
}

// Restores every piece of per-device state that Reset discards. It reads mParams for the viewport,
// so mParams must already hold the new back buffer size.
void DeviceCore::ResetState()
{
    // The flag tells DefaultRenderStates whether an automatic depth buffer exists.
    DefaultRenderStates(mRenderStates, mParams.EnableAutoDepthStencil != 0);
    DefaultStageStates(mStageStates);
    SetIdentity(mWorld);
    SetIdentity(mView);
    SetIdentity(mProjection);
    for (auto& m : mTextureMatrix)
        SetIdentity(m);
    // The version is bumped, not reset, so anything caching on it sees a change after a reset even
    // if its cached value matched before.
    ++mTransformVersion;
    mViewport.X = 0;
    mViewport.Y = 0;
    mViewport.Width = mParams.BackBufferWidth;
    mViewport.Height = mParams.BackBufferHeight;
    mViewport.MinZ = 0.0f;
    mViewport.MaxZ = 1.0f;
    // The engine's caches take the position-only format as the start.
    mFvf = D3DFVF_XYZ;
    mInScene = false;
}

// Releases what the device holds and nulls each pointer after releasing it, so a second call, as
// from Reset followed by the destructor, releases nothing twice.
void DeviceCore::DropBindings()
{
    for (auto& t : mTextures) {
        if (t)
            t->Release();
        t = nullptr;
    }
    if (mStream)
        mStream->Release();
    mStream = nullptr;
    mStride = 0;
    if (mIndices)
        mIndices->Release();
    mIndices = nullptr;
    mBaseVertex = 0;
}

HRESULT DeviceCore::TestCooperativeLevel()
{
    HRESULT hr = BackendTestCooperativeLevel();
    Note("TestCooperativeLevel() = 0x%X", static_cast<unsigned>(hr));
    return hr;
}

// A fixed figure; no allocation is counted against it.
UINT DeviceCore::GetAvailableTextureMem()
{
    return kTextureMemory;
}

HRESULT DeviceCore::GetDeviceCaps(D3DCAPS8* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = mCaps;
    return D3D_OK;
}

HRESULT DeviceCore::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    *params = mCreation;
    return D3D_OK;
}

// If the call fails at any point after DropBindings, the device keeps its old parameters and state
// but has lost all its bindings, so the caller must bind again whatever the result.
HRESULT DeviceCore::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    Note("Reset(%ux%u, windowed %d, depth %u)", params->BackBufferWidth, params->BackBufferHeight,
         static_cast<int>(params->Windowed), params->AutoDepthStencilFormat);
    // The device's own references go first; anything else still alive in
    // the default pool makes the reset fail, as Direct3D's does.
    DropBindings();
    if (mShared->defaultPoolResources > 0) {
        Note("Reset failed: %d default-pool resources alive", mShared->defaultPoolResources.load());
        return D3DERR_INVALIDCALL;
    }
    // A copy is completed so that a failing backend leaves both mParams and the caller's struct
    // unchanged; on success, both receive the completed values.
    D3DPRESENT_PARAMETERS completed = *params;
    CompleteParams(completed);
    HRESULT hr = BackendReset(completed);
    if (hr < 0)
        return hr;
    mParams = completed;
    *params = completed;
    // Runs after mParams changes so the viewport covers the new back buffer.
    ResetState();
    return D3D_OK;
}

// The rectangles, window override and region are ignored here; BackendPresent alone decides what
// is shown.
HRESULT DeviceCore::Present(const RECT*, const RECT*, HWND, const void*)
{
    HRESULT hr = BackendPresent();
    Note("Present() = 0x%X", static_cast<unsigned>(hr));
    return hr;
}

HRESULT DeviceCore::GetFrontBuffer(IDirect3DSurface8* dest)
{
    // Only this device family's Surface type passes the cast. The target must also be a
    // system-memory A8R8G8B8 surface, so every backend reads back into one layout.
    Surface* surface = dynamic_cast<Surface*>(dest);
    D3DSURFACE_DESC desc;
    if (!surface || surface->GetDesc(&desc) != D3D_OK || desc.Pool != D3DPOOL_SYSTEMMEM ||
        desc.Format != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    Note("GetFrontBuffer(%ux%u)", desc.Width, desc.Height);
    return BackendFrontBuffer(surface);
}

HRESULT DeviceCore::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Note("CreateTexture(%u, %u, %u, 0x%X, %u, %u)", width, height, levels, usage, format, pool);
    const FormatInfo* info = FindFormat(format);
    // Refused here: zero sizes, sizes past the caps, more levels than a full chain, render-target
    // or depth usage, and pools beyond system memory. Levels 0 passes this test.
    if (!info || !BackendHoldsFormat(format) || width == 0 || height == 0 || width > mCaps.MaxTextureWidth ||
        height > mCaps.MaxTextureHeight || levels > LevelCountFor(width, height) ||
        (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // Pictures made faster than presents pack them wait packed.
    if (pool == D3DPOOL_MANAGED)
        mShared->undrawn.KeepWithin(UndrawnTextures::kWhenMaking);
    Texture* t = new Texture(mShared, *info, width, height, levels, usage, pool);
    // Allocated reports whether the pixel storage could be made. The half-built texture is
    // released rather than deleted, so its reference count reaches zero the usual way.
    if (!t->Allocated()) {
        t->Release();
        return E_OUTOFMEMORY;
    }
    // Each new resource takes the device's trace setting as it stands at creation.
    t->trace = mResourceTrace;
    *texture = t;
    return D3D_OK;
}

HRESULT DeviceCore::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    Note("CreateVertexBuffer(%u, 0x%X, 0x%X, %u)", length, usage, fvf, pool);
    // The pool test accepts only the default, managed and system-memory pools.
    if (length == 0 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    VertexBuffer* b = new VertexBuffer(mShared, length, usage, D3DFMT_VERTEXDATA, fvf, pool);
    b->trace = mResourceTrace;
    *buffer = b;
    return D3D_OK;
}

HRESULT DeviceCore::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    Note("CreateIndexBuffer(%u, 0x%X, %u, %u)", length, usage, format, pool);
    // Only 16-bit and 32-bit index formats are accepted; the fvf argument is 0 because index
    // buffers have no vertex format.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    IndexBuffer* b = new IndexBuffer(mShared, length, usage, format, 0, pool);
    b->trace = mResourceTrace;
    *buffer = b;
    return D3D_OK;
}

HRESULT DeviceCore::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    Note("CreateImageSurface(%u, %u, %u)", width, height, format);
    const FormatInfo* info = FindFormat(format);
    if (!info || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *surface = new Surface(*info, width, height);
    return D3D_OK;
}

// Scenes do not nest: a second BeginScene fails, as does an EndScene without one, and Submit
// refuses any draw outside a scene.
HRESULT DeviceCore::BeginScene()
{
    Note("BeginScene()");
    if (mInScene)
        return D3DERR_INVALIDCALL;
    mInScene = true;
    return D3D_OK;
}

HRESULT DeviceCore::EndScene()
{
    Note("EndScene()");
    if (!mInScene)
        return D3DERR_INVALIDCALL;
    mInScene = false;
    return D3D_OK;
}

HRESULT DeviceCore::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    Note("Clear(%u, 0x%X, 0x%08X, %g, %u)", count, flags, color, static_cast<double>(z), stencil);
    // At least one of target, depth or stencil must be requested, and a nonzero rectangle count
    // needs a rectangle array.
    if ((count > 0 && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    // Depth and stencil clears need the automatic depth buffer, and a stencil exists only in its
    // D24S8 format.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !mParams.EnableAutoDepthStencil)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && mParams.AutoDepthStencilFormat != D3DFMT_D24S8)
        return D3DERR_INVALIDCALL;
    return BackendClear(count, rects, flags, color, z, stencil);
}

// Maps a transform type to the matrix stored for it. Any other type gives null, which every caller
// turns into D3DERR_INVALIDCALL.
D3DMATRIX* DeviceCore::Matrix(D3DTRANSFORMSTATETYPE state)
{
    if (state == D3DTS_WORLD)
        return &mWorld;
    if (state == D3DTS_VIEW)
        return &mView;
    if (state == D3DTS_PROJECTION)
        return &mProjection;
    // The eight texture transform types are consecutive, so D3DTS_TEXTURE3 selects
    // mTextureMatrix[3].
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return &mTextureMatrix[state - D3DTS_TEXTURE0];
    return nullptr;
}

HRESULT DeviceCore::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    Note("SetTransform(%u)", state);
    D3DMATRIX* held = Matrix(state);
    if (!held || !matrix)
        return D3DERR_INVALIDCALL;
    *held = *matrix;
    // Every change bumps mTransformVersion, so a consumer can tell that a matrix changed without
    // comparing matrices.
    ++mTransformVersion;
    return D3D_OK;
}

HRESULT DeviceCore::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    D3DMATRIX* held = Matrix(state);
    if (!held || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = *held;
    return D3D_OK;
}

HRESULT DeviceCore::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    Note("MultiplyTransform(%u)", state);
    D3DMATRIX* held = Matrix(state);
    if (!held || !matrix)
        return D3DERR_INVALIDCALL;
    *held = Multiply(*held, *matrix);
    ++mTransformVersion;
    return D3D_OK;
}

HRESULT DeviceCore::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    Note("SetViewport(%u, %u, %u, %u)", viewport->X, viewport->Y, viewport->Width, viewport->Height);
    // The viewport must fit inside the back buffer. On an 800 by 600 buffer, X 700 with Width 200
    // reaches 900 and is refused.
    if (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > mParams.BackBufferWidth ||
        viewport->Y + viewport->Height > mParams.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    mViewport = *viewport;
    return D3D_OK;
}

HRESULT DeviceCore::GetViewport(D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = mViewport;
    return D3D_OK;
}

HRESULT DeviceCore::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    Note("SetRenderState(%u, %u)", state, value);
    // D3DRS_COUNT bounds the state array; the value itself is stored without any check.
    if (state >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    mRenderStates[state] = value;
    return D3D_OK;
}

HRESULT DeviceCore::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= D3DRS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = mRenderStates[state];
    return D3D_OK;
}

// Only Texture objects can be bound. A cube texture is a base texture but fails the cast and is
// refused, so cubes are never sampled.
HRESULT DeviceCore::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    Note("SetTexture(%u, %p)", stage, static_cast<void*>(texture));
    if (stage >= 8 || (texture && !dynamic_cast<Texture*>(texture)))
        return D3DERR_INVALIDCALL;
    // The new texture gains its reference before the old one is released, so setting the texture
    // that is already bound never drops its count to zero.
    if (texture)
        texture->AddRef();
    if (mTextures[stage])
        mTextures[stage]->Release();
    mTextures[stage] = texture;
    return D3D_OK;
}

// Returns an extra reference that the caller must release; an empty stage yields null together
// with D3D_OK.
HRESULT DeviceCore::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    if (stage >= 8 || !texture)
        return D3DERR_INVALIDCALL;
    *texture = mTextures[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT DeviceCore::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    Note("SetTextureStageState(%u, %u, %u)", stage, state, value);
    if (stage >= 8 || state >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    mStageStates[stage][state] = value;
    return D3D_OK;
}

HRESULT DeviceCore::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value)
{
    if (stage >= 8 || state >= D3DTSS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = mStageStates[stage][state];
    return D3D_OK;
}

// The handle is stored as mFvf without checks, and Submit later refuses any draw whose code
// LayoutOf reports as invalid.
HRESULT DeviceCore::SetVertexShader(DWORD handle)
{
    Note("SetVertexShader(0x%X)", handle);
    mFvf = handle;
    return D3D_OK;
}

HRESULT DeviceCore::GetVertexShader(DWORD* handle)
{
    if (!handle)
        return D3DERR_INVALIDCALL;
    *handle = mFvf;
    return D3D_OK;
}

HRESULT DeviceCore::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    Note("SetStreamSource(%u, %p, %u)", stream, static_cast<void*>(buffer), stride);
    VertexBuffer* vb = dynamic_cast<VertexBuffer*>(buffer);
    // Flexible vertex formats read stream 0 only.
    if (stream != 0 || (buffer && (!vb || stride == 0)))
        return D3DERR_INVALIDCALL;
    // AddRef comes before Release for the same reason as in SetTexture; binding null unbinds the
    // stream and zeroes the stride.
    if (vb)
        vb->AddRef();
    if (mStream)
        mStream->Release();
    mStream = vb;
    mStride = stride;
    return D3D_OK;
}

HRESULT DeviceCore::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    Note("SetIndices(%p, %u)", static_cast<void*>(buffer), baseVertexIndex);
    IndexBuffer* ib = dynamic_cast<IndexBuffer*>(buffer);
    if (buffer && !ib)
        return D3DERR_INVALIDCALL;
    if (ib)
        ib->AddRef();
    if (mIndices)
        mIndices->Release();
    mIndices = ib;
    mBaseVertex = baseVertexIndex;
    return D3D_OK;
}

// The last step shared by every draw. It requires an open scene, a nonzero vertex count and a
// stride that covers the layout, so a 24-byte layout drawn with stride 20 is refused.
HRESULT DeviceCore::Submit(DrawRequest& draw)
{
    if (!mInScene || draw.vertexCount == 0)
        return D3DERR_INVALIDCALL;
    VertexLayout layout = LayoutOf(mFvf);
    if (!layout.valid || draw.stride < layout.size)
        return D3DERR_INVALIDCALL;
    // layout lives in this stack frame, so the pointer is valid only for the duration of
    // BackendDraw.
    draw.layout = &layout;
    draw.fvf = mFvf;
    return BackendDraw(draw);
}

HRESULT DeviceCore::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    Note("DrawPrimitive(%u, %u, %u)", type, startVertex, primitiveCount);
    if (!mStream)
        return D3DERR_INVALIDCALL;
    DrawRequest d = {};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertexCount = VertexCountOf(type, primitiveCount);
    d.stride = mStride;
    const size_t length = mStream->Bytes().size();
    // A partial trailing vertex counts as available: 100 bytes at stride 32 give 3 whole vertices
    // plus 1 partial, so 4. The next test then requires the last vertex's layout bytes to fit.
    const size_t available = length / mStride + (length % mStride ? 1 : 0);
    if (static_cast<size_t>(startVertex) + d.vertexCount > available)
        return D3DERR_INVALIDCALL;
    // The last vertex must fit whole.
    if (d.vertexCount &&
        (static_cast<size_t>(startVertex) + d.vertexCount - 1) * mStride + LayoutOf(mFvf).size > length)
        return D3DERR_INVALIDCALL;
    // minVertex and maxVertex are relative to this pointer, so they run from 0 to vertexCount-1
    // whatever startVertex is. Submit refuses a zero count before maxVertex is used.
    d.vertices = mStream->Bytes().data() + static_cast<size_t>(startVertex) * mStride;
    d.vertexRange = d.vertexCount;
    d.minVertex = 0;
    d.maxVertex = d.vertexCount - 1;
    d.buffer = mStream;
    // bufferFirstVertex records the vertex of the bound buffer at which d.vertices starts.
    d.bufferFirstVertex = startVertex;
    return Submit(d);
}

// Finds the smallest and largest of count indices starting at index first, reading them while
// holding the buffer data's mutex.
void DeviceCore::IndexRange(size_t first, size_t count, UINT& least, UINT& most)
{
    ResourceData& data = mIndices->Data();
    const unsigned indexSize = mIndices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    const uint8_t* bytes = mIndices->Bytes().data();
    std::lock_guard<std::mutex> lock(data.mutex);
    // A static buffer's ranges are learnt once after each unlock; dynamic
    // ones (rewritten every frame) and one being written are read index by
    // index.
    if ((mIndices->Usage() & D3DUSAGE_DYNAMIC) || data.locks > 0) {
        IndexRanges::Scan(bytes, indexSize, first, count, least, most);
        return;
    }
    IndexRanges& ranges = mIndices->ranges;
    // A mismatch with data.version rebuilds the ranges over the whole buffer once; later draws
    // reuse that build until the version moves again.
    if (ranges.version != data.version) {
        ranges.Build(bytes, mIndices->Bytes().size(), indexSize);
        ranges.version = data.version;
    }
    ranges.Range(bytes, indexSize, first, count, least, most);
}

HRESULT DeviceCore::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                         UINT primitiveCount)
{
    Note("DrawIndexedPrimitive(%u, %u, %u, %u, %u)", type, minIndex, numVertices, startIndex, primitiveCount);
    if (!mStream || !mIndices)
        return D3DERR_INVALIDCALL;
    DrawRequest d = {};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertexCount = VertexCountOf(type, primitiveCount);
    d.stride = mStride;
    d.indexSize = mIndices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    const std::vector<uint8_t>& indices = mIndices->Bytes();
    const size_t first = static_cast<size_t>(startIndex) * d.indexSize;
    // The index window must lie inside the buffer: 6 indices starting at index 10 of a 16-bit
    // buffer need bytes 20 to 31.
    if (first + static_cast<size_t>(d.vertexCount) * d.indexSize > indices.size())
        return D3DERR_INVALIDCALL;
    const size_t length = mStream->Bytes().size();
    const size_t base = static_cast<size_t>(mBaseVertex) * mStride;
    const unsigned vertexSize = LayoutOf(mFvf).size;
    if (base + vertexSize > length)
        return D3DERR_INVALIDCALL;
    // Counts the vertices whose layout bytes fit after the base. With length 100, base 0, layout
    // 12 and stride 32, this gives 88/32+1 = 3, so an index of 3 is refused.
    d.vertexRange = static_cast<UINT>((length - base - vertexSize) / mStride + 1);
    // Indices outside the stream would read past its end: refused.
    IndexRange(startIndex, d.vertexCount, d.minVertex, d.maxVertex);
    // The caller's minIndex and numVertices are not used; the bounds come from the indices
    // actually read.
    if (d.maxVertex >= d.vertexRange)
        return D3DERR_INVALIDCALL;
    // Indices are relative to mBaseVertex, so vertices points at the base vertex rather than at
    // the start of the buffer.
    d.vertices = mStream->Bytes().data() + base;
    d.buffer = mStream;
    d.bufferFirstVertex = mBaseVertex;
    d.indices = indices.data() + first;
    d.indexBuffer = mIndices;
    d.indexByteOffset = static_cast<UINT>(first);
    return Submit(d);
}

// With no buffer to bound it, the vertex range is exactly the drawn vertices.
HRESULT DeviceCore::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    Note("DrawPrimitiveUP(%u, %u, %u)", type, primitiveCount, stride);
    if (!vertices || stride == 0)
        return D3DERR_INVALIDCALL;
    DrawRequest d = {};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertexCount = VertexCountOf(type, primitiveCount);
    d.stride = stride;
    d.vertices = static_cast<const uint8_t*>(vertices);
    d.vertexRange = d.vertexCount;
    d.minVertex = 0;
    // A zero count keeps maxVertex at 0 instead of wrapping around; Submit refuses that count in
    // any case.
    d.maxVertex = d.vertexCount ? d.vertexCount - 1 : 0;
    HRESULT hr = Submit(d);
    // Drawing from user memory leaves stream 0 unset, as Direct3D does.
    if (mStream)
        mStream->Release();
    mStream = nullptr;
    mStride = 0;
    return hr;
}

} // namespace d3d

namespace {
// A process-wide choice, read only by Direct3DCreate8. It must be set before the Direct3D object
// is created, because objects that already exist keep their backend.
RenderBackend gRenderBackend = RenderBackend::Automatic;
}

void SetRenderBackend(RenderBackend backend)
{
    gRenderBackend = backend;
}

RenderBackend GetRenderBackend()
{
    return gRenderBackend;
}

} // namespace plat

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    // Any SDK version other than the one this code was built against yields null, as Direct3D
    // does.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    plat::RenderBackend backend = plat::GetRenderBackend();
    // Automatic chooses recording when the window backend is Null and OpenGL otherwise; any value
    // other than Recording ends at OpenGL.
    if (backend == plat::RenderBackend::Automatic)
        backend = plat::GetWindowBackend() == plat::WindowBackend::Null ? plat::RenderBackend::Recording
                                                                        : plat::RenderBackend::OpenGL;
    if (backend == plat::RenderBackend::Recording)
        return plat::recording::CreateObject();
    return plat::gl::CreateObject();
}
