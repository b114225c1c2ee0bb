// Uncompressed bitmap files for the desktop's wallpaper, made in memory so
// that the caller writes (and checks) the file itself.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

// A 24-bit bottom-up bitmap of width x height pixels of 3 bytes each (red,
// green, blue), rows from the top. Each row is padded to 4 bytes.
std::vector<uint8_t> EncodeBmp24(const uint8_t* rgb, unsigned width, unsigned height);

} // namespace plat
