/*
 * Writes soundgen's float samples to disk as 16-bit PCM WAV or as Ogg Vorbis, both at 44100 Hz.
 * Each writer opens the path plus ".tmp", streams the whole file into it, and passes the handle to
 * Finish. Finish closes it and renames it over the path only when no write or close error was
 * recorded. Put emits integers little-endian, byte by byte, for the WAV header and samples.
 * WriteOgg drives libvorbis and libogg in their required order: header packets, analysed blocks,
 * then a closing flush.
 */
#include "AudioFiles.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace soundgen {

namespace {

// Writes the low bytes of v, least significant first; v = 0x1234 with bytes = 2 writes 0x34 then
// 0x12. Write errors are left on the stream for Finish to see.
void Put(std::FILE* f, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

bool Finish(std::FILE* f, const std::string& temp, const std::string& path)
{
    // The error flag is read before fclose, and fclose runs even when it is set, so the handle is
    // released either way; a failing close also fails the write.
    bool ok = std::ferror(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    // A failed write or rename removes the temporary, so only a completed file is ever renamed
    // into place.
    std::remove(temp.c_str());
    std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels)
{
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    // Two bytes per value in samples; the RIFF size written next adds the 36 header bytes that
    // follow it, making the file 44 + bytes long.
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    Put(f, 36 + bytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // The fmt chunk: 16 bytes long, format 1 (integer PCM), the channel count, 44100 frames a
    // second, the byte rate (176400 for stereo), the frame size and 16 bits a sample.
    Put(f, 16, 4);
    Put(f, 1, 2);
    Put(f, static_cast<uint32_t>(channels), 2);
    Put(f, 44100, 4);
    Put(f, 44100u * 2 * channels, 4);
    Put(f, 2u * channels, 2);
    Put(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    Put(f, bytes, 4);
    for (float v : samples) {
        // Clamping before scaling keeps the value within ±32767, so the cast to int16_t cannot
        // wrap; 0.5 becomes lround(16383.5) = 16384, and -1 becomes -32767, written as 0x01 0x80.
        long s = std::lround(std::max(-1.0f, std::min(1.0f, v)) * 32767.0f);
        Put(f, static_cast<uint32_t>(static_cast<int16_t>(s)), 2);
    }
    return Finish(f, temp, path);
}

bool WriteOgg(const std::string& path, const std::vector<float>& interleaved, int channels, float quality)
{
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // On refusal the file is closed and its temporary removed before returning.
    if (vorbis_encode_init_vbr(&info, channels, 44100, quality) != 0) {
        std::fclose(f);
        std::remove(temp.c_str());
        std::fprintf(stderr, "soundgen: the Vorbis encoder refused %s\n", path.c_str());
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4C46); // any serial number: one stream a file
    ogg_packet header, headerComment, headerCode;
    // The three header packets must open the stream; flushing them at once puts them on pages of
    // their own, ahead of any audio page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) {
        std::fwrite(page.header, 1, page.header_len, f);
        std::fwrite(page.body, 1, page.body_len, f);
    }
    // Frames count samples per channel; each round hands the encoder at most 4096 frames,
    // de-interleaved into the per-channel buffers libvorbis provides.
    const size_t frames = interleaved.size() / channels;
    const size_t chunk = 4096;
    for (size_t done = 0;;) {
        const size_t n = std::min(chunk, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(done + i) * channels + c];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n)); // 0 ends the stream
        done += n;
        ogg_packet packet;
        // Each ready block is analysed and passed to the bitrate manager, which may return any
        // number of packets; pageout releases only full pages.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    std::fwrite(page.header, 1, page.header_len, f);
                    std::fwrite(page.body, 1, page.body_len, f);
                }
            }
        }
        // Breaking only after the n = 0 round lets the blocks freed by end-of-input be encoded and
        // paged out.
        if (n == 0)
            break;
    }
    // Pushes out the last partial page, which pageout holds back.
    while (ogg_stream_flush(&stream, &page)) {
        std::fwrite(page.header, 1, page.header_len, f);
        std::fwrite(page.body, 1, page.body_len, f);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return Finish(f, temp, path);
}

} // namespace soundgen
