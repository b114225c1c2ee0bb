// Screenshots: the last presented frame of the program's window, as a
// 24-bit TGA or a JPEG. The file is built in memory and written in one
// checked step, so a full disk or a failing encoder leaves no file behind.
#include "engine/media/Render.h"

#include "engine/core/Log.h"

#include "platform/host/Files.h"
#include "platform/host/JpegEncoder.h"

#include <boost/thread/locks.hpp>

#include <cstring>
#include <vector>

namespace zov {

namespace {

const size_t kTgaHeaderSize = 18;

// The frame as rows from the top, 4 bytes a pixel: blue, green, red, alpha.
struct Frame {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* Pixel(unsigned x, unsigned y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

std::vector<uint8_t> TgaFile(const Frame& frame)
{
    std::vector<uint8_t> out(kTgaHeaderSize, 0);
    out[2] = 2; // uncompressed true colour
    out[12] = static_cast<uint8_t>(frame.width & 0xFF);
    out[13] = static_cast<uint8_t>(frame.width >> 8);
    out[14] = static_cast<uint8_t>(frame.height & 0xFF);
    out[15] = static_cast<uint8_t>(frame.height >> 8);
    out[16] = 24;
    // Descriptor 0: the origin is the bottom left, so rows go bottom up.
    out.reserve(kTgaHeaderSize + static_cast<size_t>(frame.width) * frame.height * 3);
    for (unsigned r = frame.height; r-- > 0;)
        for (unsigned x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, r);
            out.insert(out.end(), p, p + 3);
        }
    return out;
}

bool JpegFile(const Frame& frame, std::vector<uint8_t>& out, std::string& error)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
    uint8_t* to = rgb.data();
    for (unsigned y = 0; y < frame.height; ++y)
        for (unsigned x = 0; x < frame.width; ++x, to += 3) {
            const uint8_t* p = frame.Pixel(x, y);
            to[0] = p[2];
            to[1] = p[1];
            to[2] = p[0];
        }
    return plat::EncodeJpeg(rgb.data(), frame.width, frame.height, out, error);
}

} // namespace

Result Render::SaveScreenshot(const std::string& path, bool jpeg)
{
    // A thread that stopped while holding the lock must not stop this one.
    boost::unique_lock<boost::recursive_try_mutex> lock(mRenderLock, boost::try_to_lock);
    if (!mDevice)
        return ZOV_E_DEVICE;

    Frame frame;
    frame.width = mPresentParams.BackBufferWidth;
    frame.height = mPresentParams.BackBufferHeight;
    IDirect3DSurface8* raw = nullptr;
    HRESULT hr = mDevice->CreateImageSurface(frame.width, frame.height, D3DFMT_A8R8G8B8, &raw);
    if (Failed(hr))
        return hr;
    boost::shared_ptr<IDirect3DSurface8> surface(raw, IUnknownDeleter());
    hr = mDevice->GetFrontBuffer(surface.get());
    if (Failed(hr))
        return hr;
    D3DLOCKED_RECT locked;
    hr = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (Failed(hr))
        return hr;
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    for (unsigned y = 0; y < frame.height; ++y)
        std::memcpy(&frame.pixels[static_cast<size_t>(y) * frame.width * 4],
                    static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    static_cast<size_t>(frame.width) * 4);
    surface->UnlockRect();

    std::vector<uint8_t> bytes;
    if (jpeg) {
        std::string error;
        if (!JpegFile(frame, bytes, error)) {
            LogWarning("Cannot encode screenshot \"%s\": %s", path.c_str(), error.c_str());
            return ZOV_E_CANTLOAD;
        }
    } else {
        bytes = TgaFile(frame);
    }

    plat::File file;
    if (!file.Open(path, plat::File::WriteNew)) {
        LogWarning("Cannot create file \"%s\" to save screenshot!", path.c_str());
        return ZOV_E_CANTLOAD;
    }
    const bool written = file.Write(bytes.data(), bytes.size());
    if (!file.Close() || !written) {
        LogWarning("Cannot write screenshot \"%s\"!", path.c_str());
        static_cast<void>(plat::RemoveFile(path));
        return ZOV_E_CANTLOAD;
    }
    LogInfo("Screenshot \"%s\" saved!", path.c_str());
    return ZOV_OK;
}

} // namespace zov
