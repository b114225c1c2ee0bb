// The comparison of a drawn picture with its committed reference, and the
// writing of a drawn picture to be looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Expects size x size RGBA bytes (rows from the top) to match the reference
// PNG within what software rasterisers differ by: a unit of rounding here
// and there, a pixel along slanted edges (at most one pixel in 500 off by
// more than 8, a mean error of at most 0.5). A mismatch keeps the picture
// drawn as savedName in the temporary folder. With ZOV_UPDATE_REFERENCE set,
// the reference is written instead and the test is skipped.
void ExpectMatchesReference(const std::vector<uint8_t>& actual, unsigned size, const char* reference,
                            const std::string& savedName);

// Writes width x height RGBA bytes (rows from the top) as a PNG file.
[[nodiscard]] bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, unsigned width,
                            unsigned height);

} // namespace test
