// Pixel conversion between the device's formats and 32-bit ARGB, including
// the three block-compressed formats, and the filters used for mip levels.
#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/d3d8/detail/D3DXCore.h"
#include "platform/d3d8/detail/LevelChain.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace d3dx {

namespace {

// Nothing is masked, so each channel must already be within 0 to 255 or its bits spill into the
// next channel.
uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

unsigned Expand(unsigned value, unsigned bits)
{
    // Replicates the high bits into the low ones: full scale stays full.
    const unsigned max = (1u << bits) - 1;
    // Rounded rescale from 0..max to 0..255. For 5 bits: 31 gives (7905 + 15) / 31 = 255, 16 gives
    // 132, 0 stays 0. bits must be at least 1, or max is zero and this divides by zero.
    return (value * 255 + max / 2) / max;
}

unsigned Reduce(unsigned value, unsigned bits)
{
    const unsigned max = (1u << bits) - 1;
    // Rounded inverse of Expand. For 5 bits: 255 gives (7905 + 127) / 255 = 31, and 132 gives back
    // 16, so an Expand and Reduce round trip keeps the value.
    return (value * max + 127) / 255;
}

uint16_t Read16(const uint8_t* p)
{
    // Little-endian whatever the host's byte order, as are the other readers and writers here.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Write16(uint8_t* p, unsigned v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// clang-format off
unsigned A(uint32_t c) { return c >> 24; }
unsigned R(uint32_t c) { return (c >> 16) & 0xFF; }
unsigned G(uint32_t c) { return (c >> 8) & 0xFF; }
unsigned B(uint32_t c) { return c & 0xFF; }
// clang-format on

uint32_t FromPixel(D3DFORMAT format, const uint8_t* p)
{
    // Uncompressed formats only. Formats without alpha get 255, and a format not listed gives 0,
    // which is transparent black.
    switch (format) {
    case D3DFMT_A8R8G8B8: return Read32(p);
    case D3DFMT_X8R8G8B8: return Read32(p) | 0xFF000000u;
    case D3DFMT_R5G6B5: {
        unsigned v = Read16(p);
        return Argb(255, Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5));
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        unsigned v = Read16(p);
        // The single alpha bit becomes fully opaque or fully transparent, with nothing in between.
        unsigned a = format == D3DFMT_A1R5G5B5 ? ((v >> 15) ? 255 : 0) : 255;
        return Argb(a, Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5));
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        unsigned v = Read16(p);
        unsigned a = format == D3DFMT_A4R4G4B4 ? Expand(v >> 12, 4) : 255;
        return Argb(a, Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4));
    }
    case D3DFMT_A8: return Argb(p[0], 0, 0, 0);
    case D3DFMT_L8: return Argb(255, p[0], p[0], p[0]);
    // The low byte is luminance, copied into all three colour channels, and the high byte is
    // alpha.
    case D3DFMT_A8L8: return Argb(p[1], p[0], p[0], p[0]);
    default: return 0;
    }
}

void ToPixel(D3DFORMAT format, uint32_t c, uint8_t* p)
{
    // A format not listed writes nothing, so the destination bytes keep what they held.
    switch (format) {
    case D3DFMT_A8R8G8B8: Write32(p, c); break;
    case D3DFMT_X8R8G8B8: Write32(p, c | 0xFF000000u); break;
    case D3DFMT_R5G6B5: Write16(p, (Reduce(R(c), 5) << 11) | (Reduce(G(c), 6) << 5) | Reduce(B(c), 5)); break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        // Alpha of 128 or more sets the bit. The X formats set their unused bits to one.
        unsigned a = format == D3DFMT_A1R5G5B5 ? (A(c) >= 128 ? 1u : 0u) : 1u;
        Write16(p, (a << 15) | (Reduce(R(c), 5) << 10) | (Reduce(G(c), 5) << 5) | Reduce(B(c), 5));
        break;
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        unsigned a = format == D3DFMT_A4R4G4B4 ? Reduce(A(c), 4) : 15u;
        Write16(p, (a << 12) | (Reduce(R(c), 4) << 8) | (Reduce(G(c), 4) << 4) | Reduce(B(c), 4));
        break;
    }
    case D3DFMT_A8: p[0] = static_cast<uint8_t>(A(c)); break;
    // The weights sum to 256, so white maps to (255 * 256 + 128) >> 8 = 255 and grey stays grey.
    case D3DFMT_L8: p[0] = static_cast<uint8_t>((R(c) * 77 + G(c) * 150 + B(c) * 29 + 128) >> 8); break;
    case D3DFMT_A8L8:
        p[0] = static_cast<uint8_t>((R(c) * 77 + G(c) * 150 + B(c) * 29 + 128) >> 8);
        p[1] = static_cast<uint8_t>(A(c));
        break;
    default: break;
    }
}

