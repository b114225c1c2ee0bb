// Ogg Vorbis files, one or two channels, through libvorbisfile.
#pragma once

#include "platform/audio/Decoder.h"

namespace plat {
namespace audio {

class VorbisDecoder : public Decoder {
public:
    static std::unique_ptr<Decoder> Open(std::unique_ptr<ByteSource> source, int* error);
    ~VorbisDecoder() override;

    size_t Read(float* out, size_t frames) override;
    bool Seek(uint64_t frame) override;

private:
    struct State;

    VorbisDecoder();

    std::unique_ptr<ByteSource> mSource;
    std::unique_ptr<State> mState;
};

} // namespace audio
} // namespace plat
