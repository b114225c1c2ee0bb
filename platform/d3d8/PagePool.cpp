#include "platform/d3d8/detail/PagePool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace plat {
namespace d3d {

namespace {

// Loading lets go of and makes levels of the same few sizes by turns: with
// 16 MB kept, warm and first starts took 0.85-0.98 of the time of fresh
// pages for every level, about as much as with 32 MB.
const size_t kKeep = 16u << 20;

size_t WholePages(size_t size)
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

} // namespace

PagePool& PagePool::Shared()
{
    // Never destroyed: level memory held by static objects goes back to it
    // at exit, whatever the order of destruction.
    static PagePool* pool = new PagePool(kKeep);
    return *pool;
}

PagePool::~PagePool()
{
    for (const Pages& pages : mPages)
        munmap(pages.p, pages.bytes);
}

void* PagePool::Take(size_t size)
{
    const size_t bytes = WholePages(size);
    void* p = nullptr;
    size_t had = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The smallest that fits; of a larger one the pages past the end go.
        size_t best = mPages.size();
        for (size_t i = 0; i < mPages.size(); ++i)
            if (mPages[i].bytes >= bytes && (best == mPages.size() || mPages[i].bytes < mPages[best].bytes))
                best = i;
        if (best < mPages.size()) {
            p = mPages[best].p;
            had = mPages[best].bytes;
            mKept -= had;
            mPages[best] = mPages.back();
            mPages.pop_back();
        }
    }
    if (p) {
        if (had > bytes)
            munmap(static_cast<uint8_t*>(p) + bytes, had - bytes);
        std::memset(p, 0, size);
        return p;
    }
    // Anonymous pages come zeroed, and untouched ones take no memory.
    p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void PagePool::Give(void* p, size_t size)
{
    const size_t bytes = WholePages(size);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mKept + bytes <= mKeep) {
            mPages.push_back({p, bytes, false});
            mKept += bytes;
            return;
        }
    }
    munmap(p, bytes);
}

void PagePool::Trim()
{
    std::vector<Pages> idle;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (size_t i = 0; i < mPages.size();) {
            if (mPages[i].idle) {
                idle.push_back(mPages[i]);
                mKept -= mPages[i].bytes;
                mPages[i] = mPages.back();
                mPages.pop_back();
            } else {
                mPages[i++].idle = true;
            }
        }
    }
    for (const Pages& pages : idle)
        munmap(pages.p, pages.bytes);
}

size_t PagePool::Kept() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mKept;
}

} // namespace d3d
} // namespace plat
