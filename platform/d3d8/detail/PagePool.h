// Pages of level memory let go, kept a while for the next levels: here a
// fresh page costs far more on its first write than zeroing one already
// had, and loading makes and lets go of levels by the hundred. What lies
// unused from one trim to the next goes back to the system. Not for engine
// code.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace plat {
namespace d3d {

class PagePool {
public:
    // The pool of the level memory (PageBuffer).
    static PagePool& Shared();

    // keep: the most bytes held for reuse.
    explicit PagePool(size_t keep) : mKeep(keep) {}
    ~PagePool();
    PagePool(const PagePool&) = delete;
    PagePool& operator=(const PagePool&) = delete;

    // size zeroed bytes on pages of their own; nullptr when the system has none.
    void* Take(size_t size);
    // Memory from Take of that size: kept while there is room, else unmapped.
    void Give(void* p, size_t size);
    // What has lain unused since the last trim goes back to the system.
    void Trim();
    size_t Kept() const;

private:
    struct Pages {
        void* p;
        size_t bytes; // whole pages
        bool idle;    // unused since the last trim
    };
    mutable std::mutex mMutex;
    std::vector<Pages> mPages;
    size_t mKept = 0;
    const size_t mKeep;
};

} // namespace d3d
} // namespace plat
