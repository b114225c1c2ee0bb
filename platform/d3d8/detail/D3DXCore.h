// Internals of the helper library: pixel conversion between the device's
// formats and 32-bit ARGB, box filtering, and the DDS file layout. Not for
// engine code.
#pragma once

#include "platform/d3d8/D3DX8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
namespace d3dx {

// An image as 32-bit ARGB words (the A8R8G8B8 layout), row after row.
struct Pixels {
    unsigned width = 0, height = 0;
    std::vector<uint32_t> argb;

    Pixels() {}
    Pixels(unsigned w, unsigned h) : width(w), height(h), argb(static_cast<size_t>(w) * h, 0) {}
    uint32_t& At(unsigned x, unsigned y) { return argb[static_cast<size_t>(y) * width + x]; }
    uint32_t At(unsigned x, unsigned y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// Whether the device keeps pixels of this format (see d3d::FindFormat).
bool IsKnownFormat(D3DFORMAT format);
bool IsCompressed(D3DFORMAT format);
// Bytes of a tightly packed level of the format.
size_t LevelBytes(D3DFORMAT format, unsigned width, unsigned height);
size_t LevelPitch(D3DFORMAT format, unsigned width);

// Whole images of a known format, rows pitch bytes apart (block rows for
// compressed formats). False for an unknown format.
bool Decode(D3DFORMAT format, const uint8_t* bytes, unsigned pitch, Pixels& out);
bool Encode(D3DFORMAT format, const Pixels& in, uint8_t* bytes, unsigned pitch);

// Half the size (never below 1), each pixel the mean of the ones it covers.
Pixels Downsample(const Pixels& in);
// The image in the top-left corner of a width x height image, cut to it;
// the rest transparent black.
Pixels Place(const Pixels& in, unsigned width, unsigned height);
// Point sampling to another size.
Pixels Scale(const Pixels& in, unsigned width, unsigned height);

// The sizes of a chain of levels: full (down to 1x1) for 0.
unsigned FullLevelCount(unsigned width, unsigned height);
unsigned NextPowerOfTwo(unsigned n);

// A DDS file: its surfaces face by face, level by level, each tightly
// packed in the format. Pixel layouts the device does not keep are
// converted to A8R8G8B8 or X8R8G8B8 when read.
struct DdsImage {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    unsigned width = 0, height = 0, levels = 0;
    bool cube = false;
    std::vector<std::vector<uint8_t>> surfaces; // [face * levels + level]

    const std::vector<uint8_t>& Surface(unsigned face, unsigned level) const
    {
        return surfaces[face * levels + level];
    }
};

bool IsDds(const uint8_t* data, size_t size);
// False with a reason for a damaged or unsupported file.
bool ReadDds(const uint8_t* data, size_t size, DdsImage& image, std::string& error);
// The same checks of the header alone: sizes, levels and format, no surfaces.
bool ReadDdsHeader(const uint8_t* data, size_t size, DdsImage& image, std::string& error);
std::vector<uint8_t> WriteDds(const DdsImage& image);

// The texture as a DDS image (every level, every face of a cube).
HRESULT CaptureTexture(IDirect3DBaseTexture8* texture, DdsImage& image);

} // namespace d3dx
} // namespace plat