// Block compression

uint32_t From565(unsigned v)
{
    // Same expansion as the R5G6B5 case of FromPixel. Endpoints are always opaque.
    return Argb(255, Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5));
}

unsigned To565(uint32_t c)
{
    return (Reduce(R(c), 5) << 11) | (Reduce(G(c), 6) << 5) | Reduce(B(c), 5);
}

uint32_t Mix(uint32_t a, uint32_t b, unsigned wa, unsigned wb)
{
    const unsigned sum = wa + wb;
    // Rounded weighted average of the colour channels. Alpha is always 255, so every interpolated
    // palette entry is opaque. wa + wb must not be zero.
    return Argb(255, (R(a) * wa + R(b) * wb + sum / 2) / sum, (G(a) * wa + G(b) * wb + sum / 2) / sum,
                (B(a) * wa + B(b) * wb + sum / 2) / sum);
}

// The colour palette of a block; DXT1 blocks with c0 <= c1 have three colours
// and transparent black.
void ColorPalette(unsigned c0, unsigned c1, bool allowTransparent, uint32_t palette[4])
{
    palette[0] = From565(c0);
    palette[1] = From565(c1);
    // Without allowTransparent (the colour half of DXT2 to DXT5), the four-colour rule is used
    // even when c0 <= c1. If c0 equals c1, all four entries are the same colour.
    if (c0 > c1 || !allowTransparent) {
        palette[2] = Mix(palette[0], palette[1], 2, 1);
        palette[3] = Mix(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1);
        palette[3] = 0;
    }
}

