// Helpers of the play screen's tests: effects that write down what is done
// to them, the current profile put back afterwards, and the message texts
// the play screen formats.
#pragma once

#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "game/app/PlayerProfile.h"
#include "game/app/ProfileManager.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"

#include "engine/core/BooksManager.h"
#include "engine/core/MessagesBook.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Keeps every parameter map it is given; Update answers mFinished.
struct ScreenRecordedEffect : Effect {
    explicit ScreenRecordedEffect(const std::string& name) : mName(name) {}
    void Init(const EffectParams& params) override { mInits.push_back(params); }
    void SetParams(const EffectParams& params) override { mSets.push_back(params); }
    void Stop() override { ++mStops; }
    void Render() override
    {
        ++mRenders;
        RenderOrder().push_back(this);
    }
    // Every render of every recorded effect, in order; tests clear it.
    static std::vector<const ScreenRecordedEffect*>& RenderOrder()
    {
        static std::vector<const ScreenRecordedEffect*> order;
        return order;
    }
    bool Update(uint32_t dt) override
    {
        ++mUpdates;
        mUpdated += dt;
        return mFinished;
    }

    // The value last given under key (SetParams first, then Init).
    template <class T>
    bool Last(const std::string& key, T& out) const
    {
        for (auto it = mSets.rbegin(); it != mSets.rend(); ++it)
            if (ReadEffectParam(*it, key, out))
                return true;
        for (auto it = mInits.rbegin(); it != mInits.rend(); ++it)
            if (ReadEffectParam(*it, key, out))
                return true;
        return false;
    }
    template <class T>
    T Get(const std::string& key) const
    {
        T value{};
        EXPECT_TRUE(Last(key, value)) << mName << " has no " << key;
        return value;
    }

    std::string mName;
    std::vector<EffectParams> mInits;
    std::vector<EffectParams> mSets;
    int mStops = 0;
    int mRenders = 0;
    int mUpdates = 0;
    uint32_t mUpdated = 0;
    bool mFinished = false;
};

// Puts recording makers behind the names while it lives; every effect made
// is kept in order. The manager is emptied when it goes.
class ScreenEffectRecorder {
public:
    explicit ScreenEffectRecorder(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const std::string key = name;
            mPrevious.emplace_back(key, EffectsManager::Instance()->ReplaceCreator(key, [this, key]() {
                const boost::shared_ptr<ScreenRecordedEffect> effect = boost::make_shared<ScreenRecordedEffect>(key);
                made.push_back(effect);
                return boost::shared_ptr<Effect>(effect);
            }));
        }
    }
    ~ScreenEffectRecorder()
    {
        EffectsManager::Instance()->Clear();
        for (const auto& previous : mPrevious)
            (void)EffectsManager::Instance()->ReplaceCreator(previous.first, previous.second);
    }
    ScreenEffectRecorder(const ScreenEffectRecorder&) = delete;
    ScreenEffectRecorder& operator=(const ScreenEffectRecorder&) = delete;

    std::vector<boost::shared_ptr<ScreenRecordedEffect>> Named(const std::string& name) const
    {
        std::vector<boost::shared_ptr<ScreenRecordedEffect>> out;
        for (const auto& effect : made)
            if (effect->mName == name)
                out.push_back(effect);
        return out;
    }
    // Those made with this particle file.
    std::vector<boost::shared_ptr<ScreenRecordedEffect>> WithFile(const std::string& file) const
    {
        std::vector<boost::shared_ptr<ScreenRecordedEffect>> out;
        for (const auto& effect : made) {
            std::string given;
            if (effect->Last("ps_file", given) && given == file)
                out.push_back(effect);
        }
        return out;
    }

    std::vector<boost::shared_ptr<ScreenRecordedEffect>> made;

private:
    std::vector<std::pair<std::string, EffectsManager::Creator>> mPrevious;
};

// The folder of this process's saved profiles: the manager is loaded once,
// from a folder of its own, and saves there from then on.
inline std::string SavingProfilesFolder()
{
    static const std::string folder = [] {
        const std::string path = TempPath("saved_profiles");
        std::filesystem::create_directories(path);
        ProfileManager::Instance()->SetDataFolder(path);
        ProfileManager::Instance()->LoadProfiles();
        return path;
    }();
    return folder;
}

// The current profile's record of a mode as the profiles file in folder holds it.
inline PlayerProfile::GameModeData SavedMode(const std::string& folder, EGameModeType mode = EGMT_ARCADE)
{
    ProfileManager reread;
    reread.SetDataFolder(folder);
    reread.LoadProfiles();
    return reread.GetCurrentProfile().game_modes[mode];
}

// The current profile, fresh and in the given mode while the guard lives.
class ProfileGuard {
public:
    explicit ProfileGuard(EGameModeType mode) : mSaved(Profile())
    {
        Profile() = PlayerProfile();
        Profile().game_mode = mode;
    }
    ~ProfileGuard() { Profile() = mSaved; }
    ProfileGuard(const ProfileGuard&) = delete;
    ProfileGuard& operator=(const ProfileGuard&) = delete;

    static PlayerProfile& Profile() { return ProfileManager::Instance()->GetCurrentProfile(); }
    static PlayerProfile::GameModeData& Mode() { return Profile().GetCurrentModeData(); }

private:
    PlayerProfile mSaved;
};

// The texts the play screen formats, added once per process (books are
// only ever appended).
inline void AddPlayTexts()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    std::string text = "messages_book {\n"
                       " entry GP_combo { text \"Combo x%d\" }\n"
                       " entry GP_happy_text0 { text \"Fine\" }\n"
                       " entry GP_happy_text1 { text \"Great\" }\n"
                       " entry GP_happy_text2 { text \"Superb\" }\n"
                       " entry SYS_level { text \"Level %d-%d\" }\n";
    for (int i = 1; i <= 9; ++i)
        text += " entry SYS_loc" + std::to_string(i) + "_name { text \"Place " + std::to_string(i) + "\" }\n";
    text += "}\n";
    zov::MessagesBook book;
    EXPECT_GE(book.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0);
    zov::BooksManager::Instance()->AddBook(book);
}

// The books' text of key with each "%d" replaced by the numbers in order:
// another test may have added the shipped book first.
inline std::wstring BookText(const std::string& key, std::initializer_list<int> numbers)
{
    std::wstring text = zov::BooksManager::Instance()->GetEntry(key).mText;
    for (int n : numbers) {
        const size_t at = text.find(L"%d");
        if (at != std::wstring::npos)
            text.replace(at, 2, std::to_wstring(n));
    }
    return text;
}

} // namespace test
