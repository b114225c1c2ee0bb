// Ogg Vorbis bytes made in memory, for decoder tests and fuzz seeds.
#pragma once

#include <string>
#include <vector>

namespace test {

// One link of interleaved float frames at the given rate and channel count,
// under its own serial number. Links written one after the other make a
// chained stream.
std::string EncodeVorbis(const std::vector<float>& interleaved, int channels, int rate, int serial);

} // namespace test
