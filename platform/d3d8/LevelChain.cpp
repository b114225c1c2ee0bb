/*
 * Makes and checks mipmap chains of four-byte pixels in tightly packed rows. HalveLevel builds the
 * next level by averaging each channel over 2x2 pixels, and LevelsFollowFirst says whether a
 * stored chain is byte for byte what HalveLevel would build. Both go through HalveRow, so a chain
 * that passes the check can be dropped and later rebuilt identically.
 */
#include "platform/d3d8/detail/LevelChain.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace d3d {

namespace {

// Row y of the level below (its width w) into out.
void HalveRow(const uint8_t* in, unsigned width, unsigned height, unsigned y, unsigned w, uint8_t* out)
{
    const size_t pitch = static_cast<size_t>(width) * 4;
    // Pixel pairs are taken from two rows: channels 10, 11, 12, 13 give (46+2)/4 = 12, rounded to
    // nearest. For an odd side, the last column or row is left out.
    if (width > 1 && height > 1) {
        const uint8_t* a = in + static_cast<size_t>(2 * y) * pitch;
        const uint8_t* b = a + pitch;
        for (unsigned x = 0; x < w; ++x, a += 8, b += 8)
            for (unsigned c = 0; c < 4; ++c)
                *out++ = static_cast<uint8_t>((a[c] + a[c + 4] + b[c] + b[c + 4] + 2) / 4);
        return;
    }
    // A side of 1: the pair along the other side, or the pixel itself.
    const unsigned sx = width > 1 ? 2 : 1, sy = height > 1 ? 2 : 1, n = sx * sy;
    for (unsigned x = 0; x < w; ++x)
        for (unsigned c = 0; c < 4; ++c) {
            unsigned sum = 0;
            for (unsigned j = 0; j < sy; ++j)
                for (unsigned i = 0; i < sx; ++i)
                    sum += in[(static_cast<size_t>(y * sy + j) * width + x * sx + i) * 4 + c];
            *out++ = static_cast<uint8_t>((sum + n / 2) / n);
        }
}

} // namespace

void HalveLevel(const uint8_t* in, unsigned width, unsigned height, uint8_t* out)
{
    const unsigned w = std::max(width / 2, 1u), h = std::max(height / 2, 1u);
    for (unsigned y = 0; y < h; ++y, out += static_cast<size_t>(w) * 4)
        HalveRow(in, width, height, y, w, out);
}

bool LevelsFollowFirst(const std::vector<Texture::Level>& levels)
{
    std::vector<uint8_t> row;
    for (size_t k = 1; k < levels.size(); ++k) {
        const Texture::Level& above = levels[k - 1];
        const Texture::Level& level = levels[k];
        // Sizes must follow the halving and both levels' rows must be tight, since HalveRow and
        // the row comparison assume a pitch of width times four.
        if (level.width != std::max(above.width / 2, 1u) || level.height != std::max(above.height / 2, 1u) ||
            level.pitch != level.width * 4 || above.pitch != above.width * 4)
            return false;
        const size_t rowBytes = static_cast<size_t>(level.width) * 4;
        row.resize(rowBytes);
        for (unsigned y = 0; y < level.height; ++y) {
            HalveRow(above.bytes.data(), above.width, above.height, y, level.width, row.data());
            if (std::memcmp(row.data(), level.bytes.data() + y * rowBytes, rowBytes) != 0)
                return false;
        }
    }
    return true;
}

} // namespace d3d
} // namespace plat
