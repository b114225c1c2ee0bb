// Image files into textures: DDS by our own reader, JPEG by libjpeg, PNG,
// BMP and TGA by the image decoder; sizes padded to powers of two with the
// image in the top-left corner, missing levels made with a box filter, and
// the pixels converted to the texture's format.
#include "platform/d3d8/detail/D3DXCore.h"
#include "platform/d3d8/detail/JpegDecoder.h"

#include <stb/stb_image.h>

#include <cstring>
#include <functional>

namespace plat {
namespace d3dx {

namespace {

// A decoded file: a DDS image, or one picture in 32-bit ARGB.
struct Source {
    bool isDds = false;
    DdsImage dds;
    Pixels pixels;
    D3DFORMAT format = D3DFMT_UNKNOWN; // the file's own format
    D3DXIMAGE_FILEFORMAT fileType = D3DXIFF_BMP;
    unsigned width = 0, height = 0;
};

D3DXIMAGE_FILEFORMAT FileTypeOf(const uint8_t* p, size_t size)
{
    if (size >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return D3DXIFF_PNG;
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
        return D3DXIFF_JPG;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M')
        return D3DXIFF_BMP;
    return D3DXIFF_TGA; // the one format without a signature
}

HRESULT DecodeFile(const void* data, UINT size, Source& source)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!data || size == 0)
        return D3DERR_INVALIDCALL;
    if (IsDds(bytes, size)) {
        std::string error;
        if (!ReadDds(bytes, size, source.dds, error))
            return D3DXERR_INVALIDDATA;
        source.isDds = true;
        source.format = source.dds.format;
        source.fileType = D3DXIFF_DDS;
        source.width = source.dds.width;
        source.height = source.dds.height;
        return D3D_OK;
    }
    if (size > 0x7FFFFFFFu)
        return D3DXERR_INVALIDDATA;
    if (FileTypeOf(bytes, size) == D3DXIFF_JPG) {
        // No side beyond what the other decoders believe.
        const bool decoded = plat::image::DecodeJpeg(
            bytes, size, [](unsigned w, unsigned h) { return w <= 16384 && h <= 16384; }, source.pixels);
        if (!decoded)
            return D3DXERR_INVALIDDATA;
        source.width = source.pixels.width;
        source.height = source.pixels.height;
        source.format = D3DFMT_X8R8G8B8;
        source.fileType = D3DXIFF_JPG;
        return D3D_OK;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!rgba)
        return D3DXERR_INVALIDDATA;
    source.width = static_cast<unsigned>(w);
    source.height = static_cast<unsigned>(h);
    source.pixels = Pixels(source.width, source.height);
    for (size_t i = 0; i < source.pixels.argb.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        source.pixels.argb[i] = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
                                (static_cast<uint32_t>(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    source.format = (channels == 2 || channels == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    source.fileType = FileTypeOf(bytes, size);
    return D3D_OK;
}

void FillInfo(const Source& source, D3DRESOURCETYPE type, D3DXIMAGE_INFO* info)
{
    if (!info)
        return;
    info->Width = source.width;
    info->Height = source.height;
    info->Depth = 1;
    info->MipLevels = source.isDds ? source.dds.levels : 1;
    info->Format = source.format;
    info->ResourceType = type;
    info->ImageFileFormat = source.fileType;
}

void ApplyColorKey(Pixels& p, D3DCOLOR key)
{
    if (key == 0)
        return;
    for (uint32_t& c : p.argb)
        if (c == key)
            c = 0;
}

Pixels Fit(const Pixels& p, unsigned width, unsigned height, DWORD filter)
{
    if (p.width == width && p.height == height)
        return p;
    // Without a filter nothing is scaled: the image is padded or cut.
    if (filter == D3DX_FILTER_NONE || filter == D3DX_DEFAULT)
        return Place(p, width, height);
    return Scale(p, width, height);
}

typedef std::function<HRESULT(UINT level, D3DLOCKED_RECT* locked)> LockLevel;
typedef std::function<void(UINT level)> UnlockLevel;

HRESULT WriteLevel(D3DFORMAT format, const Pixels& p, UINT level, const LockLevel& lock, const UnlockLevel& unlock)
{
    D3DLOCKED_RECT locked;
    HRESULT hr = lock(level, &locked);
    if (hr < 0)
        return hr;
    Encode(format, p, static_cast<uint8_t*>(locked.pBits), static_cast<unsigned>(locked.Pitch));
    unlock(level);
    return D3D_OK;
}

HRESULT CopyRawLevel(D3DFORMAT format, const std::vector<uint8_t>& bytes, unsigned width, unsigned height, UINT level,
                     const LockLevel& lock, const UnlockLevel& unlock)
{
    D3DLOCKED_RECT locked;
    HRESULT hr = lock(level, &locked);
    if (hr < 0)
        return hr;
    const size_t pitch = LevelPitch(format, width);
    const size_t rows = IsCompressed(format) ? (height + 3) / 4 : height;
    for (size_t y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, bytes.data() + y * pitch, pitch);
    unlock(level);
    return D3D_OK;
}

// Fills the levels of one face (or of a plain texture) from the source.
HRESULT FillChain(const Source& source, unsigned face, D3DFORMAT format, unsigned width, unsigned height,
                  unsigned levels, DWORD filter, D3DCOLOR key, const LockLevel& lock, const UnlockLevel& unlock)
{
    const DdsImage& dds = source.dds;
    const unsigned ddsFace = source.isDds && dds.cube ? face : 0;
    Pixels previous;
    for (unsigned level = 0; level < levels; ++level) {
        const unsigned w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
        Pixels current;
        HRESULT hr = D3D_OK;
        if (source.isDds && level < dds.levels) {
            const unsigned dw = std::max(dds.width >> level, 1u), dh = std::max(dds.height >> level, 1u);
            const std::vector<uint8_t>& bytes = dds.Surface(ddsFace, level);
            const bool needPixels = level + 1 >= dds.levels && level + 1 < levels;
            if (dw == w && dh == h && dds.format == format && key == 0) {
                // Same size and format: the file's bytes as they stand, no loss.
                hr = CopyRawLevel(format, bytes, w, h, level, lock, unlock);
                if (needPixels) {
                    current = Pixels(dw, dh);
                    Decode(dds.format, bytes.data(), static_cast<unsigned>(LevelPitch(dds.format, dw)), current);
                }
            } else {
                Pixels decoded(dw, dh);
                Decode(dds.format, bytes.data(), static_cast<unsigned>(LevelPitch(dds.format, dw)), decoded);
                ApplyColorKey(decoded, key);
                current = Fit(decoded, w, h, filter);
                hr = WriteLevel(format, current, level, lock, unlock);
            }
        } else if (level == 0) {
            Pixels keyed = source.pixels;
            ApplyColorKey(keyed, key);
            current = Fit(keyed, w, h, filter);
            hr = WriteLevel(format, current, level, lock, unlock);
        } else {
            current = Downsample(previous);
            hr = WriteLevel(format, current, level, lock, unlock);
        }
        if (hr < 0)
            return hr;
        previous = std::move(current);
    }
    return D3D_OK;
}

unsigned SideOf(UINT requested, unsigned image)
{
    return (requested == 0 || requested == D3DX_DEFAULT) ? NextPowerOfTwo(image) : requested;
}

unsigned LevelsOf(UINT requested, unsigned width, unsigned height)
{
    const unsigned full = FullLevelCount(width, height);
    return (requested == 0 || requested == D3DX_DEFAULT) ? full : std::min<unsigned>(requested, full);
}

D3DFORMAT FormatOf(D3DFORMAT requested, const Source& source)
{
    D3DFORMAT format = requested == D3DFMT_UNKNOWN ? source.format : requested;
    return IsKnownFormat(format) ? format : D3DFMT_A8R8G8B8;
}

// What both creators check first: the out pointer cleared, the device there,
// the file decoded.
template <class T>
HRESULT StartCreate(IDirect3DDevice8* device, const void* data, UINT size, T** texture, Source& source)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    return DecodeFile(data, size, source);
}

} // namespace

} // namespace d3dx
} // namespace plat

using namespace plat::d3dx;

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette, IDirect3DTexture8** texture)
{
    Source source;
    HRESULT hr = StartCreate(device, data, size, texture, source);
    if (hr < 0)
        return hr;
    const unsigned w = SideOf(width, source.width), h = SideOf(height, source.height);
    const unsigned levels = LevelsOf(mipLevels, w, h);
    D3DFORMAT chosen = FormatOf(format, source);
    IDirect3DTexture8* created = nullptr;
    hr = device->CreateTexture(w, h, levels, usage, chosen, pool, &created);
    if (hr < 0 && chosen != D3DFMT_A8R8G8B8) {
        // A format the device cannot keep (block compression on some
        // drivers): the nearest one it always keeps.
        chosen = D3DFMT_A8R8G8B8;
        hr = device->CreateTexture(w, h, levels, usage, chosen, pool, &created);
    }
    if (hr < 0)
        return hr;
    hr = FillChain(
        source, 0, chosen, w, h, levels, filter, colorKey,
        [created](UINT level, D3DLOCKED_RECT* locked) { return created->LockRect(level, locked, nullptr, 0); },
        [created](UINT level) { created->UnlockRect(level); });
    if (hr < 0) {
        created->Release();
        return hr;
    }
    FillInfo(source, D3DRTYPE_TEXTURE, info);
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture8** texture)
{
    Source source;
    HRESULT hr = StartCreate(device, data, size, texture, source);
    if (hr < 0)
        return hr;
    const unsigned e = SideOf(edge, std::max(source.width, source.height));
    const unsigned levels = LevelsOf(mipLevels, e, e);
    D3DFORMAT chosen = FormatOf(format, source);
    IDirect3DCubeTexture8* created = nullptr;
    hr = D3D8CreateCubeTexture(device, e, levels, usage, chosen, pool, &created);
    if (hr < 0)
        return hr;
    for (UINT face = 0; face < 6 && hr >= 0; ++face)
        hr = FillChain(
            source, face, chosen, e, e, levels, filter, colorKey,
            [created, face](UINT level, D3DLOCKED_RECT* locked) {
                return created->LockRect(face, level, locked, nullptr, 0);
            },
            [created, face](UINT level) { created->UnlockRect(face, level); });
    if (hr < 0) {
        created->Release();
        return hr;
    }
    FillInfo(source, D3DRTYPE_CUBETEXTURE, info);
    *texture = created;
    return D3D_OK;
}