void DecodeColorBlock(const uint8_t* block, bool dxt1, uint32_t out[16])
{
    uint32_t palette[4];
    ColorPalette(Read16(block), Read16(block + 2), dxt1, palette);
    // After the two endpoints come 32 bits of indices, two bits per pixel. Pixel i (x = i % 4, y =
    // i / 4) reads bits 2i and 2i + 1.
    const uint32_t indices = Read32(block + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

void AlphaPalette(unsigned a0, unsigned a1, unsigned palette[8])
{
    palette[0] = a0;
    palette[1] = a1;
    // With a0 > a1 there are six interpolated steps. For a0 = 255 and a1 = 0, palette[2] = (1530 +
    // 3) / 7 = 219. Otherwise there are four steps plus the fixed values 0 and 255.
    if (a0 > a1) {
        for (unsigned i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (unsigned i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

void DecodeBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16])
{
    // A DXT1 block is 8 bytes of colour. The other formats use 16 bytes: alpha in the first 8 and
    // a colour block in the last 8.
    if (format == D3DFMT_DXT1) {
        DecodeColorBlock(block, true, out);
        return;
    }
    DecodeColorBlock(block + 8, false, out);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Explicit 4-bit alpha, two pixels per byte, with the low nibble first.
            unsigned a = (block[i / 2] >> (4 * (i % 2))) & 15;
            out[i] = (out[i] & 0xFFFFFF) | (Expand(a, 4) << 24);
        }
        return;
    }
    unsigned palette[8];
    AlphaPalette(block[0], block[1], palette);
    // Six bytes hold sixteen 3-bit indices into the alpha palette, with pixel 0 in the lowest
    // bits.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0xFFFFFF) | (palette[(bits >> (3 * i)) & 7] << 24);
}

unsigned Distance(uint32_t a, uint32_t b)
{
    const int dr = static_cast<int>(R(a)) - static_cast<int>(R(b));
    const int dg = static_cast<int>(G(a)) - static_cast<int>(G(b));
    const int db = static_cast<int>(B(a)) - static_cast<int>(B(b));
    // Squared RGB distance, ignoring alpha. The largest value, 3 * 255 * 255, fits easily.
    return static_cast<unsigned>(dr * dr + dg * dg + db * db);
}

// Endpoints from the bounding box of the block's colours; each pixel takes
// the nearest palette entry.
void EncodeColorBlock(const uint32_t in[16], bool dxt1, uint8_t* block)
{
    bool transparent = false;
    unsigned lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        // In DXT1, a pixel with alpha below 128 stays out of the bounding box and later gets index
        // 3.
        if (dxt1 && A(in[i]) < 128) {
            transparent = true;
            continue;
        }
        const unsigned c[3] = {R(in[i]), G(in[i]), B(in[i])};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
    // lo[0] can only exceed hi[0] if no pixel was counted.
    if (lo[0] > hi[0]) // every pixel transparent
        lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0;
    // The bright corner of the box becomes c0 and the dark corner c1, before the swap below sets
    // the mode.
    unsigned c0 = To565(Argb(255, hi[0], hi[1], hi[2]));
    unsigned c1 = To565(Argb(255, lo[0], lo[1], lo[2]));
    // Four colours need c0 > c1, three colours and transparency c0 <= c1.
    if (transparent ? c0 > c1 : c0 < c1)
        std::swap(c0, c1);
    uint32_t palette[4];
    ColorPalette(c0, c1, dxt1, palette);
    // In transparent mode, entry 3 is kept for transparent pixels. When c0 equals c1, every opaque
    // pixel takes index 0. This keeps index 3 unused, since DXT1 with c0 <= c1 would read it as
    // transparent.
    const unsigned usable = transparent ? 3 : (c0 == c1 ? 1 : 4);
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        unsigned best = 0;
        if (transparent && A(in[i]) < 128) {
            best = 3;
        } else {
            unsigned bestDistance = Distance(in[i], palette[0]);
            for (unsigned k = 1; k < usable; ++k) {
                unsigned d = Distance(in[i], palette[k]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
        }
        // Two bits per pixel, with pixel 0 in the lowest bits, matching DecodeColorBlock.
        indices |= best << (2 * i);
    }
    Write16(block, c0);
    Write16(block + 2, c1);
    Write32(block + 4, indices);
}

void EncodeBlock(D3DFORMAT format, const uint32_t in[16], uint8_t* block)
{
    if (format == D3DFMT_DXT1) {
        EncodeColorBlock(in, true, block);
        return;
    }
    EncodeColorBlock(in, false, block + 8);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        // The loop below ORs nibbles in, so the alpha bytes must start at zero.
        std::memset(block, 0, 8);
        for (int i = 0; i < 16; ++i)
            block[i / 2] = static_cast<uint8_t>(block[i / 2] | (Reduce(A(in[i]), 4) << (4 * (i % 2))));
        return;
    }
    // a0 is the largest alpha and a1 the smallest, so a0 >= a1. Any difference between them
    // selects the eight-entry palette.
    unsigned a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i) {
        a0 = std::max(a0, A(in[i]));
        a1 = std::min(a1, A(in[i]));
    }
    unsigned palette[8];
    AlphaPalette(a0, a1, palette);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        // 256 is larger than any alpha difference, so the first entry tried is always accepted.
        // When a0 equals a1, every pixel matches entry 0 exactly.
        unsigned best = 0, bestDistance = 256;
        for (unsigned k = 0; k < (a0 == a1 ? 1u : 8u); ++k) {
            unsigned d =
                static_cast<unsigned>(std::abs(static_cast<int>(A(in[i])) - static_cast<int>(palette[k])));
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        bits |= static_cast<uint64_t>(best) << (3 * i);
    }
    block[0] = static_cast<uint8_t>(a0);
    block[1] = static_cast<uint8_t>(a1);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

} // namespace

bool IsKnownFormat(D3DFORMAT format)
{
    // True for any format listed in the device's format table.
    return d3d::FindFormat(format) != nullptr;
}

bool IsCompressed(D3DFORMAT format)
{
    const d3d::FormatInfo* info = d3d::FindFormat(format);
    // A format not in the table counts as uncompressed.
    return info && info->compressed;
}

size_t LevelPitch(D3DFORMAT format, unsigned width)
{
    const d3d::FormatInfo* info = d3d::FindFormat(format);
    // 0 for a format not in the table. Otherwise it is one row as d3d::RowPitch counts it for that
    // format.
    return info ? d3d::RowPitch(*info, width) : 0;
}

size_t LevelBytes(D3DFORMAT format, unsigned width, unsigned height)
{
    const d3d::FormatInfo* info = d3d::FindFormat(format);
    // The pitch times the stored row count from d3d::StorageRows. 0 for a format not in the table.
    return info ? static_cast<size_t>(d3d::RowPitch(*info, width)) * d3d::StorageRows(*info, height) : 0;
}

// out must already be sized. bytes must hold out.height rows, or block rows, at pitch. A format
// not in the table returns false and leaves out untouched.
bool Decode(D3DFORMAT format, const uint8_t* bytes, unsigned pitch, Pixels& out)
{
    const d3d::FormatInfo* info = d3d::FindFormat(format);
    if (!info)
        return false;
    if (!info->compressed) {
        for (unsigned y = 0; y < out.height; ++y) {
            const uint8_t* row = bytes + static_cast<size_t>(y) * pitch;
            for (unsigned x = 0; x < out.width; ++x)
                out.At(x, y) = FromPixel(format, row + x * info->bytesPerBlock);
        }
        return true;
    }
    uint32_t block[16];
    // Blocks cover the size rounded up to 4. Pixels of a block beyond the edge are dropped: a
    // width of 6 needs 2 block columns, and x = 6 and 7 are discarded.
    for (unsigned by = 0; by < (out.height + 3) / 4; ++by)
        for (unsigned bx = 0; bx < (out.width + 3) / 4; ++bx) {
            DecodeBlock(format, bytes + static_cast<size_t>(by) * pitch + bx * info->bytesPerBlock, block);
            for (unsigned i = 0; i < 16; ++i) {
                const unsigned x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x < out.width && y < out.height)
                    out.At(x, y) = block[i];
            }
        }
    return true;
}

