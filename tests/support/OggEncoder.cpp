/*
 * Encodes interleaved float samples as one Ogg Vorbis link and returns its bytes. It sets up a
 * variable-bitrate encoder, turns the three header packets into pages, then feeds the frames in
 * blocks of up to 1024. After each write it drains blocks into packets and packets into pages. A
 * final write of zero frames ends the link; the last pages are flushed and the library state is
 * cleared.
 */
#include "support/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace test {

namespace {

void Append(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

} // namespace

std::string EncodeVorbis(const std::vector<float>& interleaved, int channels, int rate, int serial)
{
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    // If the encoder refuses the channel count or rate, the result is an empty string.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flush rather than pageout, so the header packets finish their pages before any audio packet
    // goes in.
    while (ogg_stream_flush(&stream, &page))
        Append(out, page);
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    for (size_t done = 0;;) {
        // For example, 2500 frames go in as writes of 1024, 1024 and 452 frames, then one write of
        // 0.
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n > 0) {
            // The library's buffer holds one array per channel, so the interleaved frames are
            // split by channel here.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] =
                        interleaved[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n)); // 0 ends the link
        done += n;
        ogg_packet packet;
        // Drains every block the last write made ready, so no pages wait for more input.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    Append(out, page);
            }
        }
        // The loop stops only after the zero-frame write's blocks are drained, so the link's final
        // packets reach the stream.
        if (n == 0)
            break;
    }
    // Puts out the last, partly filled page that pageout held back.
    while (ogg_stream_flush(&stream, &page))
        Append(out, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace test
