/*
 * Loads pictures into Direct3D 8 managed textures whose sides are padded up to powers of two, and
 * records a scale transform that maps texture coordinates onto the picture's part. A name can
 * carry an alpha picture after ':' and load options after '*'. LoadFile first tries a disk cache
 * (a hashed DDS file plus a side file), then finds the image file and loads it through the base
 * loader. In-memory data is decoded into a system-memory texture and copied level by level into a
 * texture made by Create. An alpha picture is loaded as a second Texture, and ApplyAlpha writes
 * its brightness into each level's alpha byte.
 */
#include "engine/media/Texture.h"

#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/media/Render.h"
#include "engine/media/TextureUtil.h"

#include "platform/d3d8/D3DX8.h"
#include "platform/host/Files.h"

#include <boost/thread/lock_guard.hpp>

#include <climits>
#include <cstdio>
#include <vector>

namespace zov {

Cache<Texture> g_textureCache;

namespace {

using texture_util::Exponent;
using texture_util::PowerOfTwoAtLeast;

// Tried in this order, and the first file found wins: "logo" becomes logo.dds before logo.png.
const char* const kImageExtensions[] = {".dds", ".tga", ".png", ".jpg", ".bmp"};

// Recursive, so a thread that already holds the render lock can take it again.
typedef boost::lock_guard<boost::recursive_try_mutex> RenderLock;

bool CacheEnabled()
{
    // A missing variable counts as off.
    return g_texture_cache_enable && g_texture_cache_enable->GetInt() != 0;
}

// A name has an extension when a '.' follows its last '\' (any '.' without one).
bool HasExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    // "fx\a.b\logo" has its last '.' before its last '\', so it has no extension; "logo.png" has
    // one.
    const size_t slash = name.rfind('\\');
    return slash == std::string::npos || dot > slash;
}

// C atoi: leading blanks, a sign, decimal digits; anything else ends it.
int32_t DecimalPrefix(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), static_cast<int64_t>(INT_MAX) + 1);
    value = negative ? -value : value;
    // "99999999999" clamps to INT_MAX; text with no digits, such as "abc", gives 0.
    return static_cast<int32_t>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

