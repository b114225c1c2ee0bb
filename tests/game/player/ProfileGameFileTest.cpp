// The profile's own game file: whatever the player's name, the file lands in
// the data folder under a name made safe.
#include "game/base/GameState.h"
#include "game/base/StateManager.h"
#include "game/player/PlayerProfile.h"

#include "support/FileTestUtil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A player name and the file name it should give under the data folder.
struct NameCase {
    std::wstring name;
    std::string file;
};

// gtest prints a parameter with this, so a failing case is named by its expected file rather than
// by the wide name.
std::ostream& operator<<(std::ostream& out, const NameCase& c)
{
    return out << c.file;
}

class ProfileGameFile : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override
    {
        // The data folder sits two levels down, so a name such as "../../x" that climbs out would
        // still land inside the scratch folder, where FilesWritten would see it.
        std::filesystem::create_directories(scratch.Path("deep/data"));
        // Id 7 gives the "_7" ending of every expected file.
        profile.mProfileID = 7;
        profile.player_name = GetParam().name;
    }

    // Every file under the scratch folder, relative, with slashes.
    std::vector<std::string> FilesWritten() const
    {
        std::vector<std::string> files;
        // Walks the whole scratch tree, so a file written anywhere but the data folder shows up as
        // an extra entry.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Name()))
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), scratch.Name()).generic_string());
        return files;
    }

    test::ScratchFolder scratch{"profile_game"};
    test::LogCapture log;
    PlayerProfile profile;
    const std::string dataFolder = scratch.Name() + "\\deep\\data";
};

TEST_P(ProfileGameFile, SavesAnEmptyFileInsideTheDataFolderOnly)
{
    const std::string path = dataFolder + "\\" + GetParam().file;
    EXPECT_EQ(profile.GameFileName(dataFolder), path);
    profile.SaveGame(dataFolder);
    // Exactly one file is written, and only in deep/data.
    EXPECT_EQ(FilesWritten(), std::vector<std::string>{"deep/data/" + GetParam().file});
    EXPECT_EQ(std::filesystem::file_size(scratch.Path("deep/data/" + GetParam().file)), 0u);
    // The save logs its path exactly once.
    EXPECT_EQ(log.Count("Saving PlayerProfile to file " + path), 1);
}

// Each '.', '/', '\\' and ':' becomes '_', so "../../x" gives six underscores before x. Ö is kept
// as UTF-8, an empty name falls back to "profile", and spaces, hyphens and underscores are kept.
INSTANTIATE_TEST_SUITE_P(Names, ProfileGameFile,
                         ::testing::Values(NameCase{L"../../x", "______x_7.dat"},
                                           NameCase{L"a/b:c", "a_b_c_7.dat"},
                                           NameCase{L"\u00D6lga", u8"\u00D6lga_7.dat"},
                                           NameCase{L"", "profile_7.dat"},
                                           NameCase{L"Ann-Marie de_Vries 2", "Ann-Marie de_Vries 2_7.dat"},
                                           NameCase{L"..\\..\\x", "______x_7.dat"}));

// Exists only to be registered as the play screen.
class EmptyScreen final : public GameState {
public:
    int Init() override { return 0; }
    int Enter(const int&, const int&) override { return 0; }
    void Leave() override {}
    void Render() override {}
    void Update(uint32_t) override {}
};

TEST(ProfileGameFileLoad, ReadsOnlyWhileThePlayScreenExistsAndWarnsOfAMissingFile)
{
    test::ScratchFolder scratch("profile_load");
    test::LogCapture log;
    PlayerProfile profile;
    profile.mProfileID = 3;
    profile.player_name = L"Mira";
    const std::string path = scratch.Name() + "\\Mira_3.dat";

    // With no EGS_GAME_PROCESS state set, LoadGame does nothing and logs nothing.
    profile.LoadGame(scratch.Name());
    EXPECT_TRUE(log.Lines().empty()) << "no play screen";

    StateManager::Instance()->SetState(EGS_GAME_PROCESS, boost::make_shared<EmptyScreen>());
    profile.LoadGame(scratch.Name());
    // A missing file gives one level-2 line.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::pair<int, std::string>>{{2, "Can't load PlayerProfile from file " + path}}));
    log.Clear();
    profile.SaveGame(scratch.Name());
    profile.LoadGame(scratch.Name());
    EXPECT_EQ(log.Count("Loading PlayerProfile from file " + path), 1);
    // Releases the singleton so that the play screen does not carry over into other tests.
    StateManager::Instance()->Release();
}

} // namespace
