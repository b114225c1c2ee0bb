// Image files into textures: DDS by our own reader, JPEG by libjpeg, PNG,
// BMP and TGA by the image decoder. Pictures larger than the device's
// textures, or than their files can hold, are refused from their headers.
// Sizes are padded to powers of two with the image in the top-left corner,
// missing levels made with a box filter, and the pixels converted to the
// texture's format.
#include "platform/d3d8/detail/D3DXCore.h"
#include "platform/d3d8/detail/JpegDecoder.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>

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

// What a file's header says, read before any pixel memory is taken.
struct Header {
    D3DXIMAGE_FILEFORMAT type = D3DXIFF_BMP;
    unsigned width = 0, height = 0;
    unsigned levels = 1;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool cube = false;
};

HRESULT ReadHeader(const uint8_t* bytes, size_t size, Header& header)
{
    if (!bytes || size == 0)
        return D3DERR_INVALIDCALL;
    if (IsDds(bytes, size)) {
        DdsImage dds;
        std::string error;
        if (!ReadDdsHeader(bytes, size, dds, error))
            return D3DXERR_INVALIDDATA;
        header.type = D3DXIFF_DDS;
        header.width = dds.width;
        header.height = dds.height;
        header.levels = dds.levels;
        header.format = dds.format;
        header.cube = dds.cube;
        return D3D_OK;
    }
    if (size > 0x7FFFFFFFu)
        return D3DXERR_INVALIDDATA;
    header.type = FileTypeOf(bytes, size);
    header.format = D3DFMT_X8R8G8B8;
    if (header.type == D3DXIFF_JPG)
        return plat::image::ReadJpegSize(bytes, size, header.width, header.height) ? D3D_OK : D3DXERR_INVALIDDATA;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels))
        return D3DXERR_INVALIDDATA;
    header.width = static_cast<unsigned>(w);
    header.height = static_cast<unsigned>(h);
    if (channels == 2 || channels == 4)
        header.format = D3DFMT_A8R8G8B8;
    return D3D_OK;
}

unsigned Get16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

bool PlausibleTga(const uint8_t* p, size_t size, uint64_t pixels)
{
    if (size < 18)
        return false;
    const unsigned pixelBytes = std::max((p[16] + 7u) / 8, 1u);
    const uint64_t mapBytes = p[1] == 1 ? static_cast<uint64_t>(Get16(p + 5)) * ((p[7] + 7u) / 8) : 0;
    const uint64_t used = 18 + p[0] + mapBytes;
    if (used > size)
        return false;
    const uint64_t payload = size - used;
    if (p[2] >= 8) // run-length coded
        return pixels <= payload / (1 + pixelBytes) * 128;
    return pixels * pixelBytes <= payload;
}

unsigned BmpBitsPerPixel(const uint8_t* p, size_t size)
{
    // The bit count follows the size fields: 16-bit ones in the oldest header, 32-bit ones after.
    const size_t at = size >= 18 && p[14] == 12 && p[15] == 0 && p[16] == 0 && p[17] == 0 ? 24 : 28;
    return size >= at + 2 ? std::max(Get16(p + at), 1u) : 1u;
}

unsigned PngBitsPerPixel(const uint8_t* p, size_t size)
{
    if (size < 26)
        return 1;
    // Colour types 0 to 6: grey, -, RGB, palette index, grey and alpha, -, RGBA.
    static const unsigned kChannels[7] = {1, 1, 3, 1, 2, 1, 4};
    return std::max(p[24] * kChannels[std::min<unsigned>(p[25], 6)], 1u);
}

// Whether every chunk of a PNG file fits in the bytes left after its
// header: the decoder grows its buffer to a chunk's claimed length before it
// reads, so a few bytes claiming half a gigabyte would have it take that much.
// A file cut inside a chunk's header is left to the decoder.
bool PngChunksFit(const uint8_t* p, size_t size)
{
    const size_t kHeader = 8, kFrame = 12; // length, type and CRC
    for (size_t at = kHeader; at <= size && size - at >= 8;) {
        const uint64_t length =
            (static_cast<uint64_t>(p[at]) << 24) | (p[at + 1] << 16) | (p[at + 2] << 8) | p[at + 3];
        if (length + kFrame > size - at)
            return false;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0)
            break;
        at += static_cast<size_t>(length) + kFrame;
    }
    return true;
}

