#pragma once

#include "engine/core/Resource.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class File;
}

namespace zov {

// One file holding many files under relative names: "PACK", version, count,
// then per entry the name length, the name, the size and the offset (all
// numbers 32-bit little-endian), then the files' bytes. The table is sorted
// by unsigned byte order of the lower-case names, so a lookup is a binary
// search. A pack reads from the file it keeps open or from a memory image.
class Pack : public Resource, private boost::noncopyable {
public:
    struct Entry {
        uint32_t offset = 0;
        uint32_t size = 0;
        std::string name;
    };
    typedef uint32_t Position;

    static constexpr uint32_t kMagic = 0x4B434150; // "PACK"
    static constexpr uint32_t kVersion = 1;

    Pack();
    ~Pack() override;

    // Opens the path directly (not through the file system) and keeps it open.
    [[nodiscard]] Result LoadFile(const std::string& path) override;
    // Reads from the image, which is not copied and must outlive the pack.
    [[nodiscard]] Result LoadFromMemory(const void* data, uint32_t size) override;

    // The entry's position, or End() when the name is absent.
    Position Find(const std::string& name) const;
    Position End() const { return static_cast<Position>(mEntries.size()); }
    uint32_t GetCount() const { return static_cast<uint32_t>(mEntries.size()); }
    const Entry& GetEntry(Position position) const { return mEntries[position]; }

    // Copies the entry's bytes into buffer, which must hold its size. One
    // read at the entry's offset: both threads may read the pack at once.
    [[nodiscard]] Result ReadEntry(Position position, void* buffer);
    // At most bufferSize bytes; *read (may be null) gets the count. An entry
    // whose data runs past the end of the pack is copied as far as it goes
    // and gives ZOV_E_CANTLOAD.
    [[nodiscard]] Result ReadEntry(Position position, void* buffer, uint32_t bufferSize, uint32_t* read);
    [[nodiscard]] Result GetEntrySize(Position position, int32_t* size) const;
    [[nodiscard]] Result GetEntryOffset(Position position, int32_t* offset) const;

    void Close();

    // Packs every file under the folder (hidden ones and linked folders left
    // out) into the pack path and leaves this pack loaded from it. The pack
    // is written under a temporary name of its own and renamed over the path
    // on success, so a failed or killed build leaves an older pack of that
    // name untouched, and builds of one pack at once leave one whole pack.
    [[nodiscard]] Result Build(const std::string& folder, const std::string& packPath);

private:
    struct FileToPack {
        std::string key;  // the lower-case relative name
        std::string path; // the name as it stands on disk
        uint32_t size;
    };

    class TableSource;

    [[nodiscard]] Result ReadTable(TableSource& source, const std::string& where);
    [[nodiscard]] Result ScanFolder(const std::string& root, const std::string& relative,
                                    std::vector<FileToPack>& files);
    // Writes into out, open and empty, and closes it; path names it in messages.
    [[nodiscard]] Result WritePack(const std::string& root, const std::string& path, plat::File& out,
                                   const std::vector<FileToPack>& files);

    std::vector<Entry> mEntries;
    bool mMemoryMode;
    // Entries are read at explicit offsets, so a read is one step for both
    // threads reading through the mounted packs.
    std::unique_ptr<plat::File> mFile;
    const uint8_t* mImage;
    uint32_t mImageSize;
};

} // namespace zov
