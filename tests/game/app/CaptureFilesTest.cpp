// Screenshot and video capture names and folders: month first, and a
// working folder that takes no files sends them to the data folder.
#include "game/app/CaptureFiles.h"

#include "game/app/ApplicationProbe.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "platform/host/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// 12 March 2026, 07:08:09.
std::tm FixedClock()
{
    // tm counts years from 1900 and months from 0, so tm_mon 2 is March.
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 12;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = 9;
    return time;
}

TEST(CaptureFiles, NamesCarryMonthDayYearThenTheTime)
{
    // Month, day, year, then hour, minute and second, each zero-padded: 03 12 2026 _ 07 08 09.
    EXPECT_EQ(ScreenshotFileName(FixedClock()), "screenshot_03122026_070809.tga");
    EXPECT_EQ(VideoFolderName(FixedClock()), "video_03122026_070809");
    // The largest values check that month 11 becomes "12" and that two-digit fields are not cut.
    std::tm lateDecember = FixedClock();
    lateDecember.tm_mon = 11;
    lateDecember.tm_mday = 31;
    lateDecember.tm_hour = 23;
    lateDecember.tm_min = 59;
    lateDecember.tm_sec = 58;
    EXPECT_EQ(ScreenshotFileName(lateDecember), "screenshot_12312026_235958.tga");
}

struct FolderCase {
    std::string name;
    bool workingTakesFiles;
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c)
{
    return out << c.name;
}

// A scratch folder with a data folder in it; the working folder is another
// one inside, or a plain file where no folder can be made.
class CaptureFolder : public ::testing::TestWithParam<FolderCase> {
protected:
    // The data folder always exists. "work" is either a folder or a plain file, in which case no
    // folder can be made under it.
    void SetUp() override
    {
        std::filesystem::create_directories(scratch.Path("data"));
        if (GetParam().workingTakesFiles)
            std::filesystem::create_directories(scratch.Path("work"));
        else
            scratch.Write("work", "not a folder");
        probe.SetDataFolder(scratch.Name() + "\\data", "english", false);
    }

    // Captures go to a "screenshots" folder under work, or under data when work is a file.
    std::string ExpectedFolder() const
    {
        return scratch.Name() + (GetParam().workingTakesFiles ? "\\work" : "\\data") + "\\screenshots";
    }

    test::ScratchFolder scratch{"capture_folder"};
    test::LogCapture log;
    Application app;
    ApplicationProbe probe{app};
};

TEST_P(CaptureFolder, ScreenshotIsWrittenWhereAFolderTakesFilesAndTheLogNamesIt)
{
    (void)probe.WriteScreenshot(scratch.Name() + "\\work\\", FixedClock());
    EXPECT_EQ(log.Count("Saving screenshot to " + ExpectedFolder() + "\\screenshot_03122026_070809.tga"), 1);
    EXPECT_TRUE(plat::FolderExists(ExpectedFolder()));
}

TEST_P(CaptureFolder, VideoCaptureTakesItsStepAndAFolderOfItsOwn)
{
    probe.BeginVideoCapture(500, scratch.Name() + "\\work\\", FixedClock());
    const std::string folder = ExpectedFolder() + "\\video_03122026_070809";
    EXPECT_EQ(probe.VideoCaptureStep(), 500u);
    EXPECT_EQ(probe.VideoCaptureFolder(), folder);
    EXPECT_TRUE(plat::FolderExists(folder));
    EXPECT_EQ(log.Count("Capturing video to " + folder), 1);
    // Stopping resets the step to 0.
    app.StopVideoCapture();
    EXPECT_EQ(probe.VideoCaptureStep(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Working, CaptureFolder,
                         ::testing::Values(FolderCase{"Writable", true}, FolderCase{"NotAFolder", false}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// The data folder and the working prefix both point at a plain file, so neither place can hold a
// folder.
TEST(CaptureFiles, NoFolderAnywhereStopsTheCaptureWithAWarning)
{
    test::ScratchFolder scratch("capture_nowhere");
    scratch.Write("file", "x");
    test::LogCapture log;
    Application app;
    ApplicationProbe probe{app};
    probe.SetDataFolder(scratch.Name() + "\\file", "english", false);
    // Prior capture state, so the test shows that a failed start clears the step to 0 instead of
    // keeping 250.
    probe.SetVideoCapture(250, "old");
    probe.BeginVideoCapture(500, scratch.Name() + "\\file\\", FixedClock());
    EXPECT_EQ(probe.VideoCaptureStep(), 0u);
    EXPECT_EQ(probe.WriteScreenshot(scratch.Name() + "\\file\\", FixedClock()), "");
    EXPECT_EQ(log.Count("Can't make a video capture folder"), 1);
    EXPECT_EQ(log.Count("Can't make a screenshots folder"), 1);
}

} // namespace
