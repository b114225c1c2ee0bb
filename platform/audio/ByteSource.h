// The bytes a decoder reads: a copy of a memory block, or a byte range of a
// file read in place (a pack entry, or a whole file).
#pragma once

#include "platform/host/Files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
namespace audio {

class ByteSource {
public:
    static std::unique_ptr<ByteSource> FromMemory(const void* data, size_t size);
    // length 0: to the end of the file. Null when the file does not open or
    // the range starts past its end.
    static std::unique_ptr<ByteSource> FromFile(const std::string& path, uint64_t offset, uint64_t length);

    // Up to size bytes at the current place; the count read.
    size_t Read(void* buffer, size_t size);
    // whence as fseek's (0 set, 1 current, 2 end); false outside the range.
    bool Seek(int64_t offset, int whence);
    uint64_t Tell() const { return mPosition; }
    uint64_t Size() const { return mSize; }

private:
    ByteSource() = default;

    std::vector<uint8_t> mBytes; // memory mode
    std::unique_ptr<File> mFile; // file mode
    uint64_t mBase = 0;          // the range's offset in the file
    uint64_t mSize = 0;
    uint64_t mPosition = 0;
};

} // namespace audio
} // namespace plat
