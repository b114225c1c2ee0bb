/*
 * Packs handed-over textures on one worker thread started by the first Hand. mMutex guards the
 * queue and both flags; the worker swaps out the whole queue and packs outside the lock.
 */
#include "platform/gl/GLTexturePacker.h"

#include "platform/d3d8/detail/D3D8Core.h"

#include <cstdio>

namespace plat {
namespace gl {

TexturePacker::~TexturePacker()
{
    {
        // Set under the lock so the worker's wait predicate cannot miss it.
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_one();
    if (mThread.joinable())
        mThread.join();
    // Entries the worker never took still hold their reference; they are released unpacked.
    for (auto& entry : mQueue)
        entry.first->Release();
}

bool TexturePacker::Idle()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return !mBusy && mQueue.empty();
}

void TexturePacker::Hand(Batch batch)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.insert(mQueue.end(), batch.begin(), batch.end());
        if (!mThread.joinable())
            mThread = std::thread([this] { Run(); });
    }
    mWake.notify_one();
}

void TexturePacker::Run()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        // Cleared before waiting, so Idle turns true only once the worker is back waiting with
        // nothing queued.
        mBusy = false;
        mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
        if (mStop)
            return;
        Batch batch;
        batch.swap(mQueue);
        mBusy = true;
        // Unlocked while packing, so Hand and Idle never wait on a batch.
        lock.unlock();
        for (auto& entry : batch) {
            d3d::Texture* t = entry.first;
            {
                std::lock_guard<std::mutex> data(t->Data().mutex);
                // Locked, written or given to GL since: the next present looks again.
                if (t->Data().locks == 0 && t->Data().version == entry.second &&
                    t->Store() == d3d::PixelStore::kPlain) {
                    if (t->Pack())
                        mPacked = true;
                    else
                        std::fprintf(stderr, "A texture could not be packed; it stays as it is.\n");
                }
            }
            // Released whether packed or skipped, ending the reference the batch held.
            t->Release();
        }
        lock.lock();
    }
}

} // namespace gl
} // namespace plat
