// Writing what soundgen made: 16-bit PCM WAV and Ogg Vorbis, each under a
// temporary name renamed into place, so a failed run leaves no half file.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels);
bool WriteOgg(const std::string& path, const std::vector<float>& interleaved, int channels, float quality);

} // namespace soundgen
