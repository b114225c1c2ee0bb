// The profiles' file: its bytes, what damaged files become, and the
// operations of the profile dialogs.
#include "game/app/ProfileTestUtil.h"

#include <filesystem>

namespace {

using test::ProfileImage;
using test::ProfilesFile;

// A name of n UTF-16 units.
std::u16string Units(size_t n)
{
    return std::u16string(n, u'a');
}
// The same n-unit name as a wide string, the type a loaded player_name is compared as.
std::wstring WideUnits(size_t n)
{
    return std::wstring(n, L'a');
}

// Named fixture for the file tests; the manager, scratch folder, log and file helpers come from
// test::ProfileTest.
class ProfileFile : public test::ProfileTest {};

TEST_F(ProfileFile, AFirstStartWritesOneProfileNamedAfterTheUserIn188BytesAndTwoPerUnit)
{
    // With no file present, the load makes the first-start profile and the save writes it.
    manager.LoadProfiles();
    manager.SaveProfiles();

    ProfileImage marta;
    marta.name = u"marta";
    // ProfilesFile takes the count, the next id, the current index and the profiles, the fields
    // the damaged cases below vary.
    const std::string expected = ProfilesFile(1, 1, 0, {marta});
    // One profile costs 188 bytes plus two for each unit of its name: 188 + 2 × 5 = 198 here.
    ASSERT_EQ(expected.size(), 188u + 2 * 5);
    EXPECT_EQ(test::Hex(FileBytes()), test::Hex(expected));
}

TEST_F(ProfileFile, ASecondProfileFollowsWithoutPreamblesAndReadsBack)
{
    manager.LoadProfiles();
    // The new profile takes index 1 and, after the first profile's id 0, id 1.
    ASSERT_TRUE(manager.TryAddProfile(L"Jo"));
    manager.GetProfile(1)->game_mode = EGMT_CLASSIC;
    manager.GetProfile(1)->game_modes[EGMT_ARCADE].score = 0x01020304;
    manager.GetProfile(1)->trophies.set(9);
    manager.GetProfile(1)->shown_help_messages.set(32);
    manager.SaveProfiles();

    const std::string bytes = FileBytes();
    // The second profile starts right after the first's 198 bytes and costs 127 plus two per unit:
    // 127 + 2 × 2 = 131, so the file holds 329 bytes.
    const size_t second = 188 + 2 * 5;
    ASSERT_EQ(bytes.size(), second + 127 + 2 * 2);
    ProfileImage jo;
    jo.id = 1;
    jo.name = u"Jo";
    jo.gameMode = 1;
    jo.arcadeScore = 0x01020304;
    jo.trophies = 1u << 9;
    jo.lastHelpByte = 1;
    EXPECT_EQ(test::Hex(bytes.substr(second)), test::Hex(jo.Bytes(false)));
    // Offsets inside the second profile: id, name, arcade score, mode, sets.
    EXPECT_EQ(bytes.substr(second, 4), std::string("\x01\0\0\0", 4));
    // The name's count of units, 2 for "Jo"; its two units then fill +8 to +12, from where the
    // later offsets are counted.
    EXPECT_EQ(bytes.substr(second + 4, 4), std::string("\x02\0\0\0", 4));
    // The arcade score is stored low byte first.
    EXPECT_EQ(bytes.substr(second + 12 + 41, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(second + 12 + 108, 4), std::string("\x01\0\0\0", 4));
    // Trophy 9 is bit 1 of the trophies' second byte, hence 0x02 at +125; the final 1 is the byte
    // that ProfileImage sets as lastHelpByte for help message 32.
    EXPECT_EQ(bytes.substr(second + 124), std::string("\0\x02\0\0\0\0\x01", 7));

    // A second manager on the same folder reads the file as it was written.
    ProfileManager again;
    again.SetDataFolder(folder.Name());
    again.LoadProfiles();
    ASSERT_EQ(again.GetProfilesCount(), 2);
    // Ids 0 and 1 are taken, so the next is 2.
    EXPECT_EQ(again.GetNextProfileID(), 2);
    const PlayerProfile& read = *again.GetProfile(1);
    EXPECT_EQ(read.player_name, L"Jo");
    EXPECT_EQ(read.game_mode, EGMT_CLASSIC);
    EXPECT_EQ(read.game_modes[EGMT_ARCADE].score, 0x01020304);
    EXPECT_EQ(read.trophies.to_ulong(), 1u << 9);
    EXPECT_TRUE(read.shown_help_messages.test(32));
    // Exactly one bit after reading, so no other help message was marked.
    EXPECT_EQ(read.shown_help_messages.count(), 1u);
}

TEST_F(ProfileFile, ASaveThatCannotWriteLogsAndKeepsTheOldFile)
{
    manager.LoadProfiles();
    manager.SaveProfiles();
    const std::string before = FileBytes();
    // A folder where the temporary file would go: no one can write it.
    std::filesystem::create_directory(folder.Path("profiles.dat.tmp"));
    log.Clear();
    // The add still succeeds and the profile stays in memory although its save failed.
    EXPECT_TRUE(manager.TryAddProfile(L"Jo"));
    EXPECT_EQ(manager.GetProfilesCount(), 2);
    // The failed save left the earlier file byte for byte.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(log.HasError("Can't save Profiles to file " + EnginePath()));
}

// A damaged or odd file: the log line it gives, and the profiles after.
struct DamagedCase {
    const char* title;
    std::string bytes;
    const char* error; // the reason logged; null: the file loads
    int count;         // profiles afterwards
    int firstId;       // the id of the profile in slot 0
    std::wstring firstName;
};

std::string Cut(const std::string& bytes, size_t keep)
{
    return bytes.substr(0, keep);
}

// Every file gives next id 5 and holds profiles with id 4. A file that loads keeps its id-4
// profile; every other case logs its reason and starts one fresh profile named after the user,
// which takes the file's next id 5 when the read got that far, and id 0 when it did not, as with
// the cut at 37 bytes and the wrong header.
std::vector<DamagedCase> DamagedCases()
{
    ProfileImage p;
    p.id = 4;
    ProfileImage fifty = p, fiftyOne = p, mode2 = p, mode65536 = p;
    fifty.name = Units(50);
    fiftyOne.name = Units(51);
    mode2.gameMode = 2;
    mode65536.gameMode = 65536;
    std::string wrongHeader = ProfilesFile(1, 5, 0, {p});
    // Overwriting byte 4 spoils the header, which is then logged as an invalid signature.
    wrongHeader[4] = 'S';
    return {
        {"a 50-unit name", ProfilesFile(1, 5, 0, {fifty}), nullptr, 1, 4, WideUnits(50)},
        {"a 51-unit name", ProfilesFile(1, 5, 0, {fiftyOne}), "Corrupted file", 1, 5, L"marta"},
        {"count 6", ProfilesFile(6, 5, 0, {p, p, p, p, p, p}), "Corrupted file", 1, 5, L"marta"},
        {"count -1", ProfilesFile(-1, 5, 0, {}), "Corrupted file", 1, 5, L"marta"},
        {"count 0", ProfilesFile(0, 5, 0, {}), "Corrupted file", 1, 5, L"marta"},
        {"a current index past the count", ProfilesFile(1, 5, 1, {p}), "Corrupted file", 1, 5, L"marta"},
        {"a negative current index", ProfilesFile(1, 5, -1, {p}), "Corrupted file", 1, 5, L"marta"},
        {"game mode 2", ProfilesFile(1, 5, 0, {mode2}), "Corrupted file", 1, 5, L"marta"},
        // Far outside the enumeration's range too, not only past its last mode.
        {"game mode 65536", ProfilesFile(1, 5, 0, {mode65536}), "Corrupted file", 1, 5, L"marta"},
        {"a cut file", Cut(ProfilesFile(1, 5, 0, {p}), 60), "input stream error", 1, 5, L"marta"},
        {"a file cut inside the counts", Cut(ProfilesFile(1, 5, 0, {p}), 37), "input stream error", 1, 0,
         L"marta"},
        {"a wrong header", wrongHeader, "invalid signature", 1, 0, L"marta"},
    };
}

class DamagedProfiles : public test::ProfileTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedProfiles, LoadLogsTheReasonKeepsTheBytesAsideAndStartsAFreshProfile)
{
    const DamagedCase& c = GetParam();
    folder.Write("profiles.dat", c.bytes);
    // An older damaged copy, so the test can tell whether a load replaced it.
    folder.Write("profiles.dat.bad", "an older damaged file");
    manager.LoadProfiles();