bool Encode(D3DFORMAT format, const Pixels& in, uint8_t* bytes, unsigned pitch)
{
    const d3d::FormatInfo* info = d3d::FindFormat(format);
    if (!info)
        return false;
    // Mirrors Decode row by row. An empty image writes nothing, because both loops run zero times.
    if (!info->compressed) {
        for (unsigned y = 0; y < in.height; ++y) {
            uint8_t* row = bytes + static_cast<size_t>(y) * pitch;
            for (unsigned x = 0; x < in.width; ++x)
                ToPixel(format, in.At(x, y), row + x * info->bytesPerBlock);
        }
        return true;
    }
    uint32_t block[16];
    for (unsigned by = 0; by < (in.height + 3) / 4; ++by)
        for (unsigned bx = 0; bx < (in.width + 3) / 4; ++bx) {
            // A block past the edge repeats the last row and column.
            for (unsigned i = 0; i < 16; ++i) {
                const unsigned x = std::min(bx * 4 + i % 4, in.width - 1);
                const unsigned y = std::min(by * 4 + i / 4, in.height - 1);
                block[i] = in.At(x, y);
            }
            EncodeBlock(format, block, bytes + static_cast<size_t>(by) * pitch + bx * info->bytesPerBlock);
        }
    return true;
}

Pixels Downsample(const Pixels& in)
{
    // Each side is halved and never drops below 1: 5 x 1 becomes 2 x 1.
    Pixels out(std::max(in.width / 2, 1u), std::max(in.height / 2, 1u));
    if (in.width == 0 || in.height == 0)
        return out; // nothing to average: transparent black
    // The device's own halving, so that a backend can tell levels made here
    // from the first level alone and make them again byte for byte.
    d3d::HalveLevel(reinterpret_cast<const uint8_t*>(in.argb.data()), in.width, in.height,
                    reinterpret_cast<uint8_t*>(out.argb.data()));
    return out;
}

Pixels Place(const Pixels& in, unsigned width, unsigned height)
{
    Pixels out(width, height);
    // The overlap is copied to the top-left. A larger target keeps its constructed pixels outside
    // it, and a smaller one crops the right and bottom.
    const unsigned w = std::min(width, in.width), h = std::min(height, in.height);
    if (w == 0 || h == 0)
        return out;
    for (unsigned y = 0; y < h; ++y)
        std::memcpy(&out.argb[static_cast<size_t>(y) * width], &in.argb[static_cast<size_t>(y) * in.width],
                    w * sizeof(uint32_t));
    return out;
}

Pixels Scale(const Pixels& in, unsigned width, unsigned height)
{
    Pixels out(width, height);
    if (in.width == 0 || in.height == 0)
        return out;
    // Nearest-neighbour sampling from the top-left of each source cell. Going from 3 to 2 columns
    // reads x = 0 and x = 1 * 3 / 2 = 1. The 64-bit product keeps x * in.width from overflowing.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            out.At(x, y) = in.At(static_cast<unsigned>(static_cast<uint64_t>(x) * in.width / width),
                                 static_cast<unsigned>(static_cast<uint64_t>(y) * in.height / height));
    return out;
}

unsigned FullLevelCount(unsigned width, unsigned height)
{
    return d3d::LevelCountFor(width, height);
}

unsigned NextPowerOfTwo(unsigned n)
{
    // 0 and 1 give 1, 5 gives 8, and exact powers of two stay as they are. Anything above
    // 0x80000000 stops at 0x80000000.
    unsigned p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

} // namespace d3dx
} // namespace plat
