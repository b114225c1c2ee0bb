// The picture game's cut, headless (no window, device or content; the screen
// is the viewport's 800 x 600):
//
// BM_PictureCutSixtyFour: Setup(64), the largest cut, from the first drawn
// sites to the accepted cut, the drawn and thrown away ones included; each
// run starts from its own seed so that the number of attempts varies as in
// play. Goal: a median of at most 4.2 ms, a quarter of a 60 Hz frame, since
// the cut is made in the frame that ends a location's last stage. "attempts"
// is the mean number of cuts drawn per Setup.
#include "game/process/AssembleImageGame.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PictureCutSixtyFour(benchmark::State& state)
{
    AssembleImageGame game;
    unsigned seed = 1;
    int64_t attempts = 0, runs = 0;
    for (auto _ : state) {
        plat::srand(seed++);
        game.Setup(64);
        attempts += game.GetSetupAttempts();
        ++runs;
        benchmark::DoNotOptimize(game.GetPieceCount());
    }
    state.counters["attempts"] = static_cast<double>(attempts) / static_cast<double>(runs);
}
BENCHMARK(BM_PictureCutSixtyFour)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
