/*
 * Picks a decoder from the first twelve bytes: RIFF with WAVE at byte 8 goes to the WAV decoder,
 * OggS to the Vorbis one, anything else fails with BASS_ERROR_FILEFORM.
 */
#include "platform/audio/Decoder.h"

#include "platform/audio/VorbisDecoder.h"
#include "platform/audio/WavDecoder.h"
#include "platform/bass/Bass.h"

#include <cstring>

namespace plat {
namespace audio {

std::unique_ptr<Decoder> Decoder::Open(std::unique_ptr<ByteSource> source, int* error)
{
    char magic[12] = {};
    size_t got = source->Read(magic, sizeof magic);
    // Rewound so the chosen decoder reads the header itself.
    source->Seek(0, 0);
    if (got >= 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
        return WavDecoder::Open(std::move(source), error);
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0)
        return VorbisDecoder::Open(std::move(source), error);
    *error = BASS_ERROR_FILEFORM;
    return nullptr;
}

} // namespace audio
} // namespace plat
