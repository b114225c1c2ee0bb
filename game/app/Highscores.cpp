/*
 * Fills each mode's ten entries with one default name and scores from 1000000 down to 100000 in
 * steps of 100000; AddScore ignores its input.
 */
#include "game/app/Highscores.h"

Highscores::Highscores()
{
    for (ScoreTable& table : mTables)
        for (size_t i = 0; i < table.size(); ++i) {
            table[i].player_name = L"Quenmoor";
            table[i].score = 1000000 - static_cast<int>(i) * 100000;
        }
}

void Highscores::AddScore(const std::wstring&, int, int)
{
}
