/*
 * Keeps up to kMaxProfiles profiles in a fixed array, with a count, the current index and the next
 * id to hand out. It reads and writes them as one archive at mFilePath. LoadProfiles fills them
 * through Read and falls back to one fresh profile when the file can't be opened or fails to read.
 * Only after that does it set mLoaded, which SaveProfiles needs before it writes anything. Of the
 * editing calls, only TryAddProfile saves by itself.
 */
#include "game/player/ProfileManager.h"

#include "engine/core/Log.h"
#include "engine/core/SaveFile.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include "platform/host/Files.h"

#include <algorithm>

// Until SetDataFolder is called, the path is a bare "profiles.dat", relative to the working
// folder.
ProfileManager::ProfileManager()
    : mProfilesCount(0), mCurrentProfile(0), mNextProfileID(0), mLoaded(false), mFilePath("profiles.dat")
{
}

ProfileManager::~ProfileManager()
{
}

void ProfileManager::SetDataFolder(const std::string& folder)
{
    // The folder "data" gives "data\\profiles.dat".
    mFilePath = folder + "\\profiles.dat";
}

void ProfileManager::LoadProfiles()
{
    // Reset so that CreateFirstProfile below puts the new profile in slot 0; a successful Read
    // sets the count itself.
    mProfilesCount = 0;
    const zov::SaveFileResult result =
        zov::LoadArchiveFile(mFilePath, "Profiles", [this](zov::SaveIArchive& ar) { Read(ar); });
    if (result == zov::SaveFileResult::NotOpened) {
        zov::LogWarning("Can't load Profiles from file %s", mFilePath.c_str());
        CreateFirstProfile();
    } else if (result == zov::SaveFileResult::Failed) {
        // mNextProfileID keeps whatever Read got before it failed.
        mCurrentProfile = 0;
        mProfilesCount = 0;
        // Renamed before anything is saved, since the next SaveProfiles would overwrite the file.
        SetDamagedFileAside();
        CreateFirstProfile();
    }
    // Only now: a save from another thread meanwhile (a close that gave up
    // waiting for loading) would replace the file with a part of it.
    mLoaded = true;
}

void ProfileManager::Read(zov::SaveIArchive& ar)
{
    // Read into locals and committed only after every profile is read, so a throw part way through
    // leaves the count and index as LoadProfiles set them.
    int count = 0, current = 0;
    ar >> boost::serialization::make_nvp("mProfilesCount", count);
    ar >> boost::serialization::make_nvp("mNextProfileID", mNextProfileID);
    ar >> boost::serialization::make_nvp("mCurrentProfile", current);
    // A count of 0 also fails, because current >= 0 == count. An accepted file therefore always
    // has at least one profile and a valid current index.
    if (count < 0 || count > kMaxProfiles || current < 0 || current >= count)
        PlayerProfile::ThrowCorrupted();
    for (int i = 0; i < count; ++i)
        ar >> boost::serialization::make_nvp("profile", mProfiles[i]);
    mProfilesCount = count;
    mCurrentProfile = current;
}

void ProfileManager::SetDamagedFileAside()
{
    // The next save would replace the only copy of what the player had.
    const std::string kept = mFilePath + ".bad";
    if (plat::RenameFile(mFilePath, kept))
        zov::LogWarning("The damaged profiles are kept in %s", kept.c_str());
    else
        zov::LogError("Can't keep the damaged profiles in %s; the next save replaces them", kept.c_str());
}

void ProfileManager::CreateFirstProfile()
{
    // Assumes a free slot; LoadProfiles calls it only with the count at 0.
    PlayerProfile& profile = mProfiles[mProfilesCount];
    profile = PlayerProfile(mNextProfileID++);
    ++mProfilesCount;
    profile.SetDefaultName();
}

void ProfileManager::SaveProfiles()
{
    // Before loading finishes, the list holds only a default slot 0, which would replace the whole
    // file.
    if (!mLoaded)
        return;
    const zov::SaveFileResult result =
        zov::SaveArchiveFile(mFilePath, "Profiles", [this](zov::SaveOArchive& ar) { Write(ar); });
    // Only NotOpened is logged; a Failed save passes silently.
    if (result == zov::SaveFileResult::NotOpened)
        zov::LogError("Can't save Profiles to file %s", mFilePath.c_str());
}

void ProfileManager::Write(zov::SaveOArchive& ar)
{
    // Written in the same order Read expects: count, next id, current, then the profiles. A change
    // to one side needs the same change to the other.
    ar << boost::serialization::make_nvp("mProfilesCount", mProfilesCount);
    ar << boost::serialization::make_nvp("mNextProfileID", mNextProfileID);
    ar << boost::serialization::make_nvp("mCurrentProfile", mCurrentProfile);
    for (int i = 0; i < mProfilesCount; ++i)
        ar << boost::serialization::make_nvp("profile", mProfiles[i]);
}

bool ProfileManager::TryAddProfile(const std::wstring& name)
{
    if (mProfilesCount >= kMaxProfiles)
        return false;
    // An exact, case-sensitive comparison of the wide names.
    for (int i = 0; i < mProfilesCount; ++i)
        if (mProfiles[i].player_name == name)
            return false;
    // A longer name would make the whole file unreadable.
    if (PlayerProfile::NameUnits(name) > PlayerProfile::kMaxNameUnits)
        return false;
    PlayerProfile& profile = mProfiles[mProfilesCount];
    // The id counter only grows, even after deletions, so a new profile never reuses an id.
    profile = PlayerProfile(mNextProfileID++);
    profile.player_name = name;
    ++mProfilesCount;
    SaveProfiles();
    return true;
}

void ProfileManager::SelectProfile(int index)
{
    if (index >= 0 && index < mProfilesCount)
        mCurrentProfile = index;
}

void ProfileManager::DeleteProfile(int index)
{
    if (index < 0 || index >= mProfilesCount || index == mCurrentProfile)
        return;
    // Example: with count 4 and current 3, deleting 1 moves slots 2 and 3 to 1 and 2, makes
    // current 2 and makes the count 3.
    std::move(mProfiles + index + 1, mProfiles + mProfilesCount, mProfiles + index);
    if (mCurrentProfile > index)
        --mCurrentProfile;
    --mProfilesCount;
}

PlayerProfile* ProfileManager::GetProfile(int index)
{
    return index >= 0 && index < mProfilesCount ? &mProfiles[index] : nullptr;
}