// Whether the file's bytes can hold a picture of the size its header
// claims. The decoders read missing bytes as zeros, so a damaged header
// would have them make up gigabytes of pixels from a few bytes. A picture
// needs at least:
//   TGA: uncompressed, every pixel's bytes; run-length coded, a packet of a
//        count byte and one pixel value for each 128 pixels;
//   BMP: every pixel's bits (the decoder takes no compressed BMPs);
//   PNG: every pixel's bits once inflated, and inflating makes at most 1032
//        bytes of one; and no chunk longer than the bytes after it;
//   JPEG: one bit for each 8 x 8 block (no Huffman code is shorter).
// DDS surfaces are only ever copied from the file: nothing to check.
bool Plausible(const Header& header, const uint8_t* p, size_t size)
{
    const uint64_t pixels = static_cast<uint64_t>(header.width) * header.height;
    const uint64_t bits = static_cast<uint64_t>(size) * 8;
    switch (header.type) {
    case D3DXIFF_TGA: return PlausibleTga(p, size, pixels);
    case D3DXIFF_BMP: return pixels * BmpBitsPerPixel(p, size) <= bits;
    case D3DXIFF_PNG: return pixels * PngBitsPerPixel(p, size) <= bits * 1032 && PngChunksFit(p, size);
    case D3DXIFF_JPG: return pixels <= bits * 64;
    default: return true;
    }
}

// The largest picture a texture may be made of.
struct Limits {
    unsigned width, height;
};

Limits LimitsOf(IDirect3DDevice8* device, bool cube)
{
    D3DCAPS8 caps;
    if (device->GetDeviceCaps(&caps) < 0)
        return {0, 0};
    // A cube's edge is the longer side of its picture.
    return {caps.MaxTextureWidth, cube ? caps.MaxTextureWidth : caps.MaxTextureHeight};
}

HRESULT DecodeFile(const void* data, UINT size, const Limits& limits, Source& source)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    Header header;
    HRESULT hr = ReadHeader(bytes, size, header);
    if (hr < 0)
        return hr;
    // Judged on the header alone, before anything is decoded.
    if (header.width == 0 || header.height == 0 || header.width > limits.width || header.height > limits.height ||
        !Plausible(header, bytes, size))
        return D3DXERR_INVALIDDATA;
    source.fileType = header.type;
    source.format = header.format;
    source.width = header.width;
    source.height = header.height;
    if (header.type == D3DXIFF_DDS) {
        std::string error;
        if (!ReadDds(bytes, size, source.dds, error))
            return D3DXERR_INVALIDDATA;
        source.isDds = true;
        return D3D_OK;
    }
    if (header.type == D3DXIFF_JPG) {
        const bool decoded = plat::image::DecodeJpeg(
            bytes, size, [&](unsigned w, unsigned h) { return w == header.width && h == header.height; },
            source.pixels);
        return decoded ? D3D_OK : D3DXERR_INVALIDDATA;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!rgba)
        return D3DXERR_INVALIDDATA;
    if (static_cast<unsigned>(w) != header.width || static_cast<unsigned>(h) != header.height) {
        stbi_image_free(rgba);
        return D3DXERR_INVALIDDATA;
    }
    source.pixels = Pixels(source.width, source.height);
    for (size_t i = 0; i < source.pixels.argb.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        source.pixels.argb[i] = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
                                (static_cast<uint32_t>(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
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

HRESULT CopyRawLevel(D3DFORMAT format, const std::vector<uint8_t>& bytes, unsigned width, unsigned height,
                     UINT level, const LockLevel& lock, const UnlockLevel& unlock)
{
    const size_t pitch = LevelPitch(format, width);
    const size_t rows = IsCompressed(format) ? (height + 3) / 4 : height;
    if (bytes.size() < pitch * rows)
        return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked;
    HRESULT hr = lock(level, &locked);
    if (hr < 0)
        return hr;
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
    return DecodeFile(data, size, LimitsOf(device, std::is_same<T, IDirect3DCubeTexture8>::value), source);
}

} // namespace

} // namespace d3dx
} // namespace plat

using namespace plat::d3dx;

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture)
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

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    Header header;
    HRESULT hr = ReadHeader(static_cast<const uint8_t*>(data), size, header);
    if (hr < 0)
        return hr;
    if (header.width == 0 || header.height == 0)
        return D3DXERR_INVALIDDATA;
    if (info) {
        info->Width = header.width;
        info->Height = header.height;
        info->Depth = 1;
        info->MipLevels = header.levels;
        info->Format = header.format;
        info->ResourceType = header.cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
        info->ImageFileFormat = header.type;
    }
    return D3D_OK;
}
