// The managed textures whose pixels wait plain in our memory, never drawn,
// oldest first. A backend packs undrawn textures after its presents, a few
// megabytes a present; a thread that makes textures faster than that (the
// loading of a start from the texture cache) packs the oldest of them
// itself once their bytes pass a bound, so that what waits unpacked does
// not depend on how often frames come.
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
    // The plain bytes of undrawn textures past which the thread making one
    // packs the oldest.
    static constexpr size_t kBound = 48u << 20;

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
    // the bound; those drawn, packed or gone meanwhile leave the count. Not
    // called under any texture's data mutex.
    void KeepWithinBound();

private:
    struct Entry {
        Texture* texture;
        size_t bytes;
    };
    // Takes the entry out, when it is still the texture's.
    void Erase(Texture* t, uint64_t key);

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