uint32_t GetLE32(const uint8_t* p)
{
    // Byte order is fixed little-endian whatever the host, matching PutLE32.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

D3DMATRIX ScaleMatrix(float u, float v)
{
    // Only the diagonal is set: u and v scale the first two coordinates, and the rest pass through
    // unchanged.
    D3DMATRIX m = {};
    m.m[0][0] = u;
    m.m[1][1] = v;
    m.m[2][2] = 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

Mat4 ScaleMat4(float u, float v)
{
    const D3DMATRIX d = ScaleMatrix(u, v);
    return Mat4(&d.m[0][0]);
}

// A side of a level's image part: halved per level, never below 1.
unsigned LevelSide(unsigned side, unsigned level)
{
    // The guard keeps the shift below 32, where it would be undefined. Side 100 gives 12 at level
    // 3 and 1 from level 7 on.
    return level < 32 ? std::max(side >> level, 1u) : 1u;
}

// The six values of a texture-cache side file.
struct CacheInfo {
    uint32_t imageWidth, imageHeight, textureWidth, textureHeight, levels;
    D3DFORMAT format;
};

// Whether the values can describe a texture we wrote: a picture without a
// side of 0 inside its texture, and at least one level.
bool IsSound(const CacheInfo& c)
{
    return c.imageWidth > 0 && c.imageHeight > 0 && c.imageWidth <= c.textureWidth &&
           c.imageHeight <= c.textureHeight && c.levels > 0;
}

// Whether the cached DDS is the texture the side file describes, judged on
// its header: the same sides, and the levels the side file counts on.
bool Matches(const CacheInfo& c, const std::vector<uint8_t>& dds)
{
    D3DXIMAGE_INFO header;
    // A non-negative HRESULT is success. The cache may hold more levels than the side file counts,
    // but never fewer.
    return D3DXGetImageInfoFromFileInMemory(dds.data(), static_cast<UINT>(dds.size()), &header) >= 0 &&
           header.ImageFileFormat == D3DXIFF_DDS && header.Width == c.textureWidth &&
           header.Height == c.textureHeight && c.levels <= header.MipLevels;
}

} // namespace

Texture::Texture()
    : Resource("Texture"), mImageWidth(1), mImageHeight(1), mTextureWidth(1), mTextureHeight(1), mMipLevels(0),
      mUScale(1.0f), mVScale(1.0f), mIdentity(true)
{
}

Texture::~Texture()
{
    Reset();
}

void Texture::Reset()
{
    // Reset runs before every rebuild and from the destructor; dropping mTexture releases this
    // object's reference to the device texture.
    mTexture.reset();
    mImageWidth = mImageHeight = 1;
    mTextureWidth = mTextureHeight = 1;
    mMipLevels = 1;
    mUScale = mVScale = 1.0f;
    mTransform = Mat4();
    mAnimTransform = Mat4();
    mIdentity = true;
    // Puts the base transformation back to its starting values, so UpdateTransforms does not carry
    // over a previous texture's animation.
    SetTransform(Vec2(0.0f, 0.0f), 0, Vec2(1.0f, 1.0f));
}

Texture::NameParts Texture::SplitName(const std::string& name)
{
    // Only a ':' before the first '*' starts an alpha name; later ones belong to an option.
    NameParts parts;
    // "a:b*mipmaps.1*fmt.dxt5" splits into base "a", alpha "b" and options "mipmaps.1*fmt.dxt5";
    // "a*x:y" has no alpha, since its ':' comes after the '*'.
    const size_t star = name.find('*');
    const size_t colon = name.find(':');
    parts.hasAlpha = colon != std::string::npos && (star == std::string::npos || colon < star);
    // Without ':' or '*', substr up to npos keeps the whole name as the base.
    parts.base = name.substr(0, parts.hasAlpha ? colon : star);
    if (parts.hasAlpha)
        parts.alpha = name.substr(colon + 1, star == std::string::npos ? std::string::npos : star - colon - 1);
    if (star != std::string::npos)
        parts.options = name.substr(star + 1);
    return parts;
}

Result Texture::FindImageFile(const std::string& base, std::string& file)
{
    return FindImageFile(*FileSystem::Instance(), base, file);
}

Result Texture::FindImageFile(FileSystem& files, const std::string& base, std::string& file)
{
    file = base;
    // A name given with an extension is tried only as it stands.
    if (HasExtension(base))
        return Failed(files.FindFile(base)) ? ZOV_E_NOTFOUND : ZOV_OK;
    Result r = ZOV_E_NOTFOUND;
    for (const char* extension : kImageExtensions) {
        r = files.FindFile(base + extension);
        if (Succeeded(r)) {
            file = base + extension;
            return r;
        }
    }
    // When every extension fails, the last lookup's result is returned.
    return r;
}

void Texture::ReadOptions(const std::string& options)
{
    size_t start = 0;
    while (start < options.size()) {
        // Options are separated by '*'; each one is "key.value", split at its first '.'.
        size_t end = options.find('*', start);
        if (end == std::string::npos)
            end = options.size();
        const std::string option = options.substr(start, end - start);
        start = end + 1;
        // An empty option, or one without '.', says nothing.
        const size_t dot = option.find('.');
        if (dot == std::string::npos)
            continue;
        const std::string key = option.substr(0, dot);
        const std::string value = option.substr(dot + 1);
        if (key == "mipmaps") {
            // "mipmaps.3x" gives 3; a value with no digits gives 0, which D3DX takes as a full mip
            // chain.
            mLoadInfo->mipCount = DecimalPrefix(value);
        } else if (key == "fmt") {
            static const struct {
                const char* name;
                D3DFORMAT format;
            } kFormats[] = {{"a8r8g8b8", D3DFMT_A8R8G8B8}, {"x8r8g8b8", D3DFMT_X8R8G8B8}, {"dxt1", D3DFMT_DXT1},
                            {"dxt2", D3DFMT_DXT2},         {"dxt3", D3DFMT_DXT3},         {"dxt4", D3DFMT_DXT4},
                            {"dxt5", D3DFMT_DXT5}};
            Render* render = Render::Instance();
            IDirect3DDevice8* device = render->GetDevice();
            IDirect3D8* d3d = render->GetD3D();
            for (const auto& f : kFormats) {
                // A name that matches no entry, or a missing device, leaves the format unchanged.
                if (value != f.name || !device || !d3d)
                    continue;
                D3DDEVICE_CREATION_PARAMETERS creation;
                // The format is only taken when the adapter can make a texture of it alongside the
                // back-buffer format; otherwise the decoder keeps choosing.
                if (Succeeded(device->GetCreationParameters(&creation)) &&
                    Succeeded(d3d->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType,
                                                     render->GetPresentParams().BackBufferFormat, 0,
                                                     D3DRTYPE_TEXTURE, f.format)))
                    mLoadInfo->format = f.format;
            }
        }
    }
}

