// Packs the textures nothing has drawn, on a thread of its own. The device
// presents under the engine's render lock, which the loading thread takes
// to make every texture: packing there held up loading for as long as it
// took.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace plat {
namespace d3d {
class Texture;
}
namespace gl {

class TexturePacker {
public:
    // Each texture with the version it had when handed over; the packer
    // holds a reference to it until it is done with it.
    using Batch = std::vector<std::pair<d3d::Texture*, unsigned>>;

    TexturePacker() = default;
    // Textures not yet packed are let go as they are.
    ~TexturePacker();
    TexturePacker(const TexturePacker&) = delete;
    TexturePacker& operator=(const TexturePacker&) = delete;

    // True when the last batch is done: a new one is handed over only then,
    // so that the packer never falls far behind the frames.
    bool Idle();
    // Each texture is packed if it is still plain, unlocked and unchanged.
    void Hand(Batch batch);
    // Whether something was packed since the last ask.
    bool PackedSince() { return mPacked.exchange(false); }

private:
    void Run();

    std::mutex mMutex;
    std::condition_variable mWake;
    Batch mQueue;
    bool mBusy = false, mStop = false;
    std::atomic<bool> mPacked{false};
    std::thread mThread; // started at the first hand-over
};

} // namespace gl
} // namespace plat
