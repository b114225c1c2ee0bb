// DDS files: a 128-byte header ("DDS " and a 124-byte description) and the
// surfaces, face after face, level after level, tightly packed. Read for
// uncompressed layouts given by bit masks and the three block-compressed
// formats; written in the texture's own format.
#include "platform/d3d8/detail/D3DXCore.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace d3dx {

namespace {

const uint32_t kMagic = 0x20534444; // "DDS "
const size_t kHeaderBytes = 128;
// No side beyond this is believed: a damaged header must not allocate gigabytes.
const unsigned kMaxSide = 16384;

// Header flags
const uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8, DDSD_PIXELFORMAT = 0x1000,
               DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000;
// Pixel-format flags
const uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
               DDPF_LUMINANCE = 0x20000;
// Caps
const uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
const uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

// The value is read little-endian whatever the host order, as the DDS header stores it.
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// This writes into bytes already present, so out must reach at + 4.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

struct Layout {
    // The fields follow the order of the DDS pixel format after its size field: flags,
    // four-character code, bit count, then the red, green, blue and alpha masks. ParseHeader reads
    // them and WriteDds writes them in this order.
    uint32_t flags, fourCC, bits, r, g, b, a;
};

struct KnownLayout {
    D3DFORMAT format;
    Layout layout;
};

// The table is used both ways: reading looks up a layout to find a format, and writing looks up a
// format to find its layout, so a format missing here cannot be saved. The DXT entries carry the
// D3D format value as their code, since the D3D8 DXT formats are four-character codes themselves.
const KnownLayout kLayouts[] = {
    {D3DFMT_A8R8G8B8, {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {D3DFMT_X8R8G8B8, {DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}},
    {D3DFMT_R5G6B5, {DDPF_RGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0}},
    {D3DFMT_A1R5G5B5, {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000}},
    {D3DFMT_X1R5G5B5, {DDPF_RGB, 0, 16, 0x7C00, 0x3E0, 0x1F, 0}},
    {D3DFMT_A4R4G4B4, {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0xF00, 0xF0, 0xF, 0xF000}},
    {D3DFMT_X4R4G4B4, {DDPF_RGB, 0, 16, 0xF00, 0xF0, 0xF, 0}},
    {D3DFMT_A8, {DDPF_ALPHA, 0, 8, 0, 0, 0, 0xFF}},
    {D3DFMT_L8, {DDPF_LUMINANCE, 0, 8, 0xFF, 0, 0, 0}},
    {D3DFMT_A8L8, {DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 0, 16, 0xFF, 0, 0, 0xFF00}},
    {D3DFMT_DXT1, {DDPF_FOURCC, D3DFMT_DXT1, 0, 0, 0, 0, 0}},
    {D3DFMT_DXT2, {DDPF_FOURCC, D3DFMT_DXT2, 0, 0, 0, 0, 0}},
    {D3DFMT_DXT3, {DDPF_FOURCC, D3DFMT_DXT3, 0, 0, 0, 0, 0}},
    {D3DFMT_DXT4, {DDPF_FOURCC, D3DFMT_DXT4, 0, 0, 0, 0, 0}},
    {D3DFMT_DXT5, {DDPF_FOURCC, D3DFMT_DXT5, 0, 0, 0, 0, 0}},
};

bool HasAlpha(const Layout& l)
{
    // A nonzero alpha mask without either flag is not alpha, and neither is a flag with a zero
    // mask.
    return (l.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) && l.a != 0;
}

// The format the device keeps for a layout written with masks, when one matches.
D3DFORMAT MatchLayout(const Layout& l)
{
    // Four-character codes are matched against the DXT entries only.
    if (l.flags & DDPF_FOURCC) {
        for (const KnownLayout& k : kLayouts)
            if ((k.layout.flags & DDPF_FOURCC) && k.layout.fourCC == l.fourCC)
                return k.format;
        // Some writers put the format number itself in the four-character code.
        if (l.fourCC < 256 && IsKnownFormat(l.fourCC) && !IsCompressed(l.fourCC))
            return l.fourCC;
        return D3DFMT_UNKNOWN;
    }
    // Masked layouts match on bit count, the three colour masks and the luminance flag. The alpha
    // mask is compared only when the file has alpha; otherwise the entry must have none. A 16-bit
    // 7C00/3E0/1F layout without an alpha flag gives X1R5G5B5 even if its alpha mask reads 8000.
    for (const KnownLayout& k : kLayouts) {
        const Layout& m = k.layout;
        if (m.flags & DDPF_FOURCC)
            continue;
        const bool alpha = HasAlpha(l);
        if (m.bits == l.bits && m.r == l.r && m.g == l.g && m.b == l.b && (alpha ? m.a == l.a : m.a == 0) &&
            ((m.flags & DDPF_LUMINANCE) != 0) == ((l.flags & DDPF_LUMINANCE) != 0))
            return k.format;
    }
    return D3DFMT_UNKNOWN;
}

// One channel of a pixel read through its mask, scaled to 8 bits.
unsigned Channel(uint32_t pixel, uint32_t mask)
{
    // Without this check, the search below for the lowest set bit would never end.
    if (!mask)
        return 0;
    unsigned shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // max is the range of the mask's values. For example, 0x7C00 gives shift 10 and max 31, and a
    // value of 16 becomes (16*255+15)/31 = 132, rounded to nearest. 64 bits keep value*255 from
    // overflowing for a full 32-bit mask.
    const uint32_t max = mask >> shift;
    const uint64_t value = (pixel & mask) >> shift;
    return static_cast<unsigned>((value * 255 + max / 2) / max);
}

// Pixels of a layout the device does not keep, converted to 32-bit ARGB.
void ConvertMasked(const Layout& l, const uint8_t* src, unsigned width, unsigned height, bool alpha,
                   std::vector<uint8_t>& out)
{
    // A bit count of 24 reads three bytes per pixel, least significant first, and the source rows
    // are taken as tightly packed.
    const unsigned bytes = l.bits / 8;
    out.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        uint32_t pixel = 0;
        for (unsigned k = 0; k < bytes; ++k)
            pixel |= static_cast<uint32_t>(src[i * bytes + k]) << (8 * k);
        unsigned r, g, b;
        // Luminance uses the red mask for all three colours.
        if (l.flags & DDPF_LUMINANCE) {
            r = g = b = Channel(pixel, l.r);
        } else {
            r = Channel(pixel, l.r);
            g = Channel(pixel, l.g);
            b = Channel(pixel, l.b);
        }
        const unsigned a = alpha ? Channel(pixel, l.a) : 255;
        const uint32_t c = (a << 24) | (r << 16) | (g << 8) | b;
        // The pixel is stored little-endian, so memory holds blue, green, red, alpha, the byte
        // order of A8R8G8B8 and X8R8G8B8.
        for (int k = 0; k < 4; ++k)
            out[i * 4 + k] = static_cast<uint8_t>((c >> (8 * k)) & 0xFF);
    }
}

} // namespace

bool IsDds(const uint8_t* data, size_t size)
{
    // The size check comes first, so fewer than four bytes are never read.
    return size >= 4 && Get32(data) == kMagic;
}

namespace {

// What the header says, before any surface is read.
struct DdsHeader {
    Layout layout;
    bool masked; // a layout the device does not keep, converted when read
    bool alpha;
};

bool ParseHeader(const uint8_t* data, size_t size, DdsImage& image, DdsHeader& header, std::string& error)
{
    // The image is cleared first, so a failure leaves it empty.
    image = DdsImage();
    if (size < kHeaderBytes || !IsDds(data, size)) {
        error = "DDS file too short for its header";
        return false;
    }
    // Offsets below are counted from the end of the magic: 0 is the header size and 72 the pixel
    // format size, which must be 124 and 32 to make up the 128 bytes.
    const uint8_t* h = data + 4;
    if (Get32(h) != 124 || Get32(h + 72) != 32) {
        error = "DDS header has a wrong size";
        return false;
    }
    const uint32_t flags = Get32(h + 4);
    // The file stores height before width.
    const unsigned height = Get32(h + 8), width = Get32(h + 12);
    const uint32_t caps2 = Get32(h + 108);
    const Layout layout = {Get32(h + 76), Get32(h + 80), Get32(h + 84), Get32(h + 88),
                           Get32(h + 92), Get32(h + 96), Get32(h + 100)};
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        error = "DDS image has an unusable size";
        return false;
    }
    if (caps2 & DDSCAPS2_VOLUME) {
        error = "volume DDS files are not supported";
        return false;
    }
    const bool cube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    // A cube map needs all six face bits and square faces.
    if (cube && ((caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES || width != height)) {
        error = "DDS cube maps need six square faces";
        return false;
    }
    // Without the mipmap-count flag there is one level. A count of 0 becomes 1, and a count above
    // the full chain for the size is cut to it.
    unsigned levels = (flags & DDSD_MIPMAPCOUNT) ? Get32(h + 24) : 1;
    levels = std::max(1u, std::min(levels, FullLevelCount(width, height)));

    D3DFORMAT format = MatchLayout(layout);
    header = {layout, false, HasAlpha(layout)};
    if (format == D3DFMT_UNKNOWN) {
        // With no known format, only uncompressed RGB, luminance or alpha layouts of 8, 16, 24 or
        // 32 bits are accepted. They are converted on read to A8R8G8B8 if they have alpha and to
        // X8R8G8B8 otherwise; a 24-bit RGB file ends up here.
        if ((layout.flags & DDPF_FOURCC) || !(layout.flags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA)) ||
            (layout.bits != 8 && layout.bits != 16 && layout.bits != 24 && layout.bits != 32)) {
            error = "DDS pixel format is not supported";
            return false;
        }
        header.masked = true;
        format = header.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
    image.format = format;
    image.width = width;
    image.height = height;
    image.levels = levels;
    image.cube = cube;
    return true;
}

} // namespace

bool ReadDdsHeader(const uint8_t* data, size_t size, DdsImage& image, std::string& error)
{
    DdsHeader header;
    return ParseHeader(data, size, image, header, error);
}

bool ReadDds(const uint8_t* data, size_t size, DdsImage& image, std::string& error)
{
    DdsHeader header;
    if (!ParseHeader(data, size, image, header, error))
        return false;
    const Layout& layout = header.layout;
    const bool masked = header.masked;
    size_t offset = kHeaderBytes;
    // Surfaces are stored face after face and, within a face, largest level first. image.surfaces
    // receives them in that same order, and WriteDds writes that order.
    for (unsigned face = 0; face < (image.cube ? 6u : 1u); ++face) {
        unsigned w = image.width, hgt = image.height;
        for (unsigned level = 0; level < image.levels; ++level) {
            // A masked level's size in the file comes from its own bit count, not from the
            // converted format.
            const size_t bytes =
                masked ? static_cast<size_t>(w) * hgt * (layout.bits / 8) : LevelBytes(image.format, w, hgt);
            // offset never passes size: it starts at 128 after ParseHeader's check and grows only
            // by sizes checked here, so size - offset cannot wrap.
            if (bytes > size - offset) {
                error = "DDS file is truncated";
                image = DdsImage();
                return false;
            }
            std::vector<uint8_t> surface;
            if (masked)
                ConvertMasked(layout, data + offset, w, hgt, header.alpha, surface);
            else
                surface.assign(data + offset, data + offset + bytes);
            image.surfaces.push_back(std::move(surface));
            offset += bytes;
            // Each level halves with a floor of 1, so 5x3 gives 2x1 and then 1x1.
            w = std::max(w / 2, 1u);
            hgt = std::max(hgt / 2, 1u);
        }
    }
    return true;
}

std::vector<uint8_t> WriteDds(const DdsImage& image)
{
    std::vector<uint8_t> out(kHeaderBytes, 0);
    const Layout* layout = nullptr;
    for (const KnownLayout& k : kLayouts)
        if (k.format == image.format)
            layout = &k.layout;
    // A format with no entry in kLayouts gives no bytes, which callers treat as failure.
    if (!layout)
        return std::vector<uint8_t>();
    const bool compressed = IsCompressed(image.format);
    Put32(out, 0, kMagic);
    Put32(out, 4, 124);
    // Offsets here count the magic, so 12 is height, 16 width and 28 the level count, each four
    // bytes after ParseHeader's.
    Put32(out, 8,
          DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT |
              (compressed ? DDSD_LINEARSIZE : DDSD_PITCH));
    Put32(out, 12, image.height);
    Put32(out, 16, image.width);
    // Compressed formats give the byte count of the first level; others give the bytes of one row.
    Put32(out, 20,
          static_cast<uint32_t>(compressed ? LevelBytes(image.format, image.width, image.height)
                                           : LevelPitch(image.format, image.width)));
    Put32(out, 28, image.levels);
    Put32(out, 76, 32);
    Put32(out, 80, layout->flags);
    Put32(out, 84, layout->fourCC);
    Put32(out, 88, layout->bits);
    Put32(out, 92, layout->r);
    Put32(out, 96, layout->g);
    Put32(out, 100, layout->b);
    Put32(out, 104, layout->a);
    Put32(out, 108,
          DDSCAPS_TEXTURE | (image.levels > 1 ? DDSCAPS_MIPMAP | DDSCAPS_COMPLEX : 0) |
              (image.cube ? DDSCAPS_COMPLEX : 0));
    Put32(out, 112, image.cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES : 0);
    // The surfaces are written in the order they were captured, which must be face by face and
    // level by level to read back.
    for (const std::vector<uint8_t>& surface : image.surfaces)
        out.insert(out.end(), surface.begin(), surface.end());
    return out;
}

namespace {

// One level of the given size, copied out row by row without the lock's
// pitch and added to the image's surfaces.
template <class Lock, class Unlock>
HRESULT AppendLevel(const D3DSURFACE_DESC& desc, Lock lock, Unlock unlock, DdsImage& image)
{
    D3DLOCKED_RECT locked;
    // Nothing is appended when the lock fails.
    HRESULT hr = lock(&locked);
    if (hr < 0)
        return hr;
    // The lock's pitch may exceed a row, so only LevelPitch bytes of each row are kept (of each
    // block row of four pixel rows when compressed). This leaves the level as tightly packed as a
    // DDS file needs.
    const size_t pitch = LevelPitch(desc.Format, desc.Width);
    const size_t rows = IsCompressed(desc.Format) ? (desc.Height + 3) / 4 : desc.Height;
    std::vector<uint8_t> out(pitch * rows);
    for (size_t y = 0; y < rows; ++y)
        std::memcpy(out.data() + y * pitch, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch, pitch);
    // The surface is unlocked only after the copy, since pBits is valid only while locked.
    unlock();
    image.surfaces.push_back(std::move(out));
    return D3D_OK;
}

} // namespace

HRESULT CaptureTexture(IDirect3DBaseTexture8* texture, DdsImage& image)
{
    image = DdsImage();
    if (!texture)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    // dynamic_cast tells a plain texture from a cube texture; anything else is an invalid call.
    if (IDirect3DTexture8* t = dynamic_cast<IDirect3DTexture8*>(texture)) {
        HRESULT hr = t->GetLevelDesc(0, &desc);
        if (hr < 0)
            return hr;
        image.levels = t->GetLevelCount();
        for (UINT level = 0; level < image.levels; ++level) {
            D3DSURFACE_DESC ld;
            t->GetLevelDesc(level, &ld);
            hr = AppendLevel(
                ld, [&](D3DLOCKED_RECT* r) { return t->LockRect(level, r, nullptr, D3DLOCK_READONLY); },
                [&] { t->UnlockRect(level); }, image);
            if (hr < 0)
                return hr;
        }
    } else if (IDirect3DCubeTexture8* c = dynamic_cast<IDirect3DCubeTexture8*>(texture)) {
        HRESULT hr = c->GetLevelDesc(0, &desc);
        if (hr < 0)
            return hr;
        image.cube = true;
        image.levels = c->GetLevelCount();
        // The face loop is outermost, matching the order ReadDds reads.
        for (UINT face = 0; face < 6; ++face)
            for (UINT level = 0; level < image.levels; ++level) {
                D3DSURFACE_DESC ld;
                c->GetLevelDesc(level, &ld);
                hr = AppendLevel(
                    ld, [&](D3DLOCKED_RECT* r) { return c->LockRect(face, level, r, nullptr, D3DLOCK_READONLY); },
                    [&] { c->UnlockRect(face, level); }, image);
                if (hr < 0)
                    return hr;
            }
    } else {
        return D3DERR_INVALIDCALL;
    }
    // Format and size come from level 0 and are set only once every level has been captured.
    image.format = desc.Format;
    image.width = desc.Width;
    image.height = desc.Height;
    return D3D_OK;
}

} // namespace d3dx
} // namespace plat
