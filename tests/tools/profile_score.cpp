// Prints the current profile's score in its current game mode, read from a
// profiles.dat, for the program tests.
//   profile_score FOLDER    (the data folder holding profiles.dat)
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileManager.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: profile_score FOLDER\n");
        return 2;
    }
    ProfileManager* profiles = ProfileManager::Instance();
    profiles->SetDataFolder(argv[1]);
    profiles->LoadProfiles();
    if (!profiles->IsLoaded())
        return 1;
    std::printf("%d\n", profiles->GetCurrentProfile().GetCurrentModeData().score);
    return 0;
}
