// The smallest and largest index of every block of an index buffer's data,
// so that a draw learns the range of the vertices it reads from a few
// block entries instead of from every index. Not for engine code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {
namespace d3d {

class IndexRanges {
public:
    // Indices per block: a draw reads at most two partial blocks index by index.
    static constexpr size_t kBlock = 64;

    // The table of bytes holding indices of indexSize (2 or 4) bytes.
    void Build(const uint8_t* bytes, size_t size, unsigned indexSize);
    // The data version the table was built from; 0 before the first Build.
    unsigned version = 0;

    // The smallest and largest of count indices from index first (count > 0),
    // read from the bytes the table was built from.
    void Range(const uint8_t* bytes, unsigned indexSize, size_t first, size_t count, uint32_t& least,
               uint32_t& most) const;

    // The same read from the indices themselves.
    static void Scan(const uint8_t* bytes, unsigned indexSize, size_t first, size_t count, uint32_t& least,
                     uint32_t& most);

private:
    std::vector<uint32_t> mLeast, mMost;
};

} // namespace d3d
} // namespace plat
