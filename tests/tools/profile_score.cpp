// Prints the current profile's score in its current game mode, read from a
// profiles.dat, for the program tests. With --progress it prints the mode's
// location and stage instead, then the help windows shown so far as a row
// of 0 and 1 by help message type (type 0 first).
//   profile_score FOLDER [--progress]    (the data folder holding profiles.dat)
#include "game/player/PlayerProfile.h"
#include "game/player/ProfileManager.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool progress = argc == 3 && std::strcmp(argv[2], "--progress") == 0;
    if (argc != 2 && !progress) {
        std::fprintf(stderr, "usage: profile_score FOLDER [--progress]\n");
        return 2;
    }
    ProfileManager* profiles = ProfileManager::Instance();
    profiles->SetDataFolder(argv[1]);
    profiles->LoadProfiles();
    if (!profiles->IsLoaded())
        return 1;
    const PlayerProfile& profile = profiles->GetCurrentProfile();
    const PlayerProfile::GameModeData& mode = profile.GetCurrentModeData();
    if (!progress) {
        std::printf("%d\n", mode.score);
        return 0;
    }
    std::printf("%d %d ", mode.location, mode.stage);
    for (std::size_t type = 0; type < profile.shown_help_messages.size(); ++type)
        std::putchar(profile.shown_help_messages[type] ? '1' : '0');
    std::putchar('\n');
    return 0;
}
