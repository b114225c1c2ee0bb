// RIFF WAVE files holding PCM: 8, 16, 24 or 32-bit integers or 32-bit
// floats, one or two channels.
#pragma once

#include "platform/audio/Decoder.h"

#include <vector>

namespace plat {
namespace audio {

class WavDecoder : public Decoder {
public:
    static std::unique_ptr<Decoder> Open(std::unique_ptr<ByteSource> source, int* error);

    size_t Read(float* out, size_t frames) override;
    bool Seek(uint64_t frame) override;

private:
    explicit WavDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}
    // Reads the chunks up to the data; a BASS_ERROR_* code, or 0.
    int ReadHeader();

    std::unique_ptr<ByteSource> mSource;
    bool mFloat = false;
    uint32_t mBlockAlign = 0;
    uint64_t mDataOffset = 0;
    uint64_t mFrame = 0;
    std::vector<uint8_t> mRaw;
};

} // namespace audio
} // namespace plat
