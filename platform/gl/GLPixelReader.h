// How a texture whose pixels GL alone holds gets them back, on any thread:
// on the device's thread through the device's own context, elsewhere
// through a second context that shares the device's objects, made with a
// hidden window of its own on the device's thread before the first texture
// lets its copy go (the loading thread may lock a texture while the device's
// thread waits for a lock that thread holds, so it cannot ask that thread).
// It also knows every texture GL holds for the device, so that the device's
// end gives each its pixels back before the context goes.
#pragma once

#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/gl/GLApi.h"

#include <SDL.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace plat {
namespace gl {

struct GlTexture;

class PixelReader {
public:
    // How the device reads a texture on its own thread, with its context.
    typedef std::function<bool(GlTexture&, d3d::Texture&)> OwnRead;

    PixelReader(const Api& api, std::thread::id owner, OwnRead ownRead);
    PixelReader(const PixelReader&) = delete;
    PixelReader& operator=(const PixelReader&) = delete;

    // On the device's thread, its context current: makes the second
    // context (which leaves the device's context not current). False when it
    // cannot be made; textures then keep their copies.
    [[nodiscard]] bool Open();
    // Whether textures may let their copies go: the second context is there.
    [[nodiscard]] bool Ready() const { return mReady; }

    // The texture's levels (allocated) filled from its GL texture.
    [[nodiscard]] bool Read(GlTexture& g, d3d::Texture& t);

    void Add(GlTexture* g);
    void Remove(GlTexture* g);

    // On the device's thread at its end, its context current: every texture
    // gets its pixels back, the second context and its window go, and
    // nothing can be read any more.
    void Close();

    // The levels of the texture bound in the current context: those GL
    // holds read, the rest made by halving.
    [[nodiscard]] static bool ReadLevels(const Api& gl, const GlTexture& g, d3d::Texture& t);

private:
    Api gl;
    const std::thread::id mOwner;
    OwnRead mOwnRead;
    std::mutex mMutex; // the second context, one reader at a time
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    std::atomic<bool> mReady{false};
    std::mutex mTexturesMutex;
    std::set<GlTexture*> mTextures;
};

} // namespace gl
} // namespace plat
