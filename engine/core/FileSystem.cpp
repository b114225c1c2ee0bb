/*
 * Resolves relative names to files on disk or in mounted packs and reads them. Every public lookup
 * calls OpenFile, which walks the search paths under a shared lock and wraps the hit in a proxy, a
 * disk file or a pack entry, behind one interface for reading, sizing and identity. The proxy is
 * dropped when the call returns, so size, identity and contents taken by separate calls each look
 * the name up again. Search paths and packs change only under the exclusive lock, through
 * AddSearchPath, AddPack and SetMounts.
 */
#include "engine/core/FileSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Pack.h"
#include "engine/core/Resource.h"

#include "platform/host/Files.h"

#include <deque>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace zov {

class FileSystem::FileSystem_impl {
public:
    // An opened file, on disk or in a pack; released before each public call returns.
    class FileObjectProxyBase {
    public:
        virtual ~FileObjectProxyBase() {}
        // The pack that holds the file; empty for a disk file.
        virtual boost::shared_ptr<Pack> GetPack() { return boost::shared_ptr<Pack>(); }
        // Copies the file, at most bufferSize bytes of it (all of it when
        // bufferSize is negative); a failed or short read gives ZOV_E_CANTLOAD.
        virtual Result Read(void* buffer, int32_t bufferSize, int32_t* read) = 0;
        virtual Result GetSize(int32_t* size) = 0;
        virtual Result Write(const void* data, int32_t size) = 0;
        // Equal for the same file, whatever name reached it.
        virtual std::string Identity() = 0;

        // The name the file was found under.
        std::string mPath;
    };

    class DiskFileObjectProxy : public FileObjectProxyBase {
    public:
        explicit DiskFileObjectProxy(std::unique_ptr<plat::File> file) : mFile(std::move(file)) {}

        Result Read(void* buffer, int32_t bufferSize, int32_t* read) override
        {
            *read = 0;
            int32_t size = 0;
            Result r = GetSize(&size);
            if (Failed(r))
                return r;
            // A non-negative bufferSize caps the read: a 100-byte file with bufferSize 40 reads
            // 40, and with -1 it reads all 100.
            int32_t wanted = bufferSize >= 0 && bufferSize < size ? bufferSize : size;
            // Seeks to the start first, so every read gives the file from its beginning.
            if (!mFile->Seek(0, plat::File::Begin))
                return ZOV_E_CANTLOAD;
            *read = static_cast<int32_t>(mFile->Read(buffer, static_cast<size_t>(wanted)));
            // Any count short of wanted gives ZOV_E_CANTLOAD, though *read still holds what
            // arrived.
            return *read == wanted ? ZOV_OK : ZOV_E_CANTLOAD;
        }

        Result GetSize(int32_t* size) override
        {
            int64_t s = mFile->Size();
            // Negative sizes and those beyond the int32_t range give ZOV_E_CANTLOAD, since int32_t
            // is the size type of every call here.
            if (s < 0 || s > std::numeric_limits<int32_t>::max())
                return ZOV_E_CANTLOAD;
            *size = static_cast<int32_t>(s);
            return ZOV_OK;
        }

        Result Write(const void* data, int32_t size) override
        {
            // A negative size is refused before it could become a huge size_t.
            if (size < 0 || !mFile->Write(data, static_cast<size_t>(size)))
                return ZOV_E_CANTLOAD;
            return ZOV_OK;
        }

        std::string Identity() override { return "disk " + mFile->Identity(); }

    private:
        std::unique_ptr<plat::File> mFile;
    };

    class PackFileObjectProxy : public FileObjectProxyBase {
    public:
        PackFileObjectProxy(const boost::shared_ptr<Pack>& pack, Pack::Position position)
            : mPack(pack), mPosition(position)
        {
        }

        boost::shared_ptr<Pack> GetPack() override { return mPack; }

        Result Read(void* buffer, int32_t bufferSize, int32_t* read) override
        {
            // Negative means no cap, given to the pack as the largest 32-bit count.
            uint32_t limit = bufferSize >= 0 ? static_cast<uint32_t>(bufferSize) : 0xFFFFFFFFu;
            uint32_t got = 0;
            Result r = mPack->ReadEntry(mPosition, buffer, limit, &got);
            *read = static_cast<int32_t>(got);
            return r;
        }

        Result GetSize(int32_t* size) override { return mPack->GetEntrySize(mPosition, size); }

        // Pack entries are never written.
        Result Write(const void* data, int32_t size) override { return ZOV_E_INVALID; }

        // A mounted pack stays until exit: its address names it.
        std::string Identity() override
        {
            // Two names reaching one entry of one pack give the same text; entries of different
            // packs differ by the address.
            return "pack " + std::to_string(reinterpret_cast<uintptr_t>(mPack.get())) + " " +
                   std::to_string(mPosition);
        }

    private:
        boost::shared_ptr<Pack> mPack;
        Pack::Position mPosition;
    };

    // One empty search path, so with none added the lowered name is tried as it stands, and packs
    // are searched by the bare name.
    FileSystem_impl() { mSearchPaths.push_back(std::string()); }

