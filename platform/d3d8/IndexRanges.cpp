/*
 * Keeps the least and most index of each block of kBlock indices in an index buffer. The range a
 * draw touches then comes from these tables for the whole blocks it covers, plus a scan of only
 * the partial blocks at either end. Build fills the tables and must run again on the same bytes
 * and index size before Range can rely on them; both use Scan.
 */
#include "platform/d3d8/detail/IndexRanges.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace d3d {

namespace {

// Any size other than 4 is read as 16-bit. memcpy reads indices in host order from any alignment.
uint32_t IndexAt(const uint8_t* bytes, unsigned indexSize, size_t i)
{
    if (indexSize == 4) {
        uint32_t index;
        std::memcpy(&index, bytes + i * 4, 4);
        return index;
    }
    uint16_t index;
    std::memcpy(&index, bytes + i * 2, 2);
    return index;
}

} // namespace

void IndexRanges::Scan(const uint8_t* bytes, unsigned indexSize, size_t first, size_t count, uint32_t& least,
                       uint32_t& most)
{
    // An empty span leaves least at 0xFFFFFFFF and most at 0, which change nothing when folded in
    // with min and max.
    least = 0xFFFFFFFF;
    most = 0;
    for (size_t i = first; i < first + count; ++i) {
        const uint32_t index = IndexAt(bytes, indexSize, i);
        least = std::min(least, index);
        most = std::max(most, index);
    }
}

void IndexRanges::Build(const uint8_t* bytes, size_t size, unsigned indexSize)
{
    // Trailing bytes short of a whole index are ignored, and the last block may be short.
    const size_t indices = size / indexSize;
    const size_t blocks = (indices + kBlock - 1) / kBlock;
    mLeast.resize(blocks);
    mMost.resize(blocks);
    for (size_t b = 0; b < blocks; ++b)
        Scan(bytes, indexSize, b * kBlock, std::min(kBlock, indices - b * kBlock), mLeast[b], mMost[b]);
}

void IndexRanges::Range(const uint8_t* bytes, unsigned indexSize, size_t first, size_t count, uint32_t& least,
                        uint32_t& most) const
{
    const size_t end = first + count;
    // firstWhole is the first block starting at or after first; endWhole is the block holding end.
    // With blocks of 64, first 10 and count 200: end is 210, the whole blocks are 1 and 2, the
    // head scan covers 10 to 63 and the tail scan 192 to 209.
    const size_t firstWhole = (first + kBlock - 1) / kBlock, endWhole = end / kBlock;
    if (firstWhole >= endWhole) {
        // No whole block inside: the indices themselves.
        Scan(bytes, indexSize, first, count, least, most);
        return;
    }
    uint32_t lo, hi;
    Scan(bytes, indexSize, first, firstWhole * kBlock - first, least, most);
    Scan(bytes, indexSize, endWhole * kBlock, end - endWhole * kBlock, lo, hi);
    least = std::min(least, lo);
    most = std::max(most, hi);
    for (size_t b = firstWhole; b < endWhole; ++b) {
        least = std::min(least, mLeast[b]);
        most = std::max(most, mMost[b]);
    }
}

} // namespace d3d
} // namespace plat
