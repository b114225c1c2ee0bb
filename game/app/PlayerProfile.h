#pragma once

#include "game/field/GameEnums.h"
#include "game/process/GameModeType.h"

#include "engine/core/SaveContainers.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <bitset>
#include <string>

// One player's progress: a name, a record per game mode, the trophies won
// and the help messages already shown. Kept by ProfileManager in
// "profiles.dat"; the play screen and the map change the current one
// directly.
class PlayerProfile {
public:
    // The progress in one game mode.
    struct GameModeData {
        boost::array<int, MAX_GAME_BONUSES> bonuses_count;      // by EGameBonusType
        boost::array<float, MAX_GAME_BONUSES> bonuses_progress; // towards the next of each
        int location;                                           // of the game in progress
        int stage;
        int reached_location; // the furthest point reached
        int reached_stage;
        bool hint_used;
        int score; // of the game in progress
        bool game_completed;
        int reached_diary_note_index; // notes unlocked
        int unseen_diary_note_index;  // the first note not yet read

        static constexpr int kLastLocation = 8;
        static constexpr int kLastStage = 4; // a location's city

        GameModeData();
        // Every count, progress, index and flag back to 0 or false.
        void Clear();
        // The next stage, the reached pair raised with it; false at the last
        // city, where nothing changes.
        bool AdvanceStage();

        template <class Archive>
        void serialize(Archive& ar, const unsigned int)
        {
            ar& boost::serialization::make_nvp("bonuses_count", bonuses_count);
            ar& boost::serialization::make_nvp("bonuses_progress", bonuses_progress);
            ar& boost::serialization::make_nvp("location", location);
            ar& boost::serialization::make_nvp("stage", stage);
            ar& boost::serialization::make_nvp("reached_location", reached_location);
            ar& boost::serialization::make_nvp("reached_stage", reached_stage);
            ar& boost::serialization::make_nvp("hint_used", hint_used);
            ar& boost::serialization::make_nvp("score", score);
            ar& boost::serialization::make_nvp("game_completed", game_completed);
            ar& boost::serialization::make_nvp("reached_diary_note_index", reached_diary_note_index);
            ar& boost::serialization::make_nvp("unseen_diary_note_index", unseen_diary_note_index);
        }
    };

    static constexpr int kTrophies = 10;
    // Menus draw names in one font line; longer names fail the file.
    static constexpr size_t kMaxNameUnits = 50;

    // Id 0 and the default name.
    PlayerProfile();
    // The id, the default name from the message books, everything else zero.
    explicit PlayerProfile(int id);

    // Takes the login name of the user when the title font can draw every
    // character of it and it fits the name limit; otherwise keeps the name.
    void SetDefaultName();

    // The record of the profile's current game mode (arcade for a mode out
    // of range, which loading refuses anyway).
    GameModeData& GetCurrentModeData();
    const GameModeData& GetCurrentModeData() const;

    // The name's length as the file stores it, in UTF-16 units.
    static size_t NameUnits(const std::wstring& name);
    // The longest start of name that fits kMaxNameUnits UTF-16 units,
    // never ending inside a surrogate pair.
    static std::wstring TruncateName(const std::wstring& name);

    // Script class "PlayerProfile": "player_name".
    const std::wstring& GetPlayerName() const { return player_name; }
    // Renames at once, without the duplicate test of adding; a name over
    // the limit keeps its first kMaxNameUnits units and logs a warning.
    void SetPlayerName(const std::wstring& name);

    // Developer commands for the profile's own game file, which holds
    // nothing yet: saving leaves it empty, loading (only while the play
    // screen exists) reads nothing. Both log the file's path.
    void SaveGame(const std::string& dataFolder);
    void LoadGame(const std::string& dataFolder);
    // dataFolder + "\" + the safe form of the name + "_<id>.dat".
    std::string GameFileName(const std::string& dataFolder) const;
    // The name in UTF-8 with letters, digits, blanks, "-" and "_" kept and
    // every other character as "_", so that no name reaches outside the
    // folder; "profile" when nothing is left.
    static std::string SafeFileName(const std::wstring& name);

    // Fails the reading of a file with "Corrupted file".
    [[noreturn]] static void ThrowCorrupted();

    int mProfileID;
    std::wstring player_name;
    boost::array<GameModeData, EGMT_MAX_MODES> game_modes; // by EGameModeType
    EGameModeType game_mode;
    std::bitset<kTrophies> trophies;                   // bit i: trophy EHMT_TROPHY_FIRST + i
    std::bitset<kHelpMessageBits> shown_help_messages; // by EHelpMessageType

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("mProfileID", mProfileID);
        ar& boost::serialization::make_nvp("player_name", player_name);
        if (Archive::is_loading::value && NameUnits(player_name) > kMaxNameUnits)
            ThrowCorrupted();
        ar& boost::serialization::make_nvp("game_modes", game_modes);
        // Read as a number and checked before it becomes a mode: a number
        // outside the enumeration must never be stored in one.
        int mode = game_mode;
        ar& boost::serialization::make_nvp("game_mode", mode);
        if (Archive::is_loading::value) {
            if (mode < 0 || mode >= EGMT_MAX_MODES)
                ThrowCorrupted();
            game_mode = static_cast<EGameModeType>(mode);
        }
        ar& boost::serialization::make_nvp("trophies", trophies);
        ar& boost::serialization::make_nvp("shown_help_messages", shown_help_messages);
    }
};
