#include "engine/core/Pack.h"

#include "engine/core/Log.h"

#include "platform/host/Files.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zov {

namespace {

uint32_t DecodeU32(const uint8_t* b)
{
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

void EncodeU32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 24));
}

bool KeyLess(const std::string& a, const std::string& b)
{
    // std::string compares bytes as unsigned char: the table's order.
    return a.compare(b) < 0;
}

} // namespace

// The header and table, from the open file or the image, never read past
// the end of either: a table that promises more than the pack holds is a bad
// pack, not an allocation or a read of bytes that are not there.
class Pack::TableSource {
public:
    TableSource(const uint8_t* image, uint64_t size) : mImage(image), mFile(nullptr), mSize(size), mPos(0) {}
    TableSource(plat::File* file, uint64_t size) : mImage(nullptr), mFile(file), mSize(size), mPos(0) {}

    uint64_t Remaining() const { return mSize - mPos; }
    uint64_t Size() const { return mSize; }

    bool Read(void* out, uint64_t size)
    {
        if (size > Remaining())
            return false;
        if (mImage) {
            if (size)
                std::memcpy(out, mImage + mPos, static_cast<size_t>(size));
        } else if (mFile->ReadAt(mPos, out, static_cast<size_t>(size)) != size) {
            return false;
        }
        mPos += size;
        return true;
    }

    bool ReadU32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Read(b, 4))
            return false;
        value = DecodeU32(b);
        return true;
    }

private:
    const uint8_t* mImage;
    plat::File* mFile;
    uint64_t mSize;
    uint64_t mPos;
};

Pack::Pack() : Resource("Pack"), mMemoryMode(false), mImage(nullptr), mImageSize(0)
{
}

Pack::~Pack()
{
    Close();
}

void Pack::Close()
{
    mEntries.clear();
    mEntries.shrink_to_fit();
    mMemoryMode = false;
    mImage = nullptr;
    mImageSize = 0;
    mFile.reset();
}

Result Pack::LoadFile(const std::string& path)
{
    Close();
    std::unique_ptr<plat::File> file(new plat::File);
    if (!file->Open(path, plat::File::ReadOnly)) {
        LogError("Can't open pack file \"%s\"", path.c_str());
        return ZOV_E_CANTLOAD;
    }
    int64_t size = file->Size();
    if (size < 0) {
        LogError("Can't open pack file \"%s\"", path.c_str());
        return ZOV_E_CANTLOAD;
    }
    TableSource source(file.get(), static_cast<uint64_t>(size));
    Result r = ReadTable(source, path);
    if (Failed(r)) {
        Close();
        return r;
    }
    mFile = std::move(file);
    mFileName = path;
    return ZOV_OK;
}

Result Pack::LoadFromMemory(const void* data, uint32_t size)
{
    Close();
    mMemoryMode = true;
    mImage = static_cast<const uint8_t*>(data);
    mImageSize = data ? size : 0;
    TableSource source(mImage, mImageSize);
    Result r = ReadTable(source, "memory image");
    if (Failed(r)) {
        Close();
        return r;
    }
    return ZOV_OK;
}

Result Pack::ReadTable(TableSource& source, const std::string& where)
{
    uint32_t magic = 0, version = 0, count = 0;
    if (!source.ReadU32(magic) || !source.ReadU32(version) || !source.ReadU32(count)) {
        LogError("Pack \"%s\" is damaged: the header is cut short", where.c_str());
        return ZOV_E_CANTLOAD;
    }
    if (magic != kMagic) {
        LogError("\"%s\" is not a pack", where.c_str());
        return ZOV_E_CANTLOAD;
    }
    if (version > kVersion) {
        LogError("Pack \"%s\" has version %u, which is not supported", where.c_str(), version);
        return ZOV_E_CANTLOAD;
    }
    // Every entry takes at least 12 bytes: a count beyond that is a lie.
    if (count > source.Remaining() / 12) {
        LogError("Pack \"%s\" is damaged: the table of %u entries is cut short", where.c_str(), count);
        return ZOV_E_CANTLOAD;
    }
    try {
        mEntries.resize(count);
    } catch (const std::bad_alloc&) {
        return ZOV_E_OUTOFMEMORY;
    }
    std::vector<char> name;
    for (uint32_t i = 0; i < count; ++i) {
        Entry& entry = mEntries[i];
        uint32_t length = 0;
        if (!source.ReadU32(length)) {
            LogError("Pack \"%s\" is damaged: the table ends at entry %u", where.c_str(), i);
            return ZOV_E_CANTLOAD;
        }
        // The name, the size and the offset must all still be there.
        if (source.Remaining() < 8 || length > source.Remaining() - 8) {
            LogError("Pack \"%s\" is damaged: entry %u has a name of %u bytes, past the end", where.c_str(), i,
                     length);
            return ZOV_E_CANTLOAD;
        }
        try {
            name.resize(length);
        } catch (const std::bad_alloc&) {
            return ZOV_E_OUTOFMEMORY;
        }
        if (!source.Read(name.data(), length) || !source.ReadU32(entry.size) || !source.ReadU32(entry.offset)) {
            LogError("Pack \"%s\" is damaged: the table ends at entry %u", where.c_str(), i);
            return ZOV_E_CANTLOAD;
        }
        // The name ends at its first zero byte. An empty vector may have no
        // storage at all, and strnlen must never see a null pointer.
        entry.name.assign(name.begin(), std::find(name.begin(), name.end(), '\0'));
    }
    // A pack cut short after its table would read its lost entries as
    // missing files for good: it is refused whole, so that it is noticed and
    // made again. (A file cut after the load still gives failed reads.)
    for (const Entry& entry : mEntries) {
        if (static_cast<uint64_t>(entry.offset) + entry.size > source.Size()) {
            LogError("Pack \"%s\" is damaged: entry \"%s\" runs past the end (%u bytes at %u, the pack has %llu)",
                     where.c_str(), entry.name.c_str(), entry.size, entry.offset,
                     static_cast<unsigned long long>(source.Size()));
            return ZOV_E_CANTLOAD;
        }
    }
    return ZOV_OK;
}