    // The first search path, front to back, under which the name is a disk
    // file; failing that, the first pack entry met on the way.
    boost::shared_ptr<FileObjectProxyBase> OpenFile(const std::string& name, plat::File::Mode mode)
    {
        std::shared_lock<std::shared_mutex> lock(mMutex);
        boost::shared_ptr<Pack> candidatePack;
        Pack::Position candidate = 0;
        // Only the name is lower-cased: a search path is a host folder as
        // given, and its capitals matter on a case-sensitive file system.
        const std::string lowered = LowerName(name);
        std::string candidatePath;
        for (std::deque<std::string>::const_iterator path = mSearchPaths.begin(); path != mSearchPaths.end();
             ++path) {
            std::string full = *path + lowered;
            std::unique_ptr<plat::File> file(new plat::File);
            if (file->Open(full, mode)) {
                boost::shared_ptr<FileObjectProxyBase> found(new DiskFileObjectProxy(std::move(file)));
                found->mPath = full;
                return found;
            }
            // Once a pack entry is held, later paths are tried only on disk; any mode other than
            // read-only never looks in packs.
            if (candidatePack || mode != plat::File::ReadOnly)
                continue;
            // Pack tables hold lower-case names: Find lowers the prefix too.
            for (size_t i = 0; i < mPacks.size(); ++i) {
                // Packs are searched in mount order, and the first that has the entry wins.
                Pack::Position position = mPacks[i]->Find(full);
                if (position != mPacks[i]->End()) {
                    candidatePack = mPacks[i];
                    candidate = position;
                    candidatePath = full;
                    break;
                }
            }
        }
        // Reached only when no search path gave a disk file.
        if (candidatePack) {
            boost::shared_ptr<FileObjectProxyBase> found(new PackFileObjectProxy(candidatePack, candidate));
            found->mPath = candidatePath;
            return found;
        }
        return boost::shared_ptr<FileObjectProxyBase>();
    }

    std::deque<std::string> mSearchPaths;
    std::vector<boost::shared_ptr<Pack>> mPacks;
    // Paths and packs are added at start-up; the lock only keeps a late
    // addition from racing the lookups of both threads.
    std::shared_mutex mMutex;
};

FileSystem::FileSystem() : mImpl(new FileSystem_impl)
{
}

FileSystem::~FileSystem()
{
}

void FileSystem::AddSearchPath(const std::string& path, const int& priority)
{
    {
        std::unique_lock<std::shared_mutex> lock(mImpl->mMutex);
        // High priority is searched before every path added so far; low priority comes after them.
        if (priority == kHighPriority)
            mImpl->mSearchPaths.push_front(path);
        else
            mImpl->mSearchPaths.push_back(path);
    }
    if (priority == kHighPriority)
        LogInfo("High priority search path has been added: %s", path.c_str());
    else
        LogInfo("Low priority search path has been added: %s", path.c_str());
}

void FileSystem::AddPack(const boost::shared_ptr<Pack>& pack)
{
    std::unique_lock<std::shared_mutex> lock(mImpl->mMutex);
    mImpl->mPacks.push_back(pack);
}

FileSystem::Mounts FileSystem::GetMounts() const
{
    std::shared_lock<std::shared_mutex> lock(mImpl->mMutex);
    Mounts mounts;
    // The deque is copied front first, so SetMounts restores the same search order.
    mounts.paths.assign(mImpl->mSearchPaths.begin(), mImpl->mSearchPaths.end());
    mounts.packs = mImpl->mPacks;
    return mounts;
}

void FileSystem::SetMounts(const Mounts& mounts)
{
    std::unique_lock<std::shared_mutex> lock(mImpl->mMutex);
    // Replaces both lists whole; packs left out of mounts drop out of every lookup.
    mImpl->mSearchPaths.assign(mounts.paths.begin(), mounts.paths.end());
    mImpl->mPacks = mounts.packs;
}

Result FileSystem::FindFile(const std::string& name, boost::shared_ptr<Pack>* pack, std::string* path)
{
    boost::shared_ptr<FileSystem_impl::FileObjectProxyBase> file = mImpl->OpenFile(name, plat::File::ReadOnly);
    if (!file)
        return ZOV_E_NOTFOUND;
    if (pack)
        *pack = file->GetPack();
    // The full name tried, search path included, for a pack entry as well.
    if (path)
        *path = file->mPath;
    return ZOV_OK;
}

Result FileSystem::ReadFile(const std::string& name, void* buffer)
{
    int32_t read = 0;
    boost::shared_ptr<FileSystem_impl::FileObjectProxyBase> file = mImpl->OpenFile(name, plat::File::ReadOnly);
    if (!file)
        return ZOV_E_NOTFOUND;
    // Passing -1 reads the whole file with no cap.
    return file->Read(buffer, -1, &read);
}

Result FileSystem::ReadFile(const std::string& name, void* buffer, int32_t bufferSize, int32_t* read)
{
    int32_t got = 0;
    if (read)
        *read = 0;
    boost::shared_ptr<FileSystem_impl::FileObjectProxyBase> file = mImpl->OpenFile(name, plat::File::ReadOnly);
    if (!file)
        return ZOV_E_NOTFOUND;
    // A negative bufferSize is turned into 0 here, so nothing is read rather than the whole file.
    Result r = file->Read(buffer, bufferSize < 0 ? 0 : bufferSize, &got);
    if (read)
        *read = got;
    return r;
}

Result FileSystem::GetFileSize(const std::string& name, int32_t* size)
{
    boost::shared_ptr<FileSystem_impl::FileObjectProxyBase> file = mImpl->OpenFile(name, plat::File::ReadOnly);
    if (!file)
        return ZOV_E_NOTFOUND;
    return file->GetSize(size);
}

Result FileSystem::GetFileIdentity(const std::string& name, std::string* identity)
{
    boost::shared_ptr<FileSystem_impl::FileObjectProxyBase> file = mImpl->OpenFile(name, plat::File::ReadOnly);
    if (!file)
        return ZOV_E_NOTFOUND;
    *identity = file->Identity();
    // An empty identity could not tell files apart, so it counts as unreadable.
    return identity->empty() ? ZOV_E_CANTLOAD : 0;
}

} // namespace zov
