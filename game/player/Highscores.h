#pragma once

#include "engine/core/SaveContainers.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <string>

// The ten best results of each game mode (arcade 0, classic 1), best first,
// kept in "highscores.dat" in the data folder.
class Highscores {
public:
    struct ScoreEntry {
        std::wstring player_name;
        int score = 0;

        template <class Archive>
        void serialize(Archive& ar, const unsigned int)
        {
            ar& boost::serialization::make_nvp("player_name", player_name);
            ar& boost::serialization::make_nvp("score", score);
        }
    };
    static constexpr int kEntries = 10;
    static constexpr int kModes = 2;
    typedef boost::array<ScoreEntry, kEntries> Table;

    // The defaults, then what "highscores.dat" in dataFolder holds.
    explicit Highscores(const std::string& dataFolder);

    // Enters the score when it beats or equals one of the mode's ten and
    // saves the tables; a score equal to stored ones goes above them.
    void AddScore(const std::wstring& playerName, int score, int gameMode);
    void Save();

    // The mode's table, best first (modes other than 0 and 1 read as 0).
    const Table& GetTable(int gameMode) const;

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        // Two objects of one table class, not an array of tables: the file
        // carries the table's preamble once.
        ar& boost::serialization::make_nvp("arcade", mTables[0]);
        ar& boost::serialization::make_nvp("classic", mTables[1]);
    }

    void Load();
    // A damaged file can leave a table half read, half default.
    void SortTables();

    std::string mFilePath;
    Table mTables[kModes];
};
