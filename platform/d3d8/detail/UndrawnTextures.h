// The managed textures whose pixels wait plain in our memory, never drawn,
// oldest first. After each present a backend packs the oldest until what
// waits is within a bound; a thread that makes textures faster than that
// (the loading of a start from the texture cache, beside slow frames)
// packs them itself past a higher one, so that what waits unpacked does not
// depend on how often frames come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace plat {
namespace d3d {

class Texture;

class UndrawnTextures {
public:
    // The plain bytes of undrawn textures a present leaves; past the
    // higher bound the thread making a texture packs the oldest first. The
    // presents do most of it, on the drawing thread, which loading leaves
    // idle, so that loading itself seldom packs.
    static constexpr size_t kAfterPresent = 32u << 20;
    static constexpr size_t kWhenMaking = 64u << 20;

    UndrawnTextures() = default;
    UndrawnTextures(const UndrawnTextures&) = delete;
    UndrawnTextures& operator=(const UndrawnTextures&) = delete;

    // The texture's plain pixels, bytes of them, wait undrawn: it was made
    // or written while no backend held it. Called under its data mutex, or
    // before any other thread knows it.
    void Add(Texture* t, size_t bytes);
    // The texture goes.
    void Remove(Texture* t);
    // Packs the oldest undrawn textures until the bytes counted are within
    // bound; those drawn, packed or gone meanwhile leave the count. Not
    // called under any texture's data mutex.
    void KeepWithin(size_t bound);

private:
    struct Entry {
        Texture* texture;
        size_t bytes;
    };
    // Takes the entry out, when it is still the texture's.
    void Erase(Texture* t, uint64_t key);
    // Takes out the texture's entry, which it has; under the mutex.
    void TakeOut(Texture* t);

    std::mutex mMutex;
    // By the order they came in; a texture's key is its `waiting`.
    std::map<uint64_t, Entry> mWaiting;
    uint64_t mNext = 1;
    // The bytes of the entries: at least the plain bytes of those still
    // undrawn, since one drawn or packed leaves only when looked at.
    size_t mBytes = 0;
};

} // namespace d3d
} // namespace plat
