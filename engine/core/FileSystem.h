#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class Pack;

// Finds files by relative name (lower-cased, backslashes between folders) in
// the search paths, on disk first and then in the mounted packs. Read-only.
// A search path is kept as given, capitals included; on disk only the name
// joined to it is lower-cased.
// Paths are added and packs mounted during start-up, before the loading
// thread runs; afterwards both threads only look up and read.
class FileSystem : public Singleton<FileSystem> {
public:
    class FileSystem_impl;

    // Search-path priority: high goes to the front of the list, anything else to the back.
    static constexpr int kHighPriority = 1;
    static constexpr int kLowPriority = 0;

    FileSystem();
    ~FileSystem();

    // The prefix is joined to names as it stands: a folder ends in a backslash.
    void AddSearchPath(const std::string& path, const int& priority);
    // The pack must already be loaded; it stays mounted until exit.
    void AddPack(const boost::shared_ptr<Pack>& pack);

    // The search paths (front first) and the mounted packs, as a whole: a
    // caller that mounts for a while (a test) saves them and puts them back.
    struct Mounts {
        std::vector<std::string> paths;
        std::vector<boost::shared_ptr<Pack>> packs;
    };
    [[nodiscard]] Mounts GetMounts() const;
    void SetMounts(const Mounts& mounts);

    // 0 when the file exists, else ZOV_E_NOTFOUND. pack (may be null)
    // receives the pack that holds the file, empty for a disk file; path
    // (may be null) the name it was found under: the disk path, or the
    // pack's entry name, search path included.
    [[nodiscard]] Result FindFile(const std::string& name, boost::shared_ptr<Pack>* pack = nullptr,
                                  std::string* path = nullptr);
    // Copies the whole file into buffer, which must hold GetFileSize bytes;
    // a failed or short read gives ZOV_E_CANTLOAD.
    [[nodiscard]] Result ReadFile(const std::string& name, void* buffer);
    // The same, but never writes more than bufferSize bytes: a file that grew
    // since its size was taken is cut. *read (may be null) receives the count;
    // a read that fails or stops short of min(file size, bufferSize) gives
    // ZOV_E_CANTLOAD.
    [[nodiscard]] Result ReadFile(const std::string& name, void* buffer, int32_t bufferSize, int32_t* read);
    [[nodiscard]] Result GetFileSize(const std::string& name, int32_t* size);
    // What tells the file found under name from every other: the same disk
    // file reached by another spelling or through a link, or the same pack
    // entry, gives the same identity.
    [[nodiscard]] Result GetFileIdentity(const std::string& name, std::string* identity);

private:
    std::unique_ptr<FileSystem_impl> mImpl;
};

} // namespace zov
