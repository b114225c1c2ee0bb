/*
 * Builds the time-stamped names of screenshots and video folders, and picks a folder to write them
 * in: the working folder first, the data folder second. Each candidate folder is made if it is
 * missing, then proven by creating and removing a uniquely named probe file. A folder that exists
 * but refuses files is passed over.
 */
#include "game/app/CaptureFiles.h"

#include "platform/host/Files.h"

#include <cstdio>

namespace {

std::string Stamp(const char* format, const std::tm& time)
{
    char name[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and the +1900. The stamp then reads
    // month, day and four-digit year.
    std::snprintf(name, sizeof name, format, time.tm_mon + 1, time.tm_mday, time.tm_year + 1900, time.tm_hour,
                  time.tm_min, time.tm_sec);
    return name;
}

// A folder that exists may still refuse files (read-only, another owner):
// only a file actually made there proves it.
bool IsWritableFolder(const std::string& folder)
{
    if (!plat::MakeFolder(folder))
        return false;
    plat::File probe;
    std::string probePath;
    if (!probe.OpenUnique(folder + "\\.probe", probePath))
        return false;
    probe.Close();
    plat::RemoveFile(probePath);
    return true;
}

} // namespace

std::string ScreenshotFileName(const std::tm& time)
{
    return Stamp("screenshot_%02d%02d%04d_%02d%02d%02d.tga", time);
}

std::string VideoFolderName(const std::tm& time)
{
    return Stamp("video_%02d%02d%04d_%02d%02d%02d", time);
}

std::tm LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string MakeScreenshotsFolder(const std::string& workingPrefix, const std::string& dataFolder)
{
    const std::string working = workingPrefix + "screenshots";
    if (IsWritableFolder(working))
        return working;
    const std::string data = dataFolder + "\\screenshots";
    if (IsWritableFolder(data))
        return data;
    return std::string();
}
