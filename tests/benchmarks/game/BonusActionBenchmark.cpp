// The field and the effects in the busiest turn egg bonuses make, on the
// headless OpenGL device at 1024 x 768 over an 800 x 600 interface with the
// shipped content, so that pictures and particle files come from the caches
// as in play (the first iteration fills them):
//
// BM_FieldBombBoardWorstFrame: a 9 x 7 board whose every egg carries a bomb,
// all marked at once, so that all 63 fire in one resolve pass (819 delayed
// marks), then frames of 167 ticks (60 Hz) until the turn ends. Each frame
// runs the field's update and the effects manager's, as the play screen
// does. The time of an iteration is its worst frame's CPU time on the
// calling thread (goal: under 1.04 ms, a sixteenth of a 60 Hz frame).
// The argument 1 runs it with effects, 0 with effects switched off
// ("g_effects" 0: only the firing eggs go), which leaves the field's share;
// "worst_us" is the worst frame of all iterations (the first fills the
// caches), "firing_us" the mean of the frames in which the 63 actions fire,
// "mean_us" the mean frame's, "frames" counts them and "last_worst_frame"
// is the number of the last iteration's worst frame.
#include "BenchScreen.h"

#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"

#include "engine/core/Cmd.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <ctime>

namespace {

typedef GameProcess::GameField Field;

const uint32_t kFrameTicks = 167;

double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

LocationConfig::StageConfig Stage()
{
    LocationConfig::StageConfig stage;
    stage.rows = 7;
    stage.columns = 9;
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k < 5 ? 0.2f : 0.0f;
    stage.bad_bonus_turn = 0;
    return stage;
}

// Kinds that take a bomb, (column + 2 row) mod 4: no three in a line.
void LoadBombs(Field& field)
{
    const EEggType kinds[4] = {EET_PHUKTU, EET_GOTION, EET_CAVOR, EET_KIDEUR};
    field.SetStageConfig(Stage());
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) {
            const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(kinds[(c + 2 * r) % 4]);
            (void)cell->SetBonus(EBT_BOMB);
            field.SetCell(c, r, cell);
        }
    field.SetRect(-270.0f, 210.0f, 270.0f, -210.0f);
    field.LayoutCells();
}

void BM_FieldBombBoardWorstFrame(benchmark::State& state)
{
    if (!bench::OpenScreen()) {
        state.SkipWithError("no OpenGL device or no game folder");
        return;
    }
    // New eggs load their samples as in play: once, then from the cache.
    static const bool audio = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return zov::Succeeded(zov::Audio::Instance()->Init());
    }();
    if (!audio) {
        state.SkipWithError("no audio device");
        return;
    }
    const unsigned saved = plat::GetRandSeed();
    // The manager registers "g_effects" when no one has: made first, so that
    // the switch exists even when this benchmark runs alone.
    EffectsManager* effects = EffectsManager::Instance();
    zov::Var* switched = zov::Cmd::Instance()->FindVar("g_effects");
    const std::string was = switched ? switched->GetValue() : "1";
    if (switched)
        switched->SetValue(state.range(0) ? "1" : "0");
    Field field;
    int frames = 0;
    double total = 0.0, worstOfAll = 0.0, firing = 0.0;
    int worstFrame = 0;
    for (auto _ : state) {
        plat::srand(1);
        effects->Clear();
        LoadBombs(field);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 9; ++c)
                field.MarkForDestroy(c, r);
        double worst = 0.0;
        int frame = 0;
        do {
            const double start = ThreadCpuSeconds();
            field.Update(kFrameTicks);
            effects->Update(kFrameTicks);
            const double spent = ThreadCpuSeconds() - start;
            if (spent > worst) {
                worst = spent;
                worstFrame = frame;
            }
            total += spent;
            firing += frame == 0 ? spent : 0.0;
            ++frame;
        } while (field.GetState() != EFS_IDLE && frame < 100000);
        frames += frame;
        worstOfAll = std::max(worstOfAll, worst);
        state.SetIterationTime(worst);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["mean_us"] = frames > 0 ? total / frames * 1e6 : 0.0;
    state.counters["worst_us"] = worstOfAll * 1e6;
    state.counters["firing_us"] = benchmark::Counter(firing * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["last_worst_frame"] = worstFrame;
    effects->Clear();
    if (switched)
        switched->SetValue(was);
    plat::srand(saved);
}
BENCHMARK(BM_FieldBombBoardWorstFrame)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
