/*
 * Decodes Ogg Vorbis through libvorbisfile, which reads the ByteSource through three callbacks
 * given the source as their data pointer. mSource owns the source, so it lives as long as the
 * OggVorbis_File reading it. The rate and channel count are fixed at Open from the info ov_info
 * reports then, and Read converts every link to that count. State's open flag tells the destructor
 * whether ov_clear has a file to free, including when Open fails after the file has opened.
 */
#include "platform/audio/VorbisDecoder.h"

#include "platform/bass/Bass.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>

namespace plat {
namespace audio {

struct VorbisDecoder::State {
    OggVorbis_File file;
    bool open = false;
};

namespace {

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    // libvorbisfile counts in items of size bytes, so the bytes read go back as whole items: 10
    // bytes at size 4 report 2.
    return static_cast<ByteSource*>(source)->Read(buffer, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    return static_cast<ByteSource*>(source)->Seek(offset, whence) ? 0 : -1;
}

long TellCallback(void* source)
{
    return static_cast<long>(static_cast<ByteSource*>(source)->Tell());
}

} // namespace

VorbisDecoder::VorbisDecoder() : mState(new State)
{
}

VorbisDecoder::~VorbisDecoder()
{
    if (mState->open)
        ov_clear(&mState->file);
}

std::unique_ptr<Decoder> VorbisDecoder::Open(std::unique_ptr<ByteSource> source, int* error)
{
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder);
    decoder->mSource = std::move(source);
    // No close callback: the source belongs to mSource and goes with the decoder.
    ov_callbacks callbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};
    if (ov_open_callbacks(decoder->mSource.get(), &decoder->mState->file, nullptr, 0, callbacks) != 0) {
        *error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    decoder->mState->open = true;
    vorbis_info* info = ov_info(&decoder->mState->file, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        *error = BASS_ERROR_FORMAT;
        return nullptr;
    }
    // Opening a chained stream leaves the decoder in its last link: every
    // link is to be heard, from the first.
    if (ov_seekable(&decoder->mState->file) && ov_streams(&decoder->mState->file) > 1 &&
        ov_pcm_seek(&decoder->mState->file, 0) != 0) {
        *error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    decoder->mRate = static_cast<uint32_t>(info->rate);
    decoder->mChannels = static_cast<uint32_t>(info->channels);
    decoder->mBits = 16;
    ogg_int64_t total = ov_pcm_total(&decoder->mState->file, -1);
    // A failing total, as ov_pcm_total gives for a stream that cannot seek, leaves the length 0.
    decoder->mLength = total > 0 ? static_cast<uint64_t>(total) : 0;
    decoder->mType = BASS_CTYPE_STREAM_OGG;
    return std::unique_ptr<Decoder>(decoder.release());
}

namespace {

// One link's frames in the stream's channel count: a chained stream's later
// link may have another count than the first, which the stream keeps.
void CopyFrames(float** pcm, int linkChannels, float* out, size_t frames, uint32_t channels)
{
    // Equal counts copy across; into mono the link's channels are averaged (0.4 and 0.2 give 0.3);
    // a mono link fills both sides; a wider link keeps only its first two channels.
    for (size_t i = 0; i < frames; ++i) {
        float* frame = out + i * channels;
        if (static_cast<uint32_t>(linkChannels) == channels) {
            for (uint32_t c = 0; c < channels; ++c)
                frame[c] = pcm[c][i];
        } else if (channels == 1) {
            float sum = 0.0f;
            for (int c = 0; c < linkChannels; ++c)
                sum += pcm[c][i];
            frame[0] = sum / static_cast<float>(linkChannels);
        } else if (linkChannels == 1) {
            frame[0] = frame[1] = pcm[0][i];
        } else {
            frame[0] = pcm[0][i];
            frame[1] = pcm[1][i];
        }
    }
}

} // namespace

size_t VorbisDecoder::Read(float* out, size_t frames)
{
    size_t done = 0;
    while (done < frames) {
        float** pcm = nullptr;
        int section = 0;
        // ov_read_float gives at most the frames asked for and never more than one link at a time,
        // with pcm pointing at per-channel arrays the library owns and section naming the link.
        long got = ov_read_float(&mState->file, &pcm, static_cast<int>(frames - done), &section);
        if (got == OV_HOLE)
            continue; // a gap in the data: go on after it
        // Zero ends the stream and other negative values are errors; either way Read returns
        // short, which a caller reading in chunks takes as the end.
        if (got <= 0)
            break;
        const vorbis_info* info = ov_info(&mState->file, section);
        if (!info || info->channels < 1) {
            std::fprintf(stderr, "Ogg Vorbis link %d has no channels; the stream ends there\n", section);
            break;
        }
        // out moves on by the stream's channel count, not the link's.
        CopyFrames(pcm, info->channels, out + done * mChannels, static_cast<size_t>(got), mChannels);
        done += static_cast<size_t>(got);
    }
    return done;
}

bool VorbisDecoder::Seek(uint64_t frame)
{
    return ov_pcm_seek(&mState->file, static_cast<ogg_int64_t>(frame)) == 0;
}

} // namespace audio
} // namespace plat
