// JPEG files decoded by libjpeg. The library's errors end in a long jump
// back to the function that started the step, so it never ends the program;
// its reason goes to the standard error like the other backends' complaints.
#include "platform/d3d8/detail/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace plat {
namespace image {

namespace {

// Each scan of a progressive file is one more pass over the whole picture;
// encoders write about ten.
const int kMaxScans = 100;

// One decompression: libjpeg's state, its error manager and where errors jump to.
struct Session {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
};

Session& SessionOf(j_common_ptr common)
{
    return *static_cast<Session*>(common->client_data);
}

[[noreturn]] void Fail(j_common_ptr common)
{
    char message[JMSG_LENGTH_MAX];
    common->err->format_message(common, message);
    std::fprintf(stderr, "JPEG file not decoded: %s\n", message);
    std::longjmp(SessionOf(common).jump, 1);
}

// Warnings (damaged data, decoded as well as it goes) are not worth a line each.
void Quiet(j_common_ptr)
{
}

void LimitScans(j_common_ptr common)
{
    if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMaxScans) {
        std::fprintf(stderr, "JPEG file not decoded: more than %d scans\n", kMaxScans);
        std::longjmp(SessionOf(common).jump, 1);
    }
}

// Owns a session from before its creation to its destruction, which is safe
// on a session that libjpeg never set up.
class Decompression {
public:
    Decompression()
    {
        std::memset(&mSession, 0, sizeof(mSession));
        mSession.info.err = jpeg_std_error(&mSession.errors);
        mSession.errors.error_exit = &Fail;
        mSession.errors.output_message = &Quiet;
        mSession.info.client_data = &mSession;
        mSession.progress.progress_monitor = &LimitScans;
    }
    ~Decompression() { jpeg_destroy_decompress(&mSession.info); }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    Session& Get() { return mSession; }

private:
    Session mSession;
};

// The functions that call setjmp keep no objects of their own: whatever
// libjpeg may jump over lives in their callers.

bool ReadHeader(Session& s, const uint8_t* data, size_t size)
{
    if (setjmp(s.jump))
        return false;
    jpeg_create_decompress(&s.info);
    s.info.progress = &s.progress;
    jpeg_mem_src(&s.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (s.info.arith_code) {
        std::fprintf(stderr, "JPEG file not decoded: arithmetic coding is not supported\n");
        return false;
    }
    return true;
}

uint32_t Opaque(unsigned r, unsigned g, unsigned b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

bool Decompress(Session& s, d3dx::Pixels& out, std::vector<JSAMPLE>& row)
{
    if (setjmp(s.jump))
        return false;
    jpeg_decompress_struct& info = s.info;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    out = d3dx::Pixels(info.output_width, info.output_height);
    row.resize(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
    while (info.output_scanline < info.output_height) {
        const unsigned y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            return false;
        for (unsigned x = 0; x < info.output_width; ++x) {
            const JSAMPLE* p = &row[static_cast<size_t>(x) * info.output_components];
            // CMYK as the common writers store it, inverted: the ink is what is left of each colour.
            out.At(x, y) =
                cmyk ? Opaque(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255) : Opaque(p[0], p[1], p[2]);
        }
    }
    return true;
}

} // namespace

bool ReadJpegSize(const uint8_t* data, size_t size, unsigned& width, unsigned& height)
{
    Decompression decompression;
    Session& s = decompression.Get();
    if (!ReadHeader(s, data, size))
        return false;
    width = s.info.image_width;
    height = s.info.image_height;
    return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, const JpegSizeCheck& accept, d3dx::Pixels& out)
{
    Decompression decompression;
    Session& s = decompression.Get();
    if (!ReadHeader(s, data, size) || !accept(s.info.image_width, s.info.image_height))
        return false;
    d3dx::Pixels pixels;
    std::vector<JSAMPLE> row;
    if (!Decompress(s, pixels, row))
        return false;
    out = std::move(pixels);
    return true;
}

} // namespace image
} // namespace plat
