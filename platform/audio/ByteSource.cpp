/*
 * Reads bytes from an owned copy of a memory block or from a range of an open file, keeping one
 * position within the range's size; Read clamps to what is left and Seek refuses places outside
 * 0..size.
 */
#include "platform/audio/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace audio {

std::unique_ptr<ByteSource> ByteSource::FromMemory(const void* data, size_t size)
{
    std::unique_ptr<ByteSource> source(new ByteSource);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    source->mBytes.assign(bytes, bytes + size);
    source->mSize = size;
    return source;
}

std::unique_ptr<ByteSource> ByteSource::FromFile(const std::string& path, uint64_t offset, uint64_t length)
{
    std::unique_ptr<File> file(new File);
    if (!file->Open(path, File::ReadOnly))
        return nullptr;
    int64_t fileSize = file->Size();
    if (fileSize < 0 || offset > static_cast<uint64_t>(fileSize))
        return nullptr;
    uint64_t available = static_cast<uint64_t>(fileSize) - offset;
    std::unique_ptr<ByteSource> source(new ByteSource);
    source->mFile = std::move(file);
    source->mBase = offset;
    // A 1000-byte file from offset 900 with length 500 gives 100 bytes; length 0 gives the same
    // 100.
    source->mSize = length == 0 ? available : std::min(length, available);
    return source;
}

size_t ByteSource::Read(void* buffer, size_t size)
{
    // Never negative, as Seek keeps the position within 0..mSize.
    uint64_t left = mSize - mPosition;
    size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, left));
    if (wanted == 0)
        return 0;
    size_t got;
    if (mFile) {
        got = mFile->ReadAt(mBase + mPosition, buffer, wanted);
    } else {
        std::memcpy(buffer, mBytes.data() + mPosition, wanted);
        got = wanted;
    }
    // Advances by what was actually read, so a short file read leaves the position there.
    mPosition += got;
    return got;
}

bool ByteSource::Seek(int64_t offset, int whence)
{
    // Any whence other than 0 or 1 counts from the end.
    int64_t from = whence == 0 ? 0 : whence == 1 ? static_cast<int64_t>(mPosition) : static_cast<int64_t>(mSize);
    int64_t target = from + offset;
    if (target < 0 || target > static_cast<int64_t>(mSize))
        return false;
    mPosition = static_cast<uint64_t>(target);
    return true;
}

} // namespace audio
} // namespace plat
