// The memory of a texture level: zeroed bytes that, when large, take pages
// of their own (PagePool), so that letting a level go gives its pages back
// to the system within a few seconds instead of to a heap that keeps them.
// Not for engine code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {
namespace d3d {

class PageBuffer {
public:
    PageBuffer() = default;
    // size zero bytes; empty when the memory cannot be had.
    explicit PageBuffer(size_t size);
    ~PageBuffer() { Release(); }
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    uint8_t* data() { return mData; }
    const uint8_t* data() const { return mData; }
    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    // The memory goes back; the buffer is empty.
    void Release();

private:
    uint8_t* mData = nullptr;
    size_t mSize = 0;
    bool mMapped = false;
};

} // namespace d3d
} // namespace plat
