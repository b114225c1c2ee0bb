/*
 * Saves and loads archive files, sending each save through a temporary file beside the target so
 * the target is replaced only after the whole new image is on disk. SaveArchiveFile opens the
 * temporary and builds the complete archive image in memory with WriteImage. WriteFile then
 * writes, syncs and closes that image, and the temporary is renamed over the path. After any
 * failure the temporary is closed and removed, and the reason is logged. LoadArchiveFile opens the
 * path directly and hands an input archive to the caller's reader, turning any exception into a
 * logged Failed result.
 */
#include "engine/core/SaveFile.h"

#include "engine/core/Log.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include "platform/host/Files.h"

#include <boost/archive/archive_exception.hpp>

#include <fstream>
#include <sstream>

namespace zov {

namespace {

// The archive's whole image, or the reason there is none.
bool WriteImage(const std::function<void(SaveOArchive&)>& write, std::string& image, std::string& reason)
{
    try {
        std::ostringstream out;
        {
            SaveOArchive archive(out);
            write(archive);
        }
        image = out.str();
        return true;
    } catch (const boost::archive::archive_exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown";
    }
    return false;
}

bool WriteFile(plat::File& file, const std::string& temporary, const std::string& image, std::string& reason)
{
    if (!file.Write(image.data(), image.size())) {
        reason = "output stream error";
        return false;
    }
    if (!file.Sync()) {
        reason = "can't flush " + temporary + " to the disk";
        return false;
    }
    if (!file.Close()) {
        reason = "can't close " + temporary;
        return false;
    }
    return true;
}

} // namespace

std::string SaveTemporaryPath(const std::string& path)
{
    return path + ".tmp";
}

SaveFileResult SaveArchiveFile(const std::string& path, const std::string& what,
                               const std::function<void(SaveOArchive&)>& write)
{
    const std::string temporary = SaveTemporaryPath(path);
    plat::File file;
    if (!file.Open(temporary, plat::File::WriteNew)) {
        LogError("Can't save %s, reason: can't open %s", what.c_str(), temporary.c_str());
        return SaveFileResult::NotOpened;
    }
    LogInfo("Saving %s to file %s", what.c_str(), path.c_str());

    std::string image, reason;
    // The image is complete before any byte reaches the file, and WriteFile runs only when
    // WriteImage succeeded; both report through the same reason.
    bool saved = WriteImage(write, image, reason) && WriteFile(file, temporary, image, reason);
    if (saved && !plat::RenameFile(temporary, path)) {
        reason = "can't rename " + temporary + " to " + path;
        saved = false;
    }
    if (saved)
        return SaveFileResult::Done;
    (void)file.Close();
    plat::RemoveFile(temporary);
    LogError("Can't save %s, reason: %s", what.c_str(), reason.c_str());
    return SaveFileResult::Failed;
}

SaveFileResult LoadArchiveFile(const std::string& path, const std::string& what,
                               const std::function<void(SaveIArchive&)>& read)
{
    std::ifstream in(plat::HostPath(path), std::ios::binary);
    if (!in.is_open())
        return SaveFileResult::NotOpened;
    LogInfo("Loading %s from file %s", what.c_str(), path.c_str());
    std::string reason;
    try {
        // The constructor checks the header, so a bad header throws here and lands in the same
        // catch as a failing reader.
        SaveIArchive archive(in);
        read(archive);
        return SaveFileResult::Done;
    } catch (const boost::archive::archive_exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown";
    }
    LogError("Can't load %s, reason: %s", what.c_str(), reason.c_str());
    return SaveFileResult::Failed;
}

} // namespace zov
