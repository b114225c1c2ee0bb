// Save files on disk, for every saver and reader of the game's archives.
#pragma once

#include <functional>
#include <string>

namespace zov {

class SaveOArchive;
class SaveIArchive;

enum class SaveFileResult {
    Done,
    NotOpened, // the file (or, saving, its temporary) could not be opened
    Failed,    // opened, but writing or reading it failed
};

// Writes a save file whole or not at all: the archive goes to "<path>.tmp",
// which is written, flushed to the disk and closed, each step checked, and
// then renamed over path. A crash or a full disk at any moment leaves the
// old file or the new one, never a part. Logs "Saving <what> to file
// <path>" when the temporary opens and "Can't save <what>, reason: <why>" on
// any failure, after which the temporary is gone and the old file untouched.
[[nodiscard]] SaveFileResult SaveArchiveFile(const std::string& path, const std::string& what,
                                             const std::function<void(SaveOArchive&)>& write);

// The temporary that a save of path is written to before it replaces path.
std::string SaveTemporaryPath(const std::string& path);

// Reads a save file: nothing happens when it does not open. Otherwise logs
// "Loading <what> from file <path>" and hands the archive to read; an error
// is logged as "Can't load <what>, reason: <text>" (the archive error's
// text, else "unknown"), and whatever read stored before it stays.
[[nodiscard]] SaveFileResult LoadArchiveFile(const std::string& path, const std::string& what,
                                             const std::function<void(SaveIArchive&)>& read);

} // namespace zov
