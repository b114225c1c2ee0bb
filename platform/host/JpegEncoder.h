// JPEG compression for the engine's screenshots, done in memory so that the
// caller writes (and checks) the file itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Compresses width x height pixels of 3 bytes each (red, green, blue), rows
// from the top, with the library's default settings. False, with the
// library's reason in error, when it refuses.
[[nodiscard]] bool EncodeJpeg(const uint8_t* rgb, unsigned width, unsigned height, std::vector<uint8_t>& out,
                              std::string& error);

} // namespace plat
