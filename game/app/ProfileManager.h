#pragma once

#include "engine/core/Singleton.h"

// The player profiles. For now none are kept: loading and saving do nothing.
class ProfileManager : public zov::Singleton<ProfileManager> {
public:
    ProfileManager();
    ~ProfileManager() override;

    void LoadProfiles();
    void SaveProfiles();
};