Result Texture::LoadFile(const std::string& name)
{
    // The load options live exactly as long as this call.
    boost::shared_ptr<boost::scoped_ptr<LoadInfo>> dropInfo(&mLoadInfo, loadinfo_reset());

    // The cache is keyed on the whole name, alpha and options included, so "a*fmt.dxt5" and "a"
    // are separate entries.
    if (CacheEnabled()) {
        Result cached = ZOV_OK;
        if (LoadFromCache(name, cached))
            return cached;
    }

    // A fresh LoadInfo for each call; ReadOptions fills it and the decode reads it.
    mLoadInfo.reset(new LoadInfo);
    const NameParts parts = SplitName(name);
    const std::string& base = parts.base;
    const std::string& alpha = parts.alpha;
    const bool hasAlpha = parts.hasAlpha;
    if (name.find('*') != std::string::npos)
        ReadOptions(parts.options);

    std::string baseFile;
    Result r = FindImageFile(base, baseFile);
    if (Failed(r)) {
        LogError("Can't find image file for a name %s", base.c_str());
        return r;
    }

    if (!hasAlpha) {
        r = Resource::LoadFile(baseFile);
        // Only a successful load is cached.
        if (Succeeded(r) && CacheEnabled())
            SaveToCache(name);
        return r;
    }

    std::string alphaFile;
    r = FindImageFile(alpha, alphaFile);
    if (Failed(r)) {
        LogError("Can't find image file for a name %s", alpha.c_str());
        return r;
    }
    // The alpha picture loads through its own LoadFile, with its own LoadInfo and possibly its own
    // cache entry, so this name's options do not apply to it; the local is freed on return.
    Texture alphaTexture;
    r = alphaTexture.LoadFile(alphaFile);
    if (Failed(r)) {
        // No image was built: the caller must not take this for a texture.
        LogWarning("Alpha file \"%s\" not loaded!", alphaFile.c_str());
        return r;
    }
    // The merged alpha needs a format with an alpha channel; a format chosen by an option, such as
    // dxt5, is kept.
    if (mLoadInfo->format == D3DFMT_UNKNOWN)
        mLoadInfo->format = D3DFMT_A8R8G8B8;
    r = Resource::LoadFile(baseFile);
    if (Succeeded(r)) {
        // The full name, alpha part included, replaces the base file's name, so messages and the
        // cache refer to the combined texture.
        mFileName = name;
        // A failed merge only skips the cache: r still reports that the base picture loaded.
        if (Succeeded(ApplyAlpha(alphaTexture)) && CacheEnabled())
            SaveToCache(name);
    }
    return r;
}

Result Texture::LoadFromMemory(const void* data, uint32_t size)
{
    if (!data)
        return ZOV_E_INVALID;
    Reset();
    Render* render = Render::Instance();
    IDirect3DTexture8* system = nullptr;
    D3DXIMAGE_INFO info = {};
    HRESULT hr;
    {
        // The lock is held only around the decode; the copy below takes it again inside Create.
        RenderLock lock(render->GetLock());
        // The decode goes to system memory with no image filter; info receives the picture's own
        // sides, which size the device texture.
        hr = D3DXCreateTextureFromFileInMemoryEx(render->GetDevice(), data, size, D3DX_DEFAULT, D3DX_DEFAULT,
                                                 mLoadInfo ? static_cast<UINT>(mLoadInfo->mipCount) : 0, 0,
                                                 mLoadInfo ? mLoadInfo->format : D3DFMT_UNKNOWN, D3DPOOL_SYSTEMMEM,
                                                 D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info, nullptr, &system);
    }
    if (Failed(hr))
        return hr;
    // The result stays the decoder's: a texture that can't be copied is logged and left empty.
    const Result copied = CopyFromSystemTexture(system, info.Width, info.Height);
    if (Failed(copied))
        LogWarning("Can't copy texture \"%s\" to the device (hr == 0x%X)", mFileName.c_str(),
                   static_cast<unsigned>(copied));
    // The system texture is released whether or not the copy worked.
    system->Release();
    return hr;
}

