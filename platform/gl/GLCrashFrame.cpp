// The crash report's copy of the presented frame: a crashed program can't
// draw or read GL any more, so the copy must already be in memory.
#include "platform/gl/GLDevice.h"

#include "platform/host/detail/CrashFrame.h"

#include <cstring>

namespace plat {
namespace gl {

namespace {

// A second's old picture tells what the player saw; reading more often costs frames.
const uint32_t kReadIntervalMs = 1000;

} // namespace

void Device::KeepCrashFrame()
{
    if (!crashframe::Wanted()) {
        ReleaseCrashFrame();
        return;
    }
    if (mCrashReadPending) {
        // Read a present ago: finished by now, so mapping does not wait.
        mCrashReadPending = false;
        gl.BindBuffer(GL_PIXEL_PACK_BUFFER, mCrashPixels);
        if (const void* pixels = gl.MapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY)) {
            std::memcpy(crashframe::Begin(mCrashWidth, mCrashHeight), pixels,
                        static_cast<size_t>(mCrashWidth) * mCrashHeight * 4);
            crashframe::Publish();
            gl.UnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
        gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    const uint32_t now = SDL_GetTicks();
    if (mCrashReadDone && now - mCrashReadTime < kReadIntervalMs)
        return;
    const unsigned w = mParams.BackBufferWidth, h = mParams.BackBufferHeight;
    if (!mCrashPixels)
        gl.GenBuffers(1, &mCrashPixels);
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, mCrashPixels);
    if (w != mCrashWidth || h != mCrashHeight) {
        gl.BufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(w) * h * 4, nullptr, GL_STREAM_READ);
        mCrashWidth = w;
        mCrashHeight = h;
    }
    // The frame about to be presented: the window's back buffer or our own.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mDirect ? 0 : mBackFbo);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    mCrashReadPending = true;
    mCrashReadDone = true;
    mCrashReadTime = now;
}

void Device::ReleaseCrashFrame()
{
    if (mCrashPixels)
        gl.DeleteBuffers(1, &mCrashPixels);
    mCrashPixels = 0;
    mCrashWidth = mCrashHeight = 0;
    mCrashReadPending = false;
    mCrashReadDone = false;
}

} // namespace gl
} // namespace plat
