// Files and folders. Paths are written as the engine writes them, with
// backslashes between folders; each backslash becomes the host's separator
// at the moment of the system call, and nothing else in the path changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The path as the host wants it.
std::string HostPath(const std::string& path);

// One open file. Not copyable; closed by Close or the destructor.
class File {
public:
    enum Mode {
        ReadOnly,  // an existing file, not a folder
        WriteNew,  // created, or truncated when it exists
        ReadWrite, // an existing file, for reading and writing
    };
    enum Origin { Begin, Current, End };

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, Mode mode);
    // Creates a new file, for reading and writing, whose name is the prefix
    // followed by characters that make it unique (several processes may do
    // this at once beside one destination). path receives the whole name.
    bool OpenUnique(const std::string& prefix, std::string& path);
    bool IsOpen() const { return mHandle >= 0; }
    // False when the system reports an error on closing: written data may be lost.
    bool Close();

    // Up to size bytes at the current position; the count that came back
    // (short at the end of the file or on an error).
    size_t Read(void* buffer, size_t size);
    // Up to size bytes at offset, leaving the position alone: one step, so
    // several threads may read one file this way at once.
    size_t ReadAt(uint64_t offset, void* buffer, size_t size);
    // All size bytes at the current position, or false.
    bool Write(const void* data, size_t size);
    // Waits until what was written is on the disk; false when it can't be.
    bool Sync();

    bool Seek(int64_t offset, Origin origin);
    int64_t Tell() const;
    // The size in bytes, -1 on an error.
    int64_t Size() const;
    // Tells this file from every other on the host, whatever path, spelling
    // or link reached it: equal for the same file. Empty on an error.
    std::string Identity() const;

private:
    int mHandle;
};

struct FolderEntry {
    std::string name;
    bool folder = false;
    bool file = false;   // a regular file (what is neither is some device or pipe)
    bool hidden = false; // a name that begins with a dot
    bool link = false;   // a symbolic link; folder and file describe its target
    uint64_t size = 0;
};

// The entries of a folder, without "." and "..", in no stated order.
bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries);
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Creates one folder; true when it exists afterwards.
bool MakeFolder(const std::string& path);
// Replaces the target when it exists, in one step.
bool RenameFile(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Removes an empty folder.
bool RemoveFolder(const std::string& path);

// The user's folder for the data programs keep: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share (made when missing). Without a trailing
// separator; false when there is no home to put it in.
bool GetUserDataFolder(std::string& path);
// The user's folder for run-time files of this session ($XDG_RUNTIME_DIR),
// empty when the session has none.
std::string GetUserRuntimeFolder();

} // namespace plat