    // The loading line appears once, whether or not the file is good.
    EXPECT_TRUE(log.Count("Loading Profiles from file " + EnginePath()) == 1);
    ASSERT_EQ(manager.GetProfilesCount(), c.count);
    EXPECT_EQ(manager.GetCurrentProfileIndex(), 0);
    EXPECT_EQ(manager.GetProfile(0)->mProfileID, c.firstId);
    EXPECT_EQ(manager.GetProfile(0)->player_name, c.firstName);
    // In every case the next id is one past the first profile's.
    EXPECT_EQ(manager.GetNextProfileID(), c.firstId + 1);
    if (!c.error) {
        // A good file is neither rewritten nor moved, and the older copy stays as it was.
        EXPECT_EQ(FileBytes(), c.bytes);
        EXPECT_EQ(ReadFile(folder.Path("profiles.dat.bad")), "an older damaged file");
        for (const auto& line : log.Lines())
            EXPECT_NE(line.first, 1) << line.second;
        return;
    }
    EXPECT_TRUE(log.HasError(std::string("Can't load Profiles, reason: ") + c.error));
    // A damaged file's bytes replace the older copy under .bad, and the file itself is gone.
    EXPECT_EQ(ReadFile(folder.Path("profiles.dat.bad")), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(FilePath()));