Result Texture::CopyFromSystemTexture(IDirect3DTexture8* system, unsigned imageWidth, unsigned imageHeight)
{
    if (!system)
        return ZOV_E_INVALID;
    D3DSURFACE_DESC desc;
    HRESULT hr = system->GetLevelDesc(0, &desc);
    if (Failed(hr))
        return hr;
    // The device texture gets as many levels as the decoder produced.
    const unsigned levels = system->GetLevelCount();
    // Create pads the picture's sides to powers of two and takes level 0's format.
    Result r = Create(imageWidth, imageHeight, levels, desc.Format);
    if (Failed(r))
        return r;
    if (!mTexture)
        return ZOV_E_DEVICE;
    // Levels are copied in order, and the first failed level ends the copy.
    for (unsigned level = 0; level < levels; ++level) {
        hr = texture_util::CopySurface([&](IDirect3DSurface8** s) { return system->GetSurfaceLevel(level, s); },
                                       [&](IDirect3DSurface8** s) { return mTexture->GetSurfaceLevel(level, s); });
        if (Failed(hr))
            return hr;
    }
    return ZOV_OK;
}

Result Texture::Create(unsigned imageWidth, unsigned imageHeight, unsigned levels, D3DFORMAT format)
{
    // Reset runs first, so a refused size leaves the object empty, with 1x1 sizes.
    Reset();
    // A picture with a side of 0 has no pixels to copy: its levels would be read through no buffer.
    if (imageWidth == 0 || imageHeight == 0)
        return ZOV_E_INVALID;
    mImageWidth = imageWidth;
    mImageHeight = imageHeight;
    // A 100x60 picture gets a 128x64 texture, with mUScale 0.78125 and mVScale 0.9375.
    mTextureWidth = PowerOfTwoAtLeast(imageWidth);
    mTextureHeight = PowerOfTwoAtLeast(imageHeight);
    // With levels 0 the device builds a full chain, and mMipLevels records the Exponent of the
    // larger padded side.
    mMipLevels = levels ? levels : std::max(Exponent(mTextureWidth), Exponent(mTextureHeight));
    mUScale = static_cast<float>(mImageWidth) / static_cast<float>(mTextureWidth);
    mVScale = static_cast<float>(mImageHeight) / static_cast<float>(mTextureHeight);
    mTransform = ScaleMat4(mUScale, mVScale);

    Render* render = Render::Instance();
    RenderLock lock(render->GetLock());
    // Without a device hr stays D3DERR_INVALIDCALL, but the sizes and transforms are still set.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (IDirect3DDevice8* device = render->GetDevice()) {
        IDirect3DTexture8* created = nullptr;
        // The managed pool lets the Direct3D runtime keep a copy of the texture across device
        // resets.
        hr = device->CreateTexture(mTextureWidth, mTextureHeight, levels, 0, format, D3DPOOL_MANAGED, &created);
        if (Succeeded(hr))
            mTexture.reset(created, IUnknownDeleter());
    }
    UpdateTransforms();
    return hr;
}

void Texture::UpdateTransforms()
{
    // A padded picture is never the identity: 100x60 in 128x64 has to scale its coordinates.
    mIdentity = mImageWidth == mTextureWidth && mImageHeight == mTextureHeight && GetTransformation().IsIdentity();
    mAnimTransform = GetTransformation().ToMat4();
}

size_t Texture::LevelBytes(unsigned level) const
{
    // Four bytes per pixel of the picture's part, not the padded texture: level 2 of 100x60 is
    // 25x15x4 = 1500 bytes.
    return static_cast<size_t>(LevelSide(mImageWidth, level)) * LevelSide(mImageHeight, level) * 4;
}

Result Texture::CopyLevel(unsigned level, void* buffer, size_t bytes, bool write) const
{
    // A buffer shorter than the level's picture part is refused before the device is touched.
    if (!mTexture || !buffer || bytes < LevelBytes(level))
        return ZOV_E_INVALID;
    const unsigned w = LevelSide(mImageWidth, level);
    const unsigned h = LevelSide(mImageHeight, level);
    Render* render = Render::Instance();
    RenderLock lock(render->GetLock());
    IDirect3DDevice8* device = render->GetDevice();
    if (!device)
        return ZOV_E_DEVICE;
    // Only the w-by-h picture part of the level is copied; write picks the direction.
    return texture_util::CopyPixels(
        device, [&](IDirect3DSurface8** s) { return mTexture->GetSurfaceLevel(level, s); }, w, h, buffer, write);
}

