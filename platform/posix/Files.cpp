/*
 * Gives POSIX access to files and folders, with every path first passed through HostPath, which
 * turns backslashes into slashes. File wraps one descriptor in mHandle, which is -1 while closed.
 * Open and OpenUnique close any earlier descriptor first, the destructor closes it, and each
 * operation on a closed File returns 0, false, -1 or an empty string. Reads and writes loop over
 * partial transfers and retry on EINTR, so a short read count means end of file or an error.
 * ListFolder, the existence checks and the make, rename and remove calls each map straight onto
 * one or two system calls.
 */
#include "platform/host/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace plat {

namespace {

// A read call may return less than asked for: go on until the end, an
// error, or all of it; an interrupted call is tried again.
template <class ReadSome>
size_t ReadFully(void* buffer, size_t size, ReadSome readSome)
{
    // readSome gets the destination, the bytes still wanted and the bytes done so far; ReadAt uses
    // the last of these to move its offset forward.
    size_t done = 0;
    while (done < size) {
        ssize_t n = readSome(static_cast<char*>(buffer) + done, size - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// The process's file-creation mask, read without changing it (umask() would
// change it for a moment under the other threads' feet).
mode_t CurrentUmask()
{
    // The 'e' mode makes the stream close-on-exec. The "Umask:" line holds the mask in octal, read
    // with %o.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof(line), f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found)
            return static_cast<mode_t>(mask);
    }
    // Used when the status file or its Umask line is missing; with 022, OpenUnique's rights come
    // out as 0644.
    return 022;
}

} // namespace

// Only backslashes change: "a\b\c" becomes "a/b/c". Nothing else in the path is normalised.
std::string HostPath(const std::string& path)
{
    std::string host = path;
    for (size_t i = 0; i < host.size(); ++i)
        if (host[i] == '\\')
            host[i] = '/';
    return host;
}

File::File() : mHandle(-1)
{
}

File::~File()
{
    Close();
}

bool File::Open(const std::string& path, Mode mode)
{
    // Any earlier descriptor is closed first, and the result of that close is ignored.
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
    case ReadOnly: flags |= O_RDONLY; break;
    // WriteNew creates a missing file or empties an existing one. The 0666 passed below is reduced
    // by the process's umask.
    case WriteNew: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case ReadWrite: flags |= O_RDWR; break;
    }
    int handle;
    do {
        handle = ::open(HostPath(path).c_str(), flags, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
        return false;
    // A folder opens on this host but is no file.
    struct stat st;
    // A folder is closed again and the File is left closed.
    if (::fstat(handle, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(handle);
        return false;
    }
    mHandle = handle;
    return true;
}

bool File::OpenUnique(const std::string& prefix, std::string& path)
{
    Close();
    // mkostemp replaces the six trailing X's in place, which is why the pattern is passed as a
    // writable buffer.
    std::string pattern = HostPath(prefix) + "XXXXXX";
    int handle;
    do {
        handle = ::mkostemp(&pattern[0], O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
        return false;
    // mkostemp makes the file private to its owner; a file that will replace
    // another gets the rights a newly created one would have.
    ::fchmod(handle, 0666 & ~CurrentUmask());
    mHandle = handle;
    // The name as it was given, with the characters that were added.
    path = prefix + pattern.substr(pattern.size() - 6);
    return true;
}

bool File::Close()
{
    if (mHandle < 0)
        return true;
    // mHandle is reset even when close fails, because the descriptor can't be used again either
    // way.
    int r = ::close(mHandle);
    mHandle = -1;
    return r == 0;
}

size_t File::Read(void* buffer, size_t size)
{
    if (mHandle < 0)
        return 0;
    // Uses the shared file position, which the read moves forward.
    return ReadFully(buffer, size, [this](char* to, size_t left, size_t) { return ::read(mHandle, to, left); });
}

size_t File::ReadAt(uint64_t offset, void* buffer, size_t size)
{
    if (mHandle < 0)
        return 0;
    // pread leaves the file position alone; each retry reads at offset plus the bytes already
    // done.
    return ReadFully(buffer, size, [this, offset](char* to, size_t left, size_t done) {
        return ::pread(mHandle, to, left, static_cast<off_t>(offset + done));
    });
}

bool File::Write(const void* data, size_t size)
{
    if (mHandle < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(mHandle, static_cast<const char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure; by then part of the data may already be written.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool File::Sync()
{
    if (mHandle < 0)
        return false;
    int r;
    do {
        r = ::fsync(mHandle);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool File::Seek(int64_t offset, Origin origin)
{
    if (mHandle < 0)
        return false;
    // Any origin other than Begin or Current means SEEK_END.
    int whence = origin == Begin ? SEEK_SET : origin == Current ? SEEK_CUR : SEEK_END;
    return ::lseek(mHandle, static_cast<off_t>(offset), whence) >= 0;
}

int64_t File::Tell() const
{
    if (mHandle < 0)
        return -1;
    // An lseek error comes back as -1, the same value as for a closed File.
    return static_cast<int64_t>(::lseek(mHandle, 0, SEEK_CUR));
}

int64_t File::Size() const
{
    struct stat st;
    if (mHandle < 0 || ::fstat(mHandle, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

std::string File::Identity() const
{
    struct stat st;
    if (mHandle < 0 || ::fstat(mHandle, &st) != 0)
        return std::string();
    // Device and inode number together identify one file even when it is reached by different
    // paths or links.
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

// Entries are appended to the vector without clearing it. Returns false only when the folder can't
// be opened.
bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries)
{
    std::string host = HostPath(path);
    // An empty path lists the working folder.
    if (host.empty())
        host = ".";
    DIR* dir = ::opendir(host.c_str());
    if (!dir)
        return false;
    // Ensures a separator so folder and name join; "a" plus "x" gives "a/x".
    if (host[host.size() - 1] != '/')
        host += '/';
    while (dirent* d = ::readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry entry;
        entry.name = name;
        // Only names starting with '.' count as hidden.
        entry.hidden = name[0] == '.';
        struct stat st;
        // lstat looks at the link itself, while stat below follows it. When stat fails, as for a
        // link whose target is gone, folder, file and size are not set here.
        if (::lstat((host + name).c_str(), &st) == 0)
            entry.link = S_ISLNK(st.st_mode);
        // Links are followed: what counts is what they point at.
        if (::stat((host + name).c_str(), &st) == 0) {
            entry.folder = S_ISDIR(st.st_mode);
            entry.file = S_ISREG(st.st_mode);
            // Only regular files are given a size.
            if (entry.file)
                entry.size = static_cast<uint64_t>(st.st_size);
        }
        entries.push_back(entry);
    }
    ::closedir(dir);
    return true;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    // Follows links; a folder or a missing path gives false.
    return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st;
    return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path)
{
    // The 0777 rights are reduced by the umask. An existing path counts as success only if it is a
    // folder.
    if (::mkdir(HostPath(path).c_str(), 0777) == 0)
        return true;
    return errno == EEXIST && FolderExists(path);
}

bool RenameFile(const std::string& from, const std::string& to)
{
    // POSIX rename replaces an existing target.
    return ::rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(HostPath(path).c_str()) == 0;
}

bool RemoveFolder(const std::string& path)
{
    return ::rmdir(HostPath(path).c_str()) == 0;
}

} // namespace plat
