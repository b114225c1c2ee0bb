// A sound file decoded to interleaved float frames (-1..1), one or two
// channels, read front to back with seeks.
#pragma once

#include "platform/audio/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {
namespace audio {

class Decoder {
public:
    virtual ~Decoder() {}

    // PCM WAV or Ogg Vorbis, told apart by their first bytes. Null with
    // *error set to a BASS_ERROR_* code when the bytes are neither or are
    // damaged.
    static std::unique_ptr<Decoder> Open(std::unique_ptr<ByteSource> source, int* error);

    // Up to frames frames into out (Channels() floats each); fewer only at
    // the end or on a damaged file.
    virtual size_t Read(float* out, size_t frames) = 0;
    virtual bool Seek(uint64_t frame) = 0;

    uint32_t Rate() const { return mRate; }
    uint32_t Channels() const { return mChannels; }
    uint32_t Bits() const { return mBits; }
    uint64_t Length() const { return mLength; } // frames
    uint32_t Type() const { return mType; }     // BASS_CTYPE_STREAM_*

protected:
    uint32_t mRate = 0;
    uint32_t mChannels = 0;
    uint32_t mBits = 0;
    uint64_t mLength = 0;
    uint32_t mType = 0;
};

} // namespace audio
} // namespace plat
