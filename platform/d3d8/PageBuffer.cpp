/*
 * Owns one zero-filled byte buffer, taken from the shared page pool at kOwnPages and above and
 * from calloc below that. mMapped records which, so Release returns the buffer to the same place.
 * A size of 0 or a failed allocation leaves size at 0, which callers check against what they asked
 * for. Moves hand the buffer over and leave the source empty.
 */
#include "platform/d3d8/detail/PageBuffer.h"

#include "platform/d3d8/detail/PagePool.h"

#include <cstdlib>
#include <utility>

namespace plat {
namespace d3d {

namespace {

// Below this the heap serves: a page of its own would waste most of it.
const size_t kOwnPages = 64 * 1024;

} // namespace

PageBuffer::PageBuffer(size_t size)
{
    if (size == 0)
        return;
    if (size >= kOwnPages) {
        void* p = PagePool::Shared().Take(size);
        if (!p)
            return;
        mData = static_cast<uint8_t*>(p);
        mMapped = true;
    } else {
        mData = static_cast<uint8_t*>(std::calloc(size, 1));
        if (!mData)
            return;
    }
    mSize = size;
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0)),
      mMapped(std::exchange(other.mMapped, false))
{
}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept
{
    if (this != &other) {
        // The buffer held now is released before taking over the other's.
        Release();
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
        mMapped = std::exchange(other.mMapped, false);
    }
    return *this;
}

void PageBuffer::Release()
{
    if (mMapped)
        PagePool::Shared().Give(mData, mSize);
    else
        std::free(mData);
    mData = nullptr;
    mSize = 0;
    mMapped = false;
}

} // namespace d3d
} // namespace plat
