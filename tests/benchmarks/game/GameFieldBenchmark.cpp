// The field's own CPU cost on the main thread, headless (no window, device
// or content; the screen is the viewport's 800 x 600):
//
// BM_FieldFindMoveWithoutAMove: the whole move search on a 9 x 7 board where
// no shift of any line lines up three eggs, so every row and column is tried
// at every shift (goal: under 1 ms, a sixteenth of a 60 Hz frame).
// BM_FieldTurnWithCascades: one turn of a 9 x 7 stage, from the release of
// the hint move (which forms a group) to the end of the turn, every frame
// 167 ticks (60 Hz): the resolve, its wait, the falls, the cascades and the new eggs. The
// time is that of all the turn's frames; "frames" and "cascades" count them.
// New eggs look for their pictures in the caches and find none here, as
// every frame of a game without content would.
#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

namespace {

typedef GameField Field;

// A frame at 60 Hz, in ticks of 0.1 ms.
const uint32_t kFrameTicks = 167;

LocationConfig::StageConfig Stage(int kinds)
{
    LocationConfig::StageConfig stage;
    stage.rows = 7;
    stage.columns = 9;
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k < kinds ? 1.0f / kinds : 0.0f;
    stage.bad_bonus_turn = 0;
    return stage;
}

void BM_FieldFindMoveWithoutAMove(benchmark::State& state)
{
    Field field;
    field.SetStageConfig(Stage(9));
    // Kind (column + 3 row) mod 9: no line holds a pair and no shift makes three.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c)
            field.SetCell(c, r, GameFieldCell::Create(static_cast<EEggType>((c + 3 * r) % 9)));
    field.SetRect(-225.0f, 175.0f, 225.0f, -175.0f);
    bool found = true;
    for (auto _ : state) {
        found = field.FindMove();
        benchmark::DoNotOptimize(found);
    }
    if (found)
        state.SkipWithError("the board has a move");
}
BENCHMARK(BM_FieldFindMoveWithoutAMove)->Unit(benchmark::kMicrosecond);

// Starts the seed's stage and drags its hint move with the mouse, up to the
// release; false when the stage has no move.
bool StartTurn(Field& field, unsigned seed)
{
    plat::srand(seed);
    field.StartStage(Stage(5));
    if (!field.FindMove())
        return false;
    // Cells are 50 pixels from (175, 125).
    const bool row = field.GetHintAxis() == EDA_ROW;
    const float x = 175.0f + 50.0f * ((row ? 4 : field.GetHintLine()) + 0.5f);
    const float y = 125.0f + 50.0f * ((row ? field.GetHintLine() : 3) + 0.5f);
    const float d = 50.0f * field.GetHintOffset();
    field.OnMouse(x, y, 0x201, 1);
    field.Update(kFrameTicks);
    field.OnMouse(row ? x + d : x, row ? y : y + d, 0x200, 1);
    field.Update(kFrameTicks);
    field.OnMouse(row ? x + d : x, row ? y : y + d, 0x202, 0);
    return field.GetDestroyMask().any();
}

int PlayOut(Field& field)
{
    int frames = 0;
    do {
        field.Update(kFrameTicks);
        ++frames;
    } while (field.GetState() != EFS_IDLE && frames < 100000);
    return frames;
}

void BM_FieldTurnWithCascades(benchmark::State& state)
{
    const unsigned saved = plat::GetRandSeed();
    Field field;
    field.SetRect(-225.0f, 175.0f, 225.0f, -175.0f);
    int cascades = 0;
    boost::signals2::scoped_connection connection(field.mCascadeSignal.connect([&cascades] { ++cascades; }));
    // The first seed whose hint move cascades.
    unsigned seed = 0;
    for (unsigned s = 1; s < 1000 && seed == 0; ++s) {
        cascades = 0;
        if (StartTurn(field, s)) {
            PlayOut(field);
            if (cascades > 0)
                seed = s;
        }
    }
    if (seed == 0) {
        state.SkipWithError("no seed cascades");
        return;
    }
    int frames = 0;
    cascades = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartTurn(field, seed);
        EffectsManager::Instance()->Clear();
        state.ResumeTiming();
        frames += PlayOut(field);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["cascades"] = benchmark::Counter(cascades, benchmark::Counter::kAvgIterations);
    state.counters["seed"] = seed;
    EffectsManager::Instance()->Clear();
    plat::srand(saved);
}
BENCHMARK(BM_FieldTurnWithCascades)->Unit(benchmark::kMicrosecond);

} // namespace
