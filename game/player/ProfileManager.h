#pragma once

#include "game/player/PlayerProfile.h"

#include "engine/core/Singleton.h"

#include <atomic>
#include <string>

namespace zov {
class SaveIArchive;
class SaveOArchive;
} // namespace zov

// Up to five player profiles in slots 0 .. count - 1 and the current one,
// kept in "profiles.dat" in the data folder. Loading (a loading task) always
// leaves at least one profile, and the current one can't be deleted, so the
// current profile exists from then on.
class ProfileManager : public zov::Singleton<ProfileManager> {
public:
    static constexpr int kMaxProfiles = 5;

    ProfileManager();
    ~ProfileManager() override;

    // The folder "profiles.dat" lives in, without a trailing backslash.
    void SetDataFolder(const std::string& folder);
    const std::string& GetFilePath() const { return mFilePath; }

    void LoadProfiles();
    // Nothing before loading has started.
    void SaveProfiles();

    // False for a full list or a name taken exactly (or one too long);
    // else the new profile takes the next slot and the profiles are saved.
    // The current profile stays.
    bool TryAddProfile(const std::wstring& name);
    // An index outside the profiles changes nothing.
    void SelectProfile(int index);
    // Nothing for an index outside the profiles or the current one; the
    // later profiles move up a slot. Saved with the next save.
    void DeleteProfile(int index);

    int GetProfilesCount() const { return mProfilesCount; }
    int GetCurrentProfileIndex() const { return mCurrentProfile; }
    int GetNextProfileID() const { return mNextProfileID; }
    bool IsLoaded() const { return mLoaded; }
    // The profile in a slot in use, else null.
    PlayerProfile* GetProfile(int index);
    // The current profile (slot 0 before loading).
    PlayerProfile& GetCurrentProfile() { return mProfiles[mCurrentProfile]; }
    const PlayerProfile& GetCurrentProfile() const { return mProfiles[mCurrentProfile]; }

private:
    void Read(zov::SaveIArchive& ar);
    void Write(zov::SaveOArchive& ar);
    // A profile with the next id in the next slot, named after the user.
    void CreateFirstProfile();
    // Keeps a damaged file's bytes beside it before a save replaces them.
    void SetDamagedFileAside();

    PlayerProfile mProfiles[kMaxProfiles];
    int mProfilesCount;
    int mCurrentProfile;
    int mNextProfileID;
    std::atomic<bool> mLoaded;
    std::string mFilePath;
};
