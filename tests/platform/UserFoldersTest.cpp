/*
 * Checks plat::GetUserDataFolder against XDG_DATA_HOME under a fake HOME made in a temporary
 * folder, one case per table row, and checks plat::GetUserRuntimeFolder against XDG_RUNTIME_DIR.
 * Each data case sets HOME and XDG_DATA_HOME through test::ScopedEnv, expects the folder at the
 * home plus the row's suffix, and then removes the fake home.
 */
#include "platform/host/Files.h"

#include "support/SavedState.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct DataFolderCase {
    std::string name;
    const char* xdgDataHome; // null: unset
    std::string expected;    // relative to the fake home
};

std::ostream& operator<<(std::ostream& out, const DataFolderCase& c)
{
    return out << c.name;
}

class UserDataFolder : public testing::TestWithParam<DataFolderCase> {};

TEST_P(UserDataFolder, FollowsTheBaseDirectoryRules)
{
    const DataFolderCase& c = GetParam();
    const std::string home = test::TempPath("zov_home");
    std::filesystem::create_directories(home);
    test::ScopedEnv fakeHome("HOME", home.c_str());
    // An absolute row value is moved under the fake home, so "/My Data/" becomes home + "/My
    // Data/"; a relative value is passed unchanged.
    const std::string xdg = c.xdgDataHome && c.xdgDataHome[0] == '/' ? home + c.xdgDataHome : "";
    test::ScopedEnv data("XDG_DATA_HOME", c.xdgDataHome ? (xdg.empty() ? c.xdgDataHome : xdg.c_str()) : nullptr);

    std::string folder;
    ASSERT_TRUE(plat::GetUserDataFolder(folder));
    // The trailing slash of "/My Data/" must be dropped, and the folder must exist as a directory
    // after the call.
    EXPECT_EQ(folder, home + c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserDataFolder,
                         testing::Values(DataFolderCase{"UnsetMeansLocalShareInTheHome", nullptr, "/.local/share"},
                                         DataFolderCase{"RelativeIsIgnored", "relative/data", "/.local/share"},
                                         DataFolderCase{"AbsoluteIsTakenAsItStands", "/My Data/", "/My Data"}),
                         [](const testing::TestParamInfo<DataFolderCase>& info) { return info.param.name; });

TEST(UserRuntimeFolder, IsEmptyWithoutTheSessionsFolder)
{
    {
        test::ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(plat::GetUserRuntimeFolder(), "");
    }
    test::ScopedEnv set("XDG_RUNTIME_DIR", "/run/user/1234/");
    EXPECT_EQ(plat::GetUserRuntimeFolder(), "/run/user/1234");
}

} // namespace
