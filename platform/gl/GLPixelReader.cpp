/*
 * Reads texture pixels back from GL for a device, on any thread. Open, run on the device's thread,
 * makes a hidden 1x1 window and a context that shares objects with the current one, then leaves no
 * context current. Read uses the device's own callback on the owner thread. On other threads it
 * makes the second context current under mMutex, reads every level with ReadLevels and detaches
 * the context again. Add and Remove keep the set of textures whose pixels GL holds. Close gives
 * each of them its pixels back, then drops the callback and destroys the context, so any later
 * Open or Read fails.
 */
#include "platform/gl/GLPixelReader.h"

#include "platform/d3d8/detail/LevelChain.h"
#include "platform/gl/GLEnums.h"
#include "platform/gl/GLTexture.h"

#include <algorithm>
#include <cstdio>

namespace plat {
namespace gl {

PixelReader::PixelReader(const Api& api, std::thread::id owner, OwnRead ownRead)
    : gl(api), mOwner(owner), mOwnRead(std::move(ownRead))
{
}

bool PixelReader::Open()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Once the context exists, further Open calls just return true. After Close, the null callback
    // makes Open return false.
    if (mContext)
        return true;
    if (!mOwnRead)
        return false;
    // The window's framebuffer does not matter: nothing is drawn there.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    mWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    mContext = mWindow ? SDL_GL_CreateContext(mWindow) : nullptr;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!mContext) {
        std::fprintf(stderr, "A second OpenGL context could not be made (%s); textures keep their copies.\n",
                     SDL_GetError());
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        return false;
    }
    // Made current by its creation.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // mReady is set only after the context exists and its pack alignment is set, so no texture
    // gives up its copy any earlier.
    SDL_GL_MakeCurrent(mWindow, nullptr);
    mReady = true;
    return true;
}

bool PixelReader::Read(GlTexture& g, d3d::Texture& t)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The owner thread reads through the device's context, with mMutex held while the callback
    // runs.
    if (std::this_thread::get_id() == mOwner)
        return mOwnRead && mOwnRead(g, t);
    if (!mContext || SDL_GL_MakeCurrent(mWindow, mContext) != 0)
        return false;
    gl.BindTexture(GL_TEXTURE_2D, g.name);
    const bool read = ReadLevels(gl, g, t);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    SDL_GL_MakeCurrent(mWindow, nullptr);
    return read;
}

void PixelReader::Add(GlTexture* g)
{
    std::lock_guard<std::mutex> lock(mTexturesMutex);
    mTextures.insert(g);
}

void PixelReader::Remove(GlTexture* g)
{
    std::lock_guard<std::mutex> lock(mTexturesMutex);
    mTextures.erase(g);
}

void PixelReader::Close()
{
    {
        std::lock_guard<std::mutex> lock(mTexturesMutex);
        // mTexturesMutex is held throughout, so no texture can be added or removed while the set
        // is walked.
        for (GlTexture* g : mTextures) {
            d3d::Texture* t = g->owner;
            std::lock_guard<std::mutex> hold(t->Data().mutex);
            // A texture going away meanwhile has let its GL side go already.
            if (t->gpu.get() == g && t->Store() == d3d::PixelStore::kBackend && !t->MakePlain())
                std::fprintf(stderr, "A texture's pixels could not be read back from OpenGL; they are lost.\n");
        }
    }
    // mReady is cleared before the context is deleted, so textures stop giving up their copies
    // first.
    mReady = false;
    std::lock_guard<std::mutex> lock(mMutex);
    mOwnRead = nullptr;
    if (mContext)
        SDL_GL_DeleteContext(mContext);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    mContext = nullptr;
    mWindow = nullptr;
}

bool PixelReader::ReadLevels(const Api& gl, const GlTexture& g, d3d::Texture& t)
{
    Upload u;
    if (!UploadFormat(t.Format().format, u))
        return false;
    std::vector<d3d::Texture::Level>& levels = t.Levels();
    // Only the levels GL holds are read. If GL holds 3 levels and the texture has 5, levels 0 to 2
    // are read and levels 3 and 4 are each made by halving the level before.
    const size_t held = std::min<size_t>(g.levels, levels.size());
    if (held == 0)
        return false;
    // Errors of earlier calls must not be taken for this read's.
    for (int i = 0; i < 8 && gl.GetError() != GL_NO_ERROR; ++i) {
    }
    for (size_t i = 0; i < held; ++i) {
        const GLint level = static_cast<GLint>(i);
        if (u.compressed)
            gl.GetCompressedTexImage(GL_TEXTURE_2D, level, levels[i].bytes.data());
        else
            gl.GetTexImage(GL_TEXTURE_2D, level, u.format, u.type, levels[i].bytes.data());
    }
    // An error on any level fails the whole read, and no halving is done.
    if (gl.GetError() != GL_NO_ERROR)
        return false;
    for (size_t i = held; i < levels.size(); ++i)
        d3d::HalveLevel(levels[i - 1].bytes.data(), levels[i - 1].width, levels[i - 1].height,
                        levels[i].bytes.data());
    return true;
}

} // namespace gl
} // namespace plat
