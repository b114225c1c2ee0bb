// JPEG files written by libjpeg into memory. The library's errors end in a
// long jump back to EncodeJpeg instead of ending the program.
#include "platform/host/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace plat {

namespace {

struct Session {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    unsigned char* buffer;
    unsigned long size;
};

[[noreturn]] void Fail(j_common_ptr common)
{
    Session& session = *static_cast<Session*>(common->client_data);
    common->err->format_message(common, session.message);
    std::longjmp(session.jump, 1);
}

void Quiet(j_common_ptr)
{
}

// Owns the session and the library's output buffer whatever way the
// compression ends.
class Compression {
public:
    Compression()
    {
        std::memset(&mSession, 0, sizeof(mSession));
        mSession.info.err = jpeg_std_error(&mSession.errors);
        mSession.errors.error_exit = &Fail;
        mSession.errors.output_message = &Quiet;
        mSession.info.client_data = &mSession;
    }
    ~Compression()
    {
        jpeg_destroy_compress(&mSession.info);
        std::free(mSession.buffer);
    }
    Compression(const Compression&) = delete;
    Compression& operator=(const Compression&) = delete;

    Session& Get() { return mSession; }

private:
    Session mSession;
};

// Calls setjmp, so it keeps no objects of its own that a jump could skip.
bool Compress(Session& s, const uint8_t* rgb, unsigned width, unsigned height)
{
    if (setjmp(s.jump))
        return false;
    jpeg_create_compress(&s.info);
    jpeg_mem_dest(&s.info, &s.buffer, &s.size);
    s.info.image_width = width;
    s.info.image_height = height;
    s.info.input_components = 3;
    s.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s.info);
    jpeg_start_compress(&s.info, TRUE);
    while (s.info.next_scanline < s.info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(s.info.next_scanline) * width * 3);
        jpeg_write_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_compress(&s.info);
    return true;
}

} // namespace

bool EncodeJpeg(const uint8_t* rgb, unsigned width, unsigned height, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    Compression compression;
    Session& session = compression.Get();
    if (!Compress(session, rgb, width, height)) {
        error = session.message;
        return false;
    }
    out.assign(session.buffer, session.buffer + session.size);
    return true;
}

} // namespace plat