Result Texture::ReadLevel(unsigned level, void* buffer, size_t bytes) const
{
    return CopyLevel(level, buffer, bytes, false);
}

Result Texture::WriteLevel(unsigned level, const void* buffer, size_t bytes)
{
    return CopyLevel(level, const_cast<void*>(buffer), bytes, true);
}

Result Texture::ApplyAlpha(const Texture& alpha)
{
    if (!mTexture || !alpha.mTexture)
        return ZOV_E_INVALID;
    // Both buffers are sized for level 0, the largest level, and are reused for every smaller
    // level.
    std::vector<uint8_t> pixels(static_cast<size_t>(mImageWidth) * mImageHeight * 4);
    std::vector<uint8_t> alphaPixels(static_cast<size_t>(alpha.mImageWidth) * alpha.mImageHeight * 4);
    // The step from a base pixel to an alpha pixel: a 100-wide base over a 50-wide alpha gives
    // 0.5, so base column 9 reads alpha column 4.
    const float gx = static_cast<float>(alpha.mImageWidth) / static_cast<float>(mImageWidth);
    const float gy = static_cast<float>(alpha.mImageHeight) / static_cast<float>(mImageHeight);
    // Only the levels that both textures have get alpha.
    const unsigned levels = std::min(mMipLevels, alpha.mMipLevels);
    for (unsigned level = 0; level < levels; ++level) {
        const unsigned w = LevelSide(mImageWidth, level), h = LevelSide(mImageHeight, level);
        const unsigned aw = LevelSide(alpha.mImageWidth, level), ah = LevelSide(alpha.mImageHeight, level);
        // A level that can't be read or written is logged; the others still get their alpha.
        const Result read = ReadLevel(level, pixels.data(), pixels.size());
        const Result readAlpha = alpha.ReadLevel(level, alphaPixels.data(), alphaPixels.size());
        if (Failed(read) || Failed(readAlpha))
            LogWarning("Can't read level %u of \"%s\" or of its alpha image", level, mFileName.c_str());
        for (unsigned i = 0; i < h; ++i)
            for (unsigned j = 0; j < w; ++j) {
                // The sampled pixel stays inside the alpha image's level.
                const unsigned ai = std::min(static_cast<unsigned>(static_cast<float>(i) * gy), ah - 1);
                const unsigned aj = std::min(static_cast<unsigned>(static_cast<float>(j) * gx), aw - 1);
                const uint8_t* a = &alphaPixels[(static_cast<size_t>(ai) * aw + aj) * 4];
                // The mean of the first three bytes, slightly under: three bytes of 255 give
                // 254.97, stored as 254.
                const float brightness = static_cast<float>(a[0] + a[1] + a[2]) * 0.3333f;
                // Only byte 3 of each pixel changes, so the other three bytes keep the base
                // picture.
                pixels[(static_cast<size_t>(i) * w + j) * 4 + 3] = static_cast<uint8_t>(brightness);
            }
        if (Failed(WriteLevel(level, pixels.data(), pixels.size())))
            LogWarning("Can't write level %u of \"%s\"", level, mFileName.c_str());
    }
    // This returns success even when levels failed; the warnings are the only record of it.
    return ZOV_OK;
}

std::string Texture::GetCacheFileName(const std::string& name)
{
    uint32_t seed = 0;
    for (char c : name) {
        // Each char is sign-extended first, so bytes above 127 mix in as large values; the hash
        // also tells capitals from lower case.
        const uint32_t byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        seed ^= byte + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    }
    char text[16];
    // At most eight hex digits plus ".dds" and the terminator fit the 16-byte buffer.
    std::snprintf(text, sizeof(text), "%X.dds", seed);
    return text;
}

