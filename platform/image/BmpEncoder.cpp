/*
 * Builds a 24-bit BMP in memory: Put writes the 14-byte file header and the 40-byte info header
 * little-endian, then the rows follow from the bottom one up, each pixel reordered to blue, green,
 * red and each row padded with zeros.
 */
#include "platform/host/BmpEncoder.h"

#include <cstddef>

namespace plat {

namespace {

// Appends the low `bytes` bytes of value, least significant first.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<uint8_t> EncodeBmp24(const uint8_t* rgb, unsigned width, unsigned height)
{
    const uint32_t kHeaders = 14 + 40;
    // Rounds each row up to a multiple of 4 bytes, e.g. width 5: 15 bytes gives (15+3)&~3 = 16.
    const uint32_t stride = (width * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * height;
    std::vector<uint8_t> out;
    out.reserve(kHeaders + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put(out, kHeaders + imageSize, 4);
    Put(out, 0, 4); // reserved
    Put(out, kHeaders, 4);
    Put(out, 40, 4); // the info header's size
    Put(out, width, 4);
    Put(out, height, 4); // positive: rows from the bottom
    Put(out, 1, 2);      // planes
    Put(out, 24, 2);
    Put(out, 0, 4); // no compression
    Put(out, imageSize, 4);
    Put(out, 2835, 4); // 72 dots per inch, in dots per metre
    Put(out, 2835, 4);
    Put(out, 0, 4); // no palette
    Put(out, 0, 4);
    // Counts y down from height-1 to 0; height 0 writes no rows.
    for (unsigned y = height; y-- > 0;) {
        const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
        for (unsigned x = 0; x < width; ++x) {
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3]);
        }
        for (uint32_t pad = width * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace plat
