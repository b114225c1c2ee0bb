#pragma once

#include <ctime>
#include <string>

// Names and the folder of the screenshots and video captures. Names carry
// the local time, month first: "screenshot_MMDDYYYY_HHMMSS.tga" and
// "video_MMDDYYYY_HHMMSS".
std::string ScreenshotFileName(const std::tm& time);
std::string VideoFolderName(const std::tm& time);

// The local time now.
std::tm LocalTimeNow();

// Makes "screenshots" under the working folder (workingPrefix "" or a prefix
// ending in a backslash) and returns it; when it can't be made or written
// to, the same under the data folder, so that nothing is lost. Empty when
// neither works.
std::string MakeScreenshotsFolder(const std::string& workingPrefix, const std::string& dataFolder);