Pack::Position Pack::Find(const std::string& name) const
{
    if (mEntries.empty())
        return End();
    std::string key = LowerName(name);
    std::vector<Entry>::const_iterator it =
        std::lower_bound(mEntries.begin(), mEntries.end(), key,
                         [](const Entry& e, const std::string& k) { return KeyLess(e.name, k); });
    if (it != mEntries.end() && it->name == key)
        return static_cast<Position>(it - mEntries.begin());
    return End();
}

Result Pack::ReadEntry(Position position, void* buffer)
{
    if (position >= mEntries.size())
        return ZOV_E_NOTFOUND;
    return ReadEntry(position, buffer, mEntries[position].size, nullptr);
}

Result Pack::ReadEntry(Position position, void* buffer, uint32_t bufferSize, uint32_t* read)
{
    if (read)
        *read = 0;
    if (position >= mEntries.size())
        return ZOV_E_NOTFOUND;
    const Entry& entry = mEntries[position];
    uint32_t wanted = std::min(entry.size, bufferSize);
    uint32_t got = 0;
    if (mMemoryMode) {
        if (entry.offset < mImageSize) {
            got = std::min(wanted, mImageSize - entry.offset);
            // An empty entry may come with no buffer at all.
            if (got)
                std::memcpy(buffer, mImage + entry.offset, got);
        }
    } else if (mFile) {
        // One read at an explicit offset: no seek that another thread could move.
        got = static_cast<uint32_t>(mFile->ReadAt(entry.offset, buffer, wanted));
    }
    if (read)
        *read = got;
    return got == wanted ? ZOV_OK : ZOV_E_CANTLOAD;
}

Result Pack::GetEntrySize(Position position, int32_t* size) const
{
    if (position >= mEntries.size())
        return ZOV_E_NOTFOUND;
    *size = static_cast<int32_t>(mEntries[position].size);
    return ZOV_OK;
}

Result Pack::GetEntryOffset(Position position, int32_t* offset) const
{
    if (position >= mEntries.size())
        return ZOV_E_NOTFOUND;
    *offset = static_cast<int32_t>(mEntries[position].offset);
    return ZOV_OK;
}

Result Pack::ScanFolder(const std::string& root, const std::string& relative, std::vector<FileToPack>& files)
{
    std::vector<plat::FolderEntry> entries;
    if (!plat::ListFolder(root + relative, entries)) {
        LogError("Can't list folder %s", (root + relative).c_str());
        return ZOV_E_CANTLOAD;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const plat::FolderEntry& e = entries[i];
        if (e.hidden)
            continue;
        // A link may lead back above itself, and the scan would never end:
        // linked folders are left out. A link to a file is packed as that file.
        if (e.folder && e.link) {
            LogWarning("Folder link %s%s is left out of the pack", relative.c_str(), e.name.c_str());
            continue;
        }
        if (e.folder) {
            Result r = ScanFolder(root, relative + e.name + "\\", files);
            if (Failed(r))
                return r;
        } else if (e.file) {
            if (e.size > 0xFFFFFFFFu) {
                LogError("File %s%s is too large for a pack", relative.c_str(), e.name.c_str());
                return ZOV_E_CANTLOAD;
            }
            FileToPack f;
            f.path = relative + e.name;
            f.key = LowerName(f.path);
            f.size = static_cast<uint32_t>(e.size);
            files.push_back(f);
        }
    }
    return ZOV_OK;
}