    // The next save writes the fresh profile; the kept bytes stay.
    manager.SaveProfiles();
    // The save writes the one fresh profile: 188 plus two for each of the five units of the user's
    // name.
    EXPECT_EQ(FileBytes().size(), 188u + 2 * 5);
    // Saving leaves the kept bytes alone.
    EXPECT_EQ(ReadFile(folder.Path("profiles.dat.bad")), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedProfiles, ::testing::ValuesIn(DamagedCases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                             // gtest names take only letters, digits and '_', so "a 50-unit name"
                             // becomes "a_50_unit_name".
                             std::string name;
                             for (const char* p = info.param.title; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// No file: a warning and one profile, named after the user when the name
// font draws every character of the name and it fits the limit.
struct FirstStartCase {
    const char* login; // UTF-8; null: the user database has no entry
    // Whether the profile takes the login as its name rather than defaultName.
    bool takesLogin;
};

class FirstStart : public test::ProfileTest, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStart, WarnsAndMakesOneProfileNamedAfterTheUserWhenTheFontCanDrawIt)
{
    const FirstStartCase& c = GetParam();
    // Without a login the lookup hook fails, as a user database with no entry would.
    if (c.login)
        SetLoginName(c.login);
    else
        plat::SetLoginNameHook([](std::string&) { return false; });
    manager.LoadProfiles();

    bool warned = false;
    for (const auto& line : log.Lines())
        warned |= line.first == 2 && line.second == "Can't load Profiles from file " + EnginePath();
    EXPECT_TRUE(warned);
    ASSERT_EQ(manager.GetProfilesCount(), 1);
    EXPECT_EQ(manager.GetCurrentProfileIndex(), 0);
    EXPECT_EQ(manager.GetProfile(0)->mProfileID, 0);
    EXPECT_EQ(manager.GetNextProfileID(), 1);
    // Utf8ToWide runs only when the login is taken, so a null login is never converted.
    const std::wstring expected = c.takesLogin ? zov::Utf8ToWide(c.login) : defaultName;
    EXPECT_EQ(manager.GetProfile(0)->player_name, expected);
}

// The longer run of 'a' exceeds the name limit and is refused; the shorter one fits.
INSTANTIATE_TEST_SUITE_P(
    Logins, FirstStart,
    ::testing::Values(FirstStartCase{"marta", true}, FirstStartCase{"Zo\xC3\xAB", true},
                      // CJK and an emoji (a surrogate pair in the file): not in the font.
                      FirstStartCase{"\xE4\xB8\xAD", false}, FirstStartCase{"ann\xF0\x9F\x98\x80", false},
                      FirstStartCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
                      FirstStartCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true},
                      FirstStartCase{nullptr, false}));

} // namespace
