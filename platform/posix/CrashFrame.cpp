// The crash report's copy of the presented frame and its JPEG.
#include "platform/host/CrashReport.h"
#include "platform/host/JpegEncoder.h"
#include "platform/host/detail/CrashFrame.h"

#include <atomic>
#include <vector>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

// One buffer of 4-byte pixels, width*height*4 bytes long, with its size.
struct Slot {
    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0;
};

// With two slots, one can be filled while the other, named by g_published, stays whole for the
// report. g_published is -1 until the first Publish.
Slot g_slots[2];
std::atomic<int> g_published{-1};
int g_filling = 0;
std::atomic<bool> g_on{false};
std::atomic<bool> g_frozen{false};

// A partial write continues from where it stopped and EINTR is retried. An error or a write of
// zero bytes fails.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void SetCrashFrameCopy(bool on)
{
    g_on = on;
}

bool CrashFrameCopyOn()
{
    return g_on;
}

void CrashFrameCopySize(unsigned& width, unsigned& height)
{
    const int published = g_published;
    width = published < 0 ? 0 : g_slots[published].width;
    height = published < 0 ? 0 : g_slots[published].height;
}

namespace crashframe {

bool Wanted()
{
    // Once the crash handler calls Freeze, no new copies are wanted, so the report gets the frame
    // kept before the crash.
    return g_on && !g_frozen;
}

// Fills the slot that is not published: slot 1 when slot 0 is published, otherwise slot 0,
// including at the -1 start.
uint8_t* Begin(unsigned width, unsigned height)
{
    g_filling = g_published == 0 ? 1 : 0;
    Slot& slot = g_slots[g_filling];
    slot.pixels.resize(static_cast<size_t>(width) * height * 4);
    slot.width = width;
    slot.height = height;
    return slot.pixels.data();
}

void Publish()
{
    g_published = g_filling;
}

void Freeze()
{
    g_frozen = true;
}

bool WriteJpeg(const std::string& hostPath, std::string& error)
{
    const int published = g_published;
    if (published < 0) {
        error = "no frame has been kept yet";
        return false;
    }
    const Slot& slot = g_slots[published];
    std::vector<uint8_t> rgb(static_cast<size_t>(slot.width) * slot.height * 3);
    uint8_t* to = rgb.data();
    // Rows come from the bottom.
    for (unsigned y = slot.height; y-- > 0;) {
        const uint8_t* from = slot.pixels.data() + static_cast<size_t>(y) * slot.width * 4;
        for (unsigned x = 0; x < slot.width; ++x, from += 4, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    std::vector<uint8_t> jpeg;
    if (!EncodeJpeg(rgb.data(), slot.width, slot.height, jpeg, error))
        return false;
    const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the file can't be made";
        return false;
    }
    const bool written = WriteAll(fd, jpeg.data(), jpeg.size());
    // The file is closed even when writing failed, and a failing close also counts as an error.
    if (close(fd) != 0 || !written) {
        error = "the file can't be written";
        return false;
    }
    return true;
}

} // namespace crashframe
} // namespace plat
