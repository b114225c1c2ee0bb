// Pixel formats, vertex layouts, the starting state of a device, and the
// resources that keep their data in memory for every backend.
#include "platform/d3d8/detail/D3D8Core.h"

#include "platform/d3d8/D3D8Cube.h"

#include <cstring>

namespace plat {
namespace d3d {

namespace {

// Each entry gives the format, its printable name, a byte count and whether it is
// block-compressed. For plain formats the count is bytes per pixel; for the DXT formats it is
// bytes per 4x4 block, as RowPitch and the lock offsets read it. A format missing from this table
// has no FormatInfo at all.
const FormatInfo kFormats[] = {
    // clang-format off
    {D3DFMT_A8R8G8B8, "A8R8G8B8", 4, false}, {D3DFMT_X8R8G8B8, "X8R8G8B8", 4, false},
    {D3DFMT_R5G6B5, "R5G6B5", 2, false},     {D3DFMT_X1R5G5B5, "X1R5G5B5", 2, false},
    {D3DFMT_A1R5G5B5, "A1R5G5B5", 2, false}, {D3DFMT_A4R4G4B4, "A4R4G4B4", 2, false},
    {D3DFMT_X4R4G4B4, "X4R4G4B4", 2, false}, {D3DFMT_A8, "A8", 1, false},
    {D3DFMT_L8, "L8", 1, false},             {D3DFMT_A8L8, "A8L8", 2, false},
    {D3DFMT_DXT1, "DXT1", 8, true},          {D3DFMT_DXT2, "DXT2", 16, true},
    {D3DFMT_DXT3, "DXT3", 16, true},         {D3DFMT_DXT4, "DXT4", 16, true},
    // clang-format on
    {D3DFMT_DXT5, "DXT5", 16, true},
};

// Copies the bit pattern of a float into a DWORD without converting it, because float render
// states are stored as raw bits. For example, 1.0f becomes 0x3F800000. Copying with memcpy avoids
// reading the float through a DWORD pointer.
DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

} // namespace

// Searches the table in order and returns a pointer into the static table, which stays valid for
// the whole program. It returns null for any format the table does not list, so callers must check
// before dereferencing.
const FormatInfo* FindFormat(D3DFORMAT format)
{
    for (const FormatInfo& f : kFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

// For DXT formats a row is one row of 4x4 blocks, and the width is rounded up to whole blocks. For
// example, DXT1 at width 10 gives (13/4)=3 blocks times 8 = 24 bytes, while A8R8G8B8 at width 10
// gives 40.
unsigned RowPitch(const FormatInfo& info, unsigned width)
{
    if (info.compressed)
        return ((width + 3) / 4) * info.bytesPerBlock;
    return width * info.bytesPerBlock;
}

// Compressed data has one stored row per four pixel rows, rounded up, so height 10 in DXT gives 3
// rows. Pitch times this count is a level's byte size.
unsigned StorageRows(const FormatInfo& info, unsigned height)
{
    return info.compressed ? (height + 3) / 4 : height;
}

// Counts levels by halving each side, never below 1, until both sides reach 1. For example, 256x64
// goes through 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1, which gives 9 levels. Sides that
// are not powers of two round down at each halving.
unsigned LevelCountFor(unsigned width, unsigned height)
{
    unsigned levels = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

// Every state is zeroed first, so any state not listed below starts at 0. Only the exceptions are
// written after that. Float-valued states such as the fog and point-size entries get FloatBits
// patterns, not integers.
void DefaultRenderStates(DWORD s[D3DRS_COUNT], bool autoDepth)
{
    for (int i = 0; i < D3DRS_COUNT; ++i)
        s[i] = 0;
    // Depth testing starts on only when the device was created with an automatic depth buffer.
    s[D3DRS_ZENABLE] = autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    s[D3DRS_FILLMODE] = D3DFILL_SOLID;
    s[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    s[D3DRS_ZWRITEENABLE] = TRUE;
    s[D3DRS_LASTPIXEL] = TRUE;
    s[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    s[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    s[D3DRS_CULLMODE] = D3DCULL_CCW;
    s[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    s[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    s[D3DRS_FOGEND] = FloatBits(1.0f);
    s[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    s[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    s[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    s[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    s[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    s[D3DRS_CLIPPING] = TRUE;
    s[D3DRS_LIGHTING] = TRUE;
    s[D3DRS_COLORVERTEX] = TRUE;
    s[D3DRS_LOCALVIEWER] = TRUE;
    s[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    s[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    s[D3DRS_POINTSIZE] = FloatBits(1.0f);
    s[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    s[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    s[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    s[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    s[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    // The four low bits enable writes to the red, green, blue and alpha channels, so all four are
    // on.
    s[D3DRS_COLORWRITEENABLE] = 0xF;
    s[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
}

// Fills eight stages unconditionally. The caller's array must have exactly 8 rows, whatever the
// device's stage count.
void DefaultStageStates(DWORD s[8][D3DTSS_COUNT])
{
    for (int stage = 0; stage < 8; ++stage) {
        DWORD* t = s[stage];
        for (int i = 0; i < D3DTSS_COUNT; ++i)
            t[i] = 0;
        // Only stage 0 blends at start: its colour is texture times current, and its alpha is the
        // texture's. Every later stage starts disabled, which ends the blending cascade after
        // stage 0.
        t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Every stage reads coordinate set 0 at start, as the engine's
        // state caches assume.
        t[D3DTSS_TEXCOORDINDEX] = 0;
        t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        t[D3DTSS_MAXANISOTROPY] = 1;
        t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
}

// Walks the FVF components in their fixed order (position, normal, point size, diffuse, specular,
// then texture sets) and gives each present component the running byte offset. For example,
// XYZ|DIFFUSE|TEX1 with a 2-float set gives diffuse at 12, texture 0 at 16, and a size of 24.
VertexLayout LayoutOf(DWORD fvf)
{
    VertexLayout l;
    unsigned offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: offset = 12; break;
    case D3DFVF_XYZRHW:
        offset = 16;
        l.transformed = true;
        break;
    // With no position bits, the layout is returned as default-constructed, so the valid flag set
    // at the end is never reached.
    case 0: return l;
    default: // XYZB1..XYZB5: blend weights are carried, not used
        // Each blend weight adds one 4-byte float after the 12-byte position. For XYZB1 (position
        // code 6), (6-4)/2 gives 1 weight and an offset of 16.
        offset = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - 4) / 2);
        break;
    }
    if (fvf & D3DFVF_NORMAL) {
        l.normal = static_cast<int>(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        l.pointSize = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = static_cast<int>(offset);
        offset += 4;
    }
    l.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // More than eight texture sets cannot be described, so the whole layout is discarded rather
    // than truncated.
    if (l.texCount > 8)
        return VertexLayout();
    // The two-bit size code for set i sits at bit 16+2i. Codes 0 to 3 mean 2, 3, 4 and 1 floats,
    // which is why the table is not in ascending order.
    static const int kSizes[4] = {2, 3, 4, 1};
    for (unsigned i = 0; i < l.texCount; ++i) {
        l.texOffset[i] = static_cast<int>(offset);
        l.texSize[i] = kSizes[(fvf >> (16 + 2 * i)) & 3];
        offset += 4 * static_cast<unsigned>(l.texSize[i]);
    }
    l.size = offset;
    l.valid = true;
    return l;
}

// Turns a primitive count into the number of vertices drawn. For example, 10 strip triangles need
// 12 vertices and 10 list triangles need 30. Unknown primitive types give 0.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT n)
{
    switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return 2 * n;
    case D3DPT_LINESTRIP: return n + 1;
    case D3DPT_TRIANGLELIST: return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n + 2;
    default: return 0;
    }
}

// A single set of counters for the whole process, created on first use. Resources add to it when
// they are built and subtract when they are destroyed.
MemoryCounters& Counters()
{
    static MemoryCounters counters;
    return counters;
}

// Textures

Texture::Texture(const std::shared_ptr<DeviceShared>& shared, const FormatInfo& format, unsigned width,
                 unsigned height, unsigned levels, DWORD usage, D3DPOOL pool)
    : mShared(shared), mFormat(format), mUsage(usage), mPool(pool)
{
    // A level count of 0 asks for the full chain down to 1x1.
    if (levels == 0)
        levels = LevelCountFor(width, height);
    // Each level halves the previous one, with sides clamped at 1. For example, a 64x64 DXT5 level
    // 0 has a pitch of 16 blocks times 16 = 256 bytes over 16 block rows, which is 4096 bytes.
    for (unsigned i = 0; i < levels; ++i) {
        Level l;
        l.width = width;
        l.height = height;
        l.pitch = RowPitch(format, width);
        l.size = static_cast<size_t>(l.pitch) * StorageRows(format, height);
        mLevels.push_back(std::move(l));
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    mAllocated = AllocatePlain();
    // Per-level lock flags start cleared. LockRect and UnlockRect use them to refuse a second lock
    // of the same level and to remember read-only locks.
    mLevelLocked.assign(levels, false);
    mLevelReadOnly.assign(levels, false);
    if (mPool == D3DPOOL_DEFAULT)
        ++mShared->defaultPoolResources;
    ++Counters().textures;
    // Managed textures are registered under texturesMutex in the device-wide set and in the
    // undrawn tracker, using mPlainBytes as the size. The destructor undoes both under the same
    // mutex.
    if (mPool == D3DPOOL_MANAGED) {
        std::lock_guard<std::mutex> lock(mShared->texturesMutex);
        mShared->managedTextures.insert(this);
        mShared->undrawn.Add(this, mPlainBytes);
    }
}

Texture::~Texture()
{
    // Unregisters before anything is freed, so other holders of texturesMutex never see a
    // half-destroyed texture in the shared set.
    if (mPool == D3DPOOL_MANAGED) {
        std::lock_guard<std::mutex> lock(mShared->texturesMutex);
        mShared->managedTextures.erase(this);
        mShared->undrawn.Remove(this);
    }
    gpu.reset();
    if (mPool == D3DPOOL_DEFAULT)
        --mShared->defaultPoolResources;
    --Counters().textures;
    ReleasePlain();
    ReleasePacked();
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= mLevels.size() || !desc)
        return D3DERR_INVALIDCALL;
    desc->Format = mFormat.format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = mUsage;
    desc->Pool = mPool;
    // The level size is narrowed to UINT for the descriptor.
    desc->Size = static_cast<UINT>(mLevels[level].size);
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = mLevels[level].width;
    desc->Height = mLevels[level].height;
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    // The output is cleared before the level is checked, so a caller sees null on every failure
    // after the pointer check.
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= mLevels.size())
        return D3DERR_INVALIDCALL;
    *surface = new Surface(this, level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (trace) {
        char line[64];
        std::snprintf(line, sizeof(line), "Texture::LockRect(%u, 0x%X)", level, flags);
        trace(line);
    }
    if (level >= mLevels.size() || !locked)
        return D3DERR_INVALIDCALL;
    Level& l = mLevels[level];
    unsigned x = 0, y = 0;
    if (rect) {
        // The rectangle must be non-empty and lie within the level. Right and bottom are
        // exclusive, so right equal to width is allowed.
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            static_cast<unsigned>(rect->right) > l.width || static_cast<unsigned>(rect->bottom) > l.height)
            return D3DERR_INVALIDCALL;
        x = static_cast<unsigned>(rect->left);
        y = static_cast<unsigned>(rect->top);
        // Compressed data can only be addressed by whole blocks, so the corner must fall on a
        // 4-pixel boundary.
        if (mFormat.compressed && (x % 4 || y % 4))
            return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::mutex> lock(mData.mutex);
    // Each level can be locked once at a time. Other levels may be locked at the same time, and
    // mData.locks counts them all.
    if (mLevelLocked[level])
        return D3DERR_INVALIDCALL;
    // Only the first of several overlapping level locks records where the pixels lived and which
    // version they were, and brings them into plain memory. Later locks reuse that plain copy.
    if (mData.locks == 0) {
        // The pixels come back to our memory for the lock's time.
        mBefore = mStore;
        mPlainVersion = mData.version;
        if (!MakePlain())
            return D3DERR_INVALIDCALL;
    }
    mLevelLocked[level] = true;
    mLevelReadOnly[level] = (flags & D3DLOCK_READONLY) != 0;
    ++mData.locks;
    // Compressed offsets count block rows and blocks. For example, DXT1 with pitch 24 at (8, 4)
    // gives 1*24 + 2*8 = 40. Plain offsets count pixels, so A8R8G8B8 with pitch 256 at (3, 2)
    // gives 524.
    size_t offset = mFormat.compressed ? static_cast<size_t>(y / 4) * l.pitch + (x / 4) * mFormat.bytesPerBlock
                                       : static_cast<size_t>(y) * l.pitch + x * mFormat.bytesPerBlock;
    locked->Pitch = static_cast<int>(l.pitch);
    locked->pBits = l.bytes.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= mLevels.size())
        return D3DERR_INVALIDCALL;
    std::lock_guard<std::mutex> lock(mData.mutex);
    if (!mLevelLocked[level])
        return D3DERR_INVALIDCALL;
    mLevelLocked[level] = false;
    --mData.locks;
    // A read-only unlock leaves the version alone, so a lock that only reads lets the texture
    // return to its earlier storage.
    if (!mLevelReadOnly[level])
        ++mData.version;
    // Storage decisions wait until the last level is unlocked, because the other locks still hand
    // out pointers into the plain bytes.
    if (mData.locks > 0)
        return D3D_OK;
    if (mData.version != mPlainVersion) {
        // Written: the pixels of before are stale wherever they were.
        ReleasePacked();
        mBefore = PixelStore::kPlain;
        if (mPool == D3DPOOL_MANAGED && !gpu)
            mShared->undrawn.Add(this, mPlainBytes);
    } else if (mBefore == PixelStore::kPacked) {
        ReleasePlain();
        mStore = PixelStore::kPacked;
    } else if (mBefore == PixelStore::kBackend && gpu && gpu->Holds(mData.version)) {
        DropSystemCopy();
    }
    return D3D_OK;
}

// Surfaces

Surface::Surface(const FormatInfo& format, unsigned width, unsigned height)
    : mFormat(format), mWidth(width), mHeight(height), mPitch(RowPitch(format, width)),
      mBytes(static_cast<size_t>(mPitch) * StorageRows(format, height), 0), mTexture(nullptr), mLevel(0),
      mLocked(false)
{
    // Only standalone surfaces own bytes, so only they add to the surface counter. The data starts
    // zeroed.
    Counters().surfaceBytes += mBytes.size();
}

// A level surface has no bytes of its own: mBytes stays empty, locks go to the texture, and the
// destructor's subtraction removes nothing.
Surface::Surface(Texture* texture, unsigned level)
    : mFormat(texture->Format()), mWidth(texture->Levels()[level].width), mHeight(texture->Levels()[level].height),
      mPitch(texture->Levels()[level].pitch), mTexture(texture), mLevel(level), mLocked(false)
{
    // A level surface keeps its texture alive, as its container.
    mTexture->AddRef();
}

Surface::~Surface()
{
    if (mTexture)
        mTexture->Release();
    Counters().surfaceBytes -= mBytes.size();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    // A level surface reports its texture's level, including that texture's pool and usage.
    if (mTexture)
        return mTexture->GetLevelDesc(mLevel, desc);
    desc->Format = mFormat.format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = 0;
    desc->Pool = D3DPOOL_SYSTEMMEM;
    desc->Size = static_cast<UINT>(mBytes.size());
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = mWidth;
    desc->Height = mHeight;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Delegation comes before the null check because the texture's LockRect checks the output
    // pointer itself.
    if (mTexture)
        return mTexture->LockRect(mLevel, locked, rect, flags);
    if (!locked)
        return D3DERR_INVALIDCALL;
    unsigned x = 0, y = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            static_cast<unsigned>(rect->right) > mWidth || static_cast<unsigned>(rect->bottom) > mHeight)
            return D3DERR_INVALIDCALL;
        x = static_cast<unsigned>(rect->left);
        y = static_cast<unsigned>(rect->top);
        if (mFormat.compressed && (x % 4 || y % 4))
            return D3DERR_INVALIDCALL;
    }
    // A standalone surface allows one lock at a time, tracked by a plain flag with no mutex.
    if (mLocked)
        return D3DERR_INVALIDCALL;
    mLocked = true;
    size_t offset = mFormat.compressed ? static_cast<size_t>(y / 4) * mPitch + (x / 4) * mFormat.bytesPerBlock
                                       : static_cast<size_t>(y) * mPitch + x * mFormat.bytesPerBlock;
    locked->Pitch = static_cast<int>(mPitch);
    locked->pBits = mBytes.data() + offset;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (mTexture)
        return mTexture->UnlockRect(mLevel);
    if (!mLocked)
        return D3DERR_INVALIDCALL;
    mLocked = false;
    return D3D_OK;
}

// Buffers

template <>
D3DRESOURCETYPE VertexBuffer::Type() const
{
    return D3DRTYPE_VERTEXBUFFER;
}

// Reports the buffer's byte size narrowed to UINT, along with the FVF it was created with.
template <>
void VertexBuffer::FillDesc(D3DVERTEXBUFFER_DESC* desc) const
{
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = mUsage;
    desc->Pool = mPool;
    desc->Size = static_cast<UINT>(mBytes.size());
    desc->FVF = mFvf;
}

template <>
D3DRESOURCETYPE IndexBuffer::Type() const
{
    return D3DRTYPE_INDEXBUFFER;
}

// Index buffers report their index format in place of an FVF.
template <>
void IndexBuffer::FillDesc(D3DINDEXBUFFER_DESC* desc) const
{
    desc->Format = mFormat;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = mUsage;
    desc->Pool = mPool;
    desc->Size = static_cast<UINT>(mBytes.size());
}

} // namespace d3d

// Takes a snapshot of the counters. Plain and packed texture bytes are both reported as system
// memory.
DeviceMemory GetDeviceMemory()
{
    const d3d::MemoryCounters& c = d3d::Counters();
    DeviceMemory m;
    m.textures = c.textures;
    m.textureSystemBytes = c.textureSystemBytes + c.texturePackedBytes;
    m.textureDeviceBytes = c.textureDeviceBytes;
    m.buffers = c.buffers;
    m.bufferSystemBytes = c.bufferSystemBytes;
    m.bufferDeviceBytes = c.bufferDeviceBytes;
    m.surfaceBytes = c.surfaceBytes;
    m.targetBytes = c.targetBytes;
    return m;
}

void GetTextureMemory(IDirect3DBaseTexture8* texture, size_t& system, size_t& device)
{
    system = device = 0;
    // Holds the texture's data mutex while reading sizes, because LockRect and UnlockRect move
    // pixels between stores under that same mutex.
    if (d3d::Texture* t = dynamic_cast<d3d::Texture*>(texture)) {
        std::lock_guard<std::mutex> lock(t->Data().mutex);
        system = t->SystemBytes();
        device = t->gpu ? t->gpu->DeviceBytes() : 0;
    } else if (IDirect3DCubeTexture8* cube = dynamic_cast<IDirect3DCubeTexture8*>(texture)) {
        // Cubes live in our memory only.
        D3DSURFACE_DESC desc;
        // Each level is counted six times, once per face. A level whose descriptor cannot be read
        // adds nothing.
        for (DWORD level = 0; level < cube->GetLevelCount(); ++level)
            if (cube->GetLevelDesc(level, &desc) == D3D_OK)
                system += 6 * static_cast<size_t>(desc.Size);
    }
}

} // namespace plat
