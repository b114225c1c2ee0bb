// The saved game as the whole-game program test sees and shapes it.
//   profile_route show FOLDER
//       the current profile's name and its current mode's record:
//       "NAME mode M location L stage S reached L S score N completed C"
//   profile_route jump FOLDER LOCATION STAGE SCORE
//       the current profile's current mode stands at LOCATION, STAGE (both
//       from 0), reached as far, with SCORE; written by the game's own
//       profile writer
//   profile_route highscores FOLDER MODE
//       the mode's high-score table, best first, "NAME SCORE" a line
//   profile_route new FOLDER NAME SCORE
//       a new profile NAME, made current, at the first stage with SCORE (the
//       score of stages a run skips); the first profile is made as at a
//       first start when no profiles.dat is there
// FOLDER is the data folder. Exit 1 when profiles.dat is missing or does
// not load.
#include "game/player/Highscores.h"
#include "game/player/PlayerProfile.h"
#include "game/player/ProfileManager.h"

#include "platform/host/Files.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?'; // the test's names are plain
    return out;
}

// The profiles of FOLDER, or null when the file is missing or damaged
// (loading sets a damaged file aside and makes a fresh profile).
ProfileManager* LoadedProfiles(const std::string& folder)
{
    ProfileManager* profiles = ProfileManager::Instance();
    profiles->SetDataFolder(folder);
    if (!plat::FileExists(profiles->GetFilePath()))
        return nullptr;
    profiles->LoadProfiles();
    if (!profiles->IsLoaded() || !plat::FileExists(profiles->GetFilePath()))
        return nullptr;
    return profiles;
}

int Show(const std::string& folder)
{
    ProfileManager* profiles = LoadedProfiles(folder);
    if (!profiles)
        return 1;
    const PlayerProfile& profile = profiles->GetCurrentProfile();
    const PlayerProfile::GameModeData& data = profile.GetCurrentModeData();
    std::printf("%s mode %d location %d stage %d reached %d %d score %d completed %d\n",
                Utf8(profile.GetPlayerName()).c_str(), static_cast<int>(profile.game_mode), data.location,
                data.stage, data.reached_location, data.reached_stage, data.score, data.game_completed ? 1 : 0);
    return 0;
}

int Jump(const std::string& folder, int location, int stage, int score)
{
    ProfileManager* profiles = LoadedProfiles(folder);
    if (!profiles)
        return 1;
    PlayerProfile::GameModeData& data = profiles->GetCurrentProfile().GetCurrentModeData();
    data.location = data.reached_location = location;
    data.stage = data.reached_stage = stage;
    data.score = score;
    // The diary holds a note for every stage passed, all of them read.
    data.reached_diary_note_index = location * 5 + stage;
    data.unseen_diary_note_index = data.reached_diary_note_index + 1; // all read
    profiles->SaveProfiles();
    return Show(folder);
}

int New(const std::string& folder, const std::string& name, int score)
{
    ProfileManager* profiles = ProfileManager::Instance();
    profiles->SetDataFolder(folder);
    profiles->LoadProfiles();
    if (!profiles->TryAddProfile(std::wstring(name.begin(), name.end())))
        return 1;
    profiles->SelectProfile(profiles->GetProfilesCount() - 1);
    profiles->GetCurrentProfile().GetCurrentModeData().score = score;
    profiles->SaveProfiles();
    return Show(folder);
}

int ShowHighscores(const std::string& folder, int mode)
{
    if (!plat::FileExists(folder + "\\highscores.dat"))
        return 1;
    Highscores scores(folder);
    for (const Highscores::ScoreEntry& entry : scores.GetTable(mode))
        std::printf("%s %d\n", Utf8(entry.player_name).c_str(), entry.score);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 2 ? argv[1] : "";
    if (command == "show" && argc == 3)
        return Show(argv[2]);
    if (command == "jump" && argc == 6)
        return Jump(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (command == "highscores" && argc == 4)
        return ShowHighscores(argv[2], std::atoi(argv[3]));
    if (command == "new" && argc == 5)
        return New(argv[2], argv[3], std::atoi(argv[4]));
    std::fprintf(stderr, "usage: profile_route show FOLDER | jump FOLDER LOCATION STAGE SCORE | "
                         "highscores FOLDER MODE | new FOLDER NAME SCORE\n");
    return 2;
}
