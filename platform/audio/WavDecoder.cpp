/*
 * Reads RIFF WAVE files from a ByteSource and turns their samples into floats. Open builds the
 * decoder and runs ReadHeader, which walks the chunks after the 12-byte RIFF header, takes the
 * format from fmt and stops at data with the source at its first byte. Read converts whole frames
 * from wherever the source stands and counts them in mFrame; Seek moves both, so mFrame and the
 * source stay in step.
 */
#include "platform/audio/WavDecoder.h"

#include "platform/bass/Bass.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace audio {

namespace {

// clang-format off
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
// Little-endian, as RIFF stores its numbers: bytes 0x34 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// clang-format on

const uint16_t kFormatPcm = 1;
const uint16_t kFormatFloat = 3;
const uint16_t kFormatExtensible = 0xFFFE;

} // namespace

std::unique_ptr<Decoder> WavDecoder::Open(std::unique_ptr<ByteSource> source, int* error)
{
    std::unique_ptr<WavDecoder> decoder(new WavDecoder(std::move(source)));
    int result = decoder->ReadHeader();
    if (result != BASS_OK) {
        *error = result;
        return nullptr;
    }
    return std::unique_ptr<Decoder>(decoder.release());
}

int WavDecoder::ReadHeader()
{
    mSource->Seek(12, 0);
    bool haveFormat = false;
    for (;;) {
        uint8_t chunk[8];
        if (mSource->Read(chunk, 8) != 8)
            return BASS_ERROR_FILEFORM;
        uint32_t size = U32(chunk + 4);
        // The next chunk starts past the body and its pad byte: a 21-byte chunk whose body starts
        // at 20 is followed at 42.
        uint64_t next = mSource->Tell() + size + (size & 1); // chunks are padded to even sizes
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Zero-filled so fields past a short body read as 0; a body over 40 bytes is cut, and
            // the seek to next passes the rest.
            uint8_t fmt[40] = {};
            if (size < 16 || mSource->Read(fmt, std::min<uint32_t>(size, sizeof fmt)) < 16)
                return BASS_ERROR_FILEFORM;
            uint16_t format = U16(fmt);
            if (format == kFormatExtensible && size >= 26)
                format = U16(fmt + 24); // the sub-format GUID begins with the plain tag
            mChannels = U16(fmt + 2);
            mRate = U32(fmt + 4);
            mBlockAlign = U16(fmt + 12);
            mBits = U16(fmt + 14);
            mFloat = format == kFormatFloat;
            bool pcmBits = mBits == 8 || mBits == 16 || mBits == 24 || mBits == 32;
            if (!(format == kFormatPcm && pcmBits) && !(mFloat && mBits == 32))
                return BASS_ERROR_CODEC;
            // Block align must be one frame's bytes, such as 2 * 24 / 8 = 6 for stereo 24-bit,
            // since Read steps through exactly that many bytes a frame.
            if (mChannels < 1 || mChannels > 2 || mRate == 0 || mBlockAlign != mChannels * mBits / 8)
                return BASS_ERROR_FORMAT;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return BASS_ERROR_FILEFORM;
            mDataOffset = mSource->Tell();
            // A length that runs past the file (a writer that never came back
            // to fix it) is cut to what is there.
            uint64_t available = mSource->Size() - mDataOffset;
            // Whole frames only: 1001 bytes at a block of 4 give 250 frames, and the odd byte is
            // never read.
            mLength = std::min<uint64_t>(size, available) / mBlockAlign;
            mType = BASS_CTYPE_STREAM_WAV;
            return BASS_OK;
        }
        // Every chunk but data ends here: the seek passes its body, however much of it was read.
        if (!mSource->Seek(static_cast<int64_t>(next), 0))
            return BASS_ERROR_FILEFORM;
    }
}

size_t WavDecoder::Read(float* out, size_t frames)
{
    // Clamped to what is left of the data, so the data chunk's end is the stream's end even when
    // more chunks follow.
    frames = static_cast<size_t>(std::min<uint64_t>(frames, mLength - mFrame));
    mRaw.resize(frames * mBlockAlign);
    // A short read from the source is cut to whole frames.
    size_t got = mSource->Read(mRaw.data(), mRaw.size()) / mBlockAlign;
    size_t samples = got * mChannels;
    const uint8_t* p = mRaw.data();
    for (size_t i = 0; i < samples; ++i) {
        // 8-bit samples are unsigned around 128 (0 gives -1.0, 255 gives 0.9921875); the wider
        // ones are signed.
        switch (mBits) {
        // clang-format off
        case 8: out[i] = (static_cast<int>(p[0]) - 128) / 128.0f; p += 1; break;
        case 16: out[i] = static_cast<int16_t>(U16(p)) / 32768.0f; p += 2; break;
        // clang-format on
        case 24: {
            // The three bytes fill the top of a 32-bit word so the cast keeps the sign: bytes 00
            // 00 80 give -1.0.
            uint32_t v = static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                         static_cast<uint32_t>(p[2]) << 24;
            out[i] = static_cast<int32_t>(v) / 2147483648.0f;
            p += 3;
            break;
        }
        default:
            if (mFloat) {
                uint32_t bits = U32(p);
                // memcpy moves the bits into the float, which a pointer cast could not do within
                // the aliasing rules.
                std::memcpy(&out[i], &bits, 4);
            } else {
                out[i] = static_cast<int32_t>(U32(p)) / 2147483648.0f;
            }
            p += 4;
            break;
        }
    }
    mFrame += got;
    return got;
}

bool WavDecoder::Seek(uint64_t frame)
{
    // frame equal to mLength is allowed: it seeks to the data's end, and Read then gives 0.
    if (frame > mLength)
        return false;
    mFrame = frame;
    return mSource->Seek(static_cast<int64_t>(mDataOffset + frame * mBlockAlign), 0);
}

} // namespace audio
} // namespace plat