Result Pack::Build(const std::string& folder, const std::string& packPath)
{
    Close();

    std::string root = folder;
    if (!root.empty() && root[root.size() - 1] != '\\')
        root += '\\';

    std::vector<FileToPack> files;
    Result r = ScanFolder(root, std::string(), files);
    if (Failed(r))
        return r;
    std::stable_sort(files.begin(), files.end(),
                     [](const FileToPack& a, const FileToPack& b) { return KeyLess(a.key, b.key); });
    // Names that differ only in case (possible on this host) would make one
    // name twice: the first in scan order is kept.
    std::vector<FileToPack> unique;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!unique.empty() && unique.back().key == files[i].key) {
            LogWarning("File %s is left out of the pack: %s has the same name", files[i].path.c_str(),
                       unique.back().path.c_str());
            continue;
        }
        unique.push_back(files[i]);
    }

    // Written under a name of its own beside the pack, then renamed over it
    // in one step: the pack path always holds one whole pack, the old one or
    // a new one, also while other builds of it run. A build that is killed
    // leaves its temporary behind, named "<pack>.tmp." and six characters.
    std::string temporary;
    plat::File out;
    if (!out.OpenUnique(packPath + ".tmp.", temporary)) {
        LogError("Can't create pack file %s", (packPath + ".tmp.XXXXXX").c_str());
        return ZOV_E_CANTLOAD;
    }
    r = WritePack(root, temporary, out, unique);
    // Loaded before the rename: a build that renames after this one can't
    // change what this pack reads.
    if (Succeeded(r))
        r = LoadFile(temporary);
    if (Failed(r)) {
        Close();
        plat::RemoveFile(temporary);
        return r;
    }
    if (!plat::RenameFile(temporary, packPath)) {
        LogError("Can't rename %s to %s", temporary.c_str(), packPath.c_str());
        Close();
        plat::RemoveFile(temporary);
        return ZOV_E_CANTLOAD;
    }
    mFileName = packPath;
    return 0;
}

Result Pack::WritePack(const std::string& root, const std::string& path, plat::File& out,
                       const std::vector<FileToPack>& files)
{
    uint64_t tableSize = 12;
    for (size_t i = 0; i < files.size(); ++i)
        tableSize += 12 + files[i].key.size();
    uint64_t end = tableSize;
    for (size_t i = 0; i < files.size(); ++i)
        end += files[i].size;
    if (end > 0xFFFFFFFFu) {
        LogError("Pack %s would exceed 4 GB", path.c_str());
        return ZOV_E_CANTLOAD;
    }

    std::vector<uint8_t> table;
    try {
        table.reserve(static_cast<size_t>(tableSize));
    } catch (const std::bad_alloc&) {
        return ZOV_E_OUTOFMEMORY;
    }
    EncodeU32(table, kMagic);
    EncodeU32(table, kVersion);
    EncodeU32(table, static_cast<uint32_t>(files.size()));
    uint32_t offset = static_cast<uint32_t>(tableSize);
    for (size_t i = 0; i < files.size(); ++i) {
        EncodeU32(table, static_cast<uint32_t>(files[i].key.size()));
        table.insert(table.end(), files[i].key.begin(), files[i].key.end());
        EncodeU32(table, files[i].size);
        EncodeU32(table, offset);
        offset += files[i].size;
    }

    if (!out.Write(table.data(), table.size())) {
        LogError("Can't write pack file %s", path.c_str());
        return ZOV_E_CANTLOAD;
    }
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < files.size(); ++i) {
        const FileToPack& f = files[i];
        plat::File in;
        try {
            buffer.resize(f.size);
        } catch (const std::bad_alloc&) {
            return ZOV_E_OUTOFMEMORY;
        }
        if (!in.Open(root + f.path, plat::File::ReadOnly) || in.Read(buffer.data(), f.size) != f.size) {
            LogError("Can't read %d bytes from file %s", static_cast<int>(f.size), f.key.c_str());
            return ZOV_E_CANTLOAD;
        }
        if (!out.Write(buffer.data(), f.size)) {
            LogError("Can't write pack file %s", path.c_str());
            return ZOV_E_CANTLOAD;
        }
    }
    if (!out.Close()) {
        LogError("Can't write pack file %s", path.c_str());
        return ZOV_E_CANTLOAD;
    }
    return ZOV_OK;
}

} // namespace zov
