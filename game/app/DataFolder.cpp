/*
 * Finds or makes the per-user data folder, removes half-written save temporaries from it, and
 * tests whether files can be made there.
 */
#include "game/app/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/core/SaveFile.h"

#include "platform/host/Files.h"

const char* const kSaveFiles[3] = {"highscores.dat", "options.dat", "profiles.dat"};

bool MakeDataFolder(std::string& path)
{
    std::string folder;
    if (plat::GetUserDataFolder(folder)) {
        folder += "\\Quenmoor";
        if (plat::MakeFolder(folder)) {
            folder += "\\LNF Lanternfall";
            if (plat::MakeFolder(folder)) {
                path = folder;
                return true;
            }
        }
    }
    // Any failing step, even after some levels were made, leaves path at the working folder.
    path = ".";
    return false;
}

void RemoveStaleSaveTemporaries(const std::string& folder)
{
    for (const char* name : kSaveFiles) {
        // The temporary's name comes from the engine's save code, once for each of the three save
        // files.
        const std::string path = zov::SaveTemporaryPath(folder + "\\" + name);
        if (!plat::FileExists(path))
            continue;
        if (plat::RemoveFile(path))
            zov::LogInfo("Removed the unfinished save %s", path.c_str());
        else
            zov::LogWarning("Can't remove the unfinished save %s", path.c_str());
    }
}

bool CanWriteFolder(const std::string& folder)
{
    plat::File probe;
    std::string path;
    // Uses a uniquely named file, so no existing file is touched. A failure to close or remove it
    // is ignored.
    if (!probe.OpenUnique(folder + "\\.write_test_", path))
        return false;
    (void)probe.Close();
    (void)plat::RemoveFile(path);
    return true;
}
