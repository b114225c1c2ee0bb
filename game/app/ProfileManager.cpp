#include "game/app/ProfileManager.h"

ProfileManager::ProfileManager()
{
}

ProfileManager::~ProfileManager()
{
}

void ProfileManager::LoadProfiles()
{
}

void ProfileManager::SaveProfiles()
{
}
