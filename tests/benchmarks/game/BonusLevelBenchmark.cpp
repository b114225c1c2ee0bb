// The bonus board's move test on the main thread, headless (no window,
// device or content):
//
// BM_BonusHasMovesWithoutAMove/12 and /24: HasMoves on a full 12 x 7 and a
// full 24 x 14 board where no two neighbours share a kind and no egg carries
// a bonus, so every egg is searched. Goal: the 24 x 14 board takes at most
// 5 times the 12 x 7 one (it has 4 times the eggs, and the search is linear
// in them).
#include "game/field/GameFieldCell.h"
#include "game/process/BonusLevel.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BonusHasMovesWithoutAMove(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0));
    const int rows = columns * 7 / 12;
    LocationConfig config;
    config.bonus_level.columns = columns;
    config.bonus_level.rows = rows;
    for (int k = 0; k < MAX_EGGS; ++k)
        config.bonus_level.egg_probability[k] = k == 0 ? 1.0f : 0.0f;
    for (float& odds : config.bonus_level.bonus_config.bonus_probability)
        odds = 0.0f;
    GameProcess::BonusLevel board;
    board.Start(config);
    // Kind (column + 3 row) mod 9: no two neighbours alike.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            board.SetCell(c, r, GameFieldCell::Create(static_cast<EEggType>((c + 3 * r) % 9)));
    bool moves = true;
    for (auto _ : state) {
        moves = board.HasMoves();
        benchmark::DoNotOptimize(moves);
    }
    if (moves)
        state.SkipWithError("the board has a move");
    state.counters["eggs"] = columns * rows;
}
BENCHMARK(BM_BonusHasMovesWithoutAMove)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond);

} // namespace