bool Texture::LoadFromCache(const std::string& name, Result& result)
{
    FileSystem* fs = FileSystem::Instance();
    const std::string ddsName = GetCacheFileName(name);
    const std::string infoName = ddsName + ".info";
    // The result is true only when a texture was built, and only then is result set; false sends
    // LoadFile on to a normal load.
    int32_t size = 0;
    if (Failed(fs->GetFileSize(infoName, &size)))
        return false;
    // A side file too short for its six values is no entry.
    if (size < static_cast<int32_t>(kCacheInfoBytes))
        return false;
    std::vector<uint8_t> info(static_cast<size_t>(size));
    int32_t read = 0;
    if (Failed(fs->ReadFile(infoName, info.data(), size, &read)) || read != size)
        return false;
    // The name follows the six values: another name with the same hash is a miss.
    if (std::string(info.begin() + kCacheInfoBytes, info.end()) != name)
        return false;
    // The six values, in the order SaveToCache writes them.
    const CacheInfo values = {GetLE32(&info[0]),  GetLE32(&info[4]),  GetLE32(&info[8]),
                              GetLE32(&info[12]), GetLE32(&info[16]), GetLE32(&info[20])};
    // Every size is checked before it is believed: the alpha merge and the
    // level reads allocate by the picture's size.
    if (!IsSound(values)) {
        LogError("Texture cache side file \"%s\" is damaged", infoName.c_str());
        return false;
    }

    // A cached DDS of zero bytes is a miss.
    if (Failed(fs->GetFileSize(ddsName, &size)) || size <= 0)
        return false;
    std::vector<uint8_t> dds(static_cast<size_t>(size));
    if (Failed(fs->ReadFile(ddsName, dds.data(), size, &read)) || read != size)
        return false;
    if (!Matches(values, dds)) {
        LogError("Texture cache side file \"%s\" is damaged", infoName.c_str());
        return false;
    }

    // The sizes and transforms come from the side file, since the DDS holds only the padded
    // texture.
    mImageWidth = values.imageWidth;
    mImageHeight = values.imageHeight;
    mTextureWidth = values.textureWidth;
    mTextureHeight = values.textureHeight;
    mMipLevels = values.levels;
    mUScale = static_cast<float>(mImageWidth) / static_cast<float>(mTextureWidth);
    mVScale = static_cast<float>(mImageHeight) / static_cast<float>(mTextureHeight);
    mTransform = ScaleMat4(mUScale, mVScale);
    UpdateTransforms();

    Render* render = Render::Instance();
    IDirect3DTexture8* created = nullptr;
    HRESULT hr;
    {
        RenderLock lock(render->GetLock());
        // Rebuilt at the recorded padded sides, level count and format, with no filtering, so the
        // stored pixels load unchanged.
        hr = D3DXCreateTextureFromFileInMemoryEx(render->GetDevice(), dds.data(), static_cast<UINT>(size),
                                                 mTextureWidth, mTextureHeight, mMipLevels, 0, values.format,
                                                 D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr,
                                                 nullptr, &created);
    }
    if (Failed(hr))
        return false;
    mTexture.reset(created, IUnknownDeleter());
    // result is the creation's HRESULT, a success code here.
    result = hr;
    return true;
}

void Texture::SaveToCache(const std::string& name)
{
    // Without the variable the folder is empty, and the files are named bare.
    const std::string folder = g_texture_cache_folder ? g_texture_cache_folder->GetValue() : std::string();
    // The folder as given, capitals kept; the file name in lower case, as the
    // file system looks names up below a search path.
    const std::string path = folder + LowerName(GetCacheFileName(name));
    // The folder is made when missing (one level); its parents are the application's.
    if (!folder.empty() && folder.back() == '\\' && !plat::FolderExists(folder))
        plat::MakeFolder(folder.substr(0, folder.size() - 1));

    plat::File file;
    if (file.Open(path + ".info", plat::File::WriteNew)) {
        // The side file records format 0 when there is no texture or its description can't be
        // read.
        D3DFORMAT format = 0;
        D3DSURFACE_DESC desc;
        if (mTexture && Succeeded(mTexture->GetLevelDesc(0, &desc)))
            format = desc.Format;
        std::vector<uint8_t> info;
        PutLE32(info, mImageWidth);
        PutLE32(info, mImageHeight);
        PutLE32(info, mTextureWidth);
        PutLE32(info, mTextureHeight);
        PutLE32(info, mMipLevels);
        PutLE32(info, format);
        // The name is stored without a terminator; its length is what remains of the file after
        // the six values.
        info.insert(info.end(), name.begin(), name.end());
        file.Write(info.data(), info.size());
        file.Close();
    }
    // Writes every level of the padded texture; LoadFromCache later checks its sides and level
    // count against the side file.
    D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, mTexture.get(), nullptr);
}

} // namespace zov
