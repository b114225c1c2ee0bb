// The profile dialogs' operations, step by step on one list of profiles.
#include "game/player/ProfileTestUtil.h"

#include <functional>
#include <sstream>

namespace {

// The slots in use as "id:name", the current one marked with '*'.
std::string State(ProfileManager& m)
{
    // Lists slots 0 to GetProfilesCount - 1, marking the one at GetCurrentProfileIndex.
    std::ostringstream out;
    for (int i = 0; i < m.GetProfilesCount(); ++i) {
        const PlayerProfile& p = *m.GetProfile(i);
        out << (i ? " " : "") << p.mProfileID << ":" << zov::WideToAnsi(p.player_name)
            << (i == m.GetCurrentProfileIndex() ? "*" : "");
    }
    return out.str();
}

// One dialog operation: its expected answer, the expected slots afterwards, and whether the file's
// bytes should change.
struct Step {
    const char* title;
    std::function<bool(ProfileManager&)> op; // its answer, true for operations without one
    bool answer;
    const char* state;
    bool saved; // the file changed
};

std::function<bool(ProfileManager&)> Add(const std::wstring& name)
{
    return [name](ProfileManager& m) { return m.TryAddProfile(name); };
}
// Select and Delete answer nothing, so they report true and their steps expect true.
std::function<bool(ProfileManager&)> Select(int index)
{
    return [index](ProfileManager& m) {
        m.SelectProfile(index);
        return true;
    };
}
std::function<bool(ProfileManager&)> Delete(int index)
{
    return [index](ProfileManager& m) {
        m.DeleteProfile(index);
        return true;
    };
}

class ProfileOperations : public test::ProfileTest {};

TEST_F(ProfileOperations, AddSelectAndDeleteFollowTheRulesOfTheDialogs)
{
    // The fixture starts with "marta" at id 0 from the login name. The steps show at most five
    // profiles and 50 units to a name, duplicates refused only on an exact match, selects and
    // deletes outside the list ignored, and the current slot never deleted. Deleting below the
    // current slot moves its index down (2 to 1) with it, and neither select nor delete changes
    // the file.
    const std::vector<Step> steps = {
        {"add a second", Add(L"Ann"), true, "0:marta* 1:Ann", true},
        {"an exact duplicate", Add(L"Ann"), false, "0:marta* 1:Ann", false},
        {"one differing only in case", Add(L"ann"), true, "0:marta* 1:Ann 2:ann", true},
        {"a 51-unit name", Add(std::wstring(51, L'x')), false, "0:marta* 1:Ann 2:ann", false},
        {"a 50-unit name", Add(std::wstring(50, L'x')), true,
         "0:marta* 1:Ann 2:ann 3:xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", true},
        {"delete the 50-unit one", Delete(3), true, "0:marta* 1:Ann 2:ann", false},
        {"a fourth", Add(L"Bo"), true, "0:marta* 1:Ann 2:ann 4:Bo", true},
        {"the fifth", Add(L"Cy"), true, "0:marta* 1:Ann 2:ann 4:Bo 5:Cy", true},
        {"a sixth", Add(L"Di"), false, "0:marta* 1:Ann 2:ann 4:Bo 5:Cy", false},
        {"select past the count", Select(5), true, "0:marta* 1:Ann 2:ann 4:Bo 5:Cy", false},
        {"select a negative index", Select(-1), true, "0:marta* 1:Ann 2:ann 4:Bo 5:Cy", false},
        {"select the third", Select(2), true, "0:marta 1:Ann 2:ann* 4:Bo 5:Cy", false},
        {"delete the current", Delete(2), true, "0:marta 1:Ann 2:ann* 4:Bo 5:Cy", false},
        {"delete past the count", Delete(5), true, "0:marta 1:Ann 2:ann* 4:Bo 5:Cy", false},
        {"delete above the current", Delete(3), true, "0:marta 1:Ann 2:ann* 5:Cy", false},
        {"delete below the current", Delete(0), true, "1:Ann 2:ann* 5:Cy", false},
        {"ids are never reused", Add(L"Ed"), true, "1:Ann 2:ann* 5:Cy 6:Ed", true},
    };
    // Loading comes first because a save before loading writes nothing, and the save gives the
    // first step a file to compare against.
    manager.LoadProfiles();
    manager.SaveProfiles();
    for (const Step& step : steps) {
        // Taken before each operation, so `saved` tells whether that operation alone rewrote the
        // file.
        const std::string before = FileBytes();
        EXPECT_EQ(step.op(manager), step.answer) << step.title;
        EXPECT_EQ(State(manager), step.state) << step.title;
        EXPECT_EQ(FileBytes() != before, step.saved) << step.title;
    }
    // Ids 0 to 6 have been handed out, so the next one is 7.
    EXPECT_EQ(manager.GetNextProfileID(), 7);

    // What the last save holds comes back, current profile and all.
    manager.SaveProfiles();
    // A second manager on the same folder reads back what was saved.
    ProfileManager again;
    again.SetDataFolder(folder.Name());
    again.LoadProfiles();
    EXPECT_EQ(State(again), "1:Ann 2:ann* 5:Cy 6:Ed");
    EXPECT_EQ(again.GetNextProfileID(), 7);
}

TEST_F(ProfileOperations, NothingIsSavedBeforeLoadingHasStarted)
{
    manager.SaveProfiles();
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

// Renaming keeps at most 50 UTF-16 units and never splits a pair.
struct RenameCase {
    std::wstring name;
    std::wstring kept;
    bool warns;
};

class Rename : public test::ProfileTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Rename, KeepsTheFirstFiftyUnitsWithoutSplittingAPair)
{
    // The warnings count level-2 lines from the fixture's log capture, and one is expected only
    // when the name was cut.
    PlayerProfile profile(3);
    profile.SetPlayerName(GetParam().name);
    EXPECT_EQ(profile.player_name, GetParam().kept);
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.first == 2;
    EXPECT_EQ(warnings, GetParam().warns ? 1 : 0);
}

const std::wstring kPair(1, static_cast<wchar_t>(0x1F600)); // two UTF-16 units

// The cases expect a cut at 50 units that would split kPair to drop it whole, leaving 49, while a
// pair ending at unit 50 is kept.
INSTANTIATE_TEST_SUITE_P(
    Names, Rename,
    ::testing::Values(RenameCase{L"Ann", L"Ann", false},
                      RenameCase{std::wstring(50, L'a'), std::wstring(50, L'a'), false},
                      RenameCase{std::wstring(51, L'a'), std::wstring(50, L'a'), true},
                      RenameCase{std::wstring(48, L'a') + kPair + L"b", std::wstring(48, L'a') + kPair, true},
                      RenameCase{std::wstring(49, L'a') + kPair, std::wstring(49, L'a'), true},
                      RenameCase{std::wstring(48, L'a') + kPair, std::wstring(48, L'a') + kPair, false}));

} // namespace
