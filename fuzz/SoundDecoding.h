// What the WAV and Ogg targets share: the decoders and the sound layer's
// loader driven over one input. The two targets differ in their seeds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The engine and the manual sound output.
void StartSound();
// Opens the bytes with the decoder that their first bytes pick, reads them
// whole twice (the second time after a seek to the start), and loads them as
// a sample that plays on the manual output.
void DecodeSound(const uint8_t* data, size_t size);

} // namespace fuzz
