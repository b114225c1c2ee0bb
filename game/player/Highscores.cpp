/*
 * Keeps one ten-entry table per game mode. Each table starts with default names and scores, is
 * replaced by what the file holds, and is sorted best first. AddScore keeps that order by
 * inserting in place, and the file is saved after every entry.
 */
#include "game/player/Highscores.h"

#include "engine/core/Log.h"
#include "engine/core/SaveFile.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include <algorithm>

Highscores::Highscores(const std::string& dataFolder) : mFilePath(dataFolder + "\\highscores.dat")
{
    for (Table& table : mTables) {
        for (int i = 0; i < kEntries; ++i) {
            table[i].player_name = L"Quenmoor";
            // Default scores fall from 1000000 by 100000 per place, ending at 100000.
            table[i].score = 1000000 - i * 100000;
        }
    }
    Load();
}

void Highscores::Load()
{
    (void)zov::LoadArchiveFile(mFilePath, "Highscores", [this](zov::SaveIArchive& ar) {
        ar >> boost::serialization::make_nvp("Highscores", *this);
    });
    // The placing of new scores relies on the order.
    SortTables();
}

void Highscores::SortTables()
{
    for (Table& table : mTables)
        std::stable_sort(table.begin(), table.end(),
                         [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

void Highscores::AddScore(const std::wstring& playerName, int score, int gameMode)
{
    if (gameMode < 0 || gameMode >= kModes) {
        zov::LogError("Highscores: no game mode %d, score %d not entered", gameMode, score);
        return;
    }
    Table& table = mTables[gameMode];
    // The first entry whose score the new one reaches.
    const auto place = std::lower_bound(table.begin(), table.end(), score,
                                        [](const ScoreEntry& entry, int s) { return entry.score > s; });
    // The search finds the first entry not above the score: in the default table, 950000 lands at
    // place 1. A score below all ten lands at the end and is dropped.
    if (place == table.end())
        return;
    // Entries from place onward shift down one, dropping the last: for place 1, entries 1..8 move
    // to 2..9 and the old tenth entry is lost.
    std::move_backward(place, table.end() - 1, table.end());
    place->player_name = playerName;
    place->score = score;
    Save();
}

void Highscores::Save()
{
    (void)zov::SaveArchiveFile(mFilePath, "Highscores", [this](zov::SaveOArchive& ar) {
        ar << boost::serialization::make_nvp("Highscores", *this);
    });
}

const Highscores::Table& Highscores::GetTable(int gameMode) const
{
    return mTables[gameMode == 1 ? 1 : 0];
}
