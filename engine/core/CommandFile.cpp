/*
 * Reads a command file whole into memory and records an identity for it, first straight from disk
 * when the name has a folder part, otherwise (or when that finds nothing) through the FileSystem
 * singleton. A disk file gets "disk " plus the host file's identity either way, as the
 * FileSystem's disk proxy uses the same prefix.
 */
#include "engine/core/CommandFile.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Resource.h"

#include "platform/host/Files.h"

#include <limits>
#include <new>

namespace zov {

Result CommandFile::Load(const std::string& name)
{
    // Cleared first, so a failed load never leaves the previous file's text or identity behind.
    mIdentity.clear();
    mText.clear();
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        // E.g. Cfg\Auto.CFG is tried as Cfg\auto.cfg.
        const std::string path = name.substr(0, slash + 1) + LowerName(name.substr(slash + 1));
        const Result r = LoadFromDisk(path);
        // Only a missing file falls back: a disk read that fails or runs out of memory is the
        // answer.
        if (r != ZOV_E_NOTFOUND)
            return r;
    }
    return LoadThroughFileSystem(name);
}

Result CommandFile::LoadFromDisk(const std::string& path)
{
    plat::File file;
    if (!file.Open(path, plat::File::ReadOnly))
        return ZOV_E_NOTFOUND;
    // The identity, the size and the bytes all come from this one open file.
    const int64_t size = file.Size();
    if (size < 0 || size > std::numeric_limits<int32_t>::max())
        return ZOV_E_CANTLOAD;
    try {
        mText.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return ZOV_E_OUTOFMEMORY;
    }
    mText.resize(file.Read(&mText[0], mText.size()));
    const std::string identity = file.Identity();
    if (identity.empty())
        return ZOV_E_CANTLOAD;
    mIdentity = "disk " + identity;
    return 0;
}

Result CommandFile::LoadThroughFileSystem(const std::string& name)
{
    FileSystem* fs = FileSystem::Instance();
    int32_t size = 0;
    if (Failed(fs->GetFileSize(name, &size)) || size < 0)
        return ZOV_E_NOTFOUND;
    if (Failed(fs->GetFileIdentity(name, &mIdentity)))
        return ZOV_E_NOTFOUND;
    try {
        mText.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return ZOV_E_OUTOFMEMORY;
    }
    int32_t read = 0;
    // Each FileSystem call looks the name up again; the read is capped at the size taken above.
    const Result r = fs->ReadFile(name, &mText[0], size, &read);
    mText.resize(static_cast<size_t>(read > 0 ? read : 0));
    return Failed(r) ? ZOV_E_CANTLOAD : 0;
}

} // namespace zov
