#include "platform/d3d8/detail/UndrawnTextures.h"

#include "platform/d3d8/detail/D3D8Core.h"

#include <cstdio>

namespace plat {
namespace d3d {

void UndrawnTextures::Add(Texture* t, size_t bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (t->waiting != 0)
        return;
    t->waiting = mNext++;
    mWaiting.emplace(t->waiting, Entry{t, bytes});
    mBytes += bytes;
}

void UndrawnTextures::Remove(Texture* t)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (t->waiting != 0)
        TakeOut(t);
}

void UndrawnTextures::Erase(Texture* t, uint64_t key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (t->waiting == key)
        TakeOut(t);
}

void UndrawnTextures::TakeOut(Texture* t)
{
    const auto it = mWaiting.find(t->waiting);
    mBytes -= it->second.bytes;
    mWaiting.erase(it);
    t->waiting = 0;
}

void UndrawnTextures::KeepWithin(size_t bound)
{
    // One pass from the oldest: a texture busy on another thread is passed
    // over, and looked at again when the next texture is made.
    uint64_t seen = 0;
    for (;;) {
        Texture* t = nullptr;
        uint64_t key = 0;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mBytes <= bound)
                return;
            // A texture on its way out is held by no one: its own end takes it out.
            auto it = mWaiting.upper_bound(seen);
            while (it != mWaiting.end() && !it->second.texture->TryAddRef())
                ++it;
            if (it == mWaiting.end())
                return;
            key = seen = it->first;
            t = it->second.texture;
        }
        {
            std::unique_lock<std::mutex> data(t->Data().mutex, std::try_to_lock);
            if (data.owns_lock() && t->Data().locks == 0) {
                // Drawn or packed since, its pixels are no longer ours to bound.
                if (t->Store() == PixelStore::kPlain && !t->gpu && !t->Pack())
                    std::fprintf(stderr, "A texture could not be packed; it stays as it is.\n");
                Erase(t, key);
            }
        }
        t->Release();
    }
}

} // namespace d3d
} // namespace plat
