#pragma once

#include <boost/array.hpp>

#include <string>

// The ten best results of each game mode. For now the tables hold their
// defaults only and nothing is read or written.
class Highscores {
public:
    struct ScoreEntry {
        std::wstring player_name;
        int score = 0;
    };
    typedef boost::array<ScoreEntry, 10> ScoreTable;
    static const int kModes = 2;

    Highscores();

    void AddScore(const std::wstring& playerName, int score, int gameMode);
    const ScoreTable& GetTable(int gameMode) const { return mTables[gameMode]; }

private:
    boost::array<ScoreTable, kModes> mTables;
};
