// The finale's burning ring at its largest, with the shipped content on the
// headless device, the play interface at 640 x 480 over 1024 x 768:
//
// BM_FinaleLargestRing: one frame's UpdateFinale (the ring's motion, its
// curve and every burn emitter moved and updated) and RenderFinale's
// queueing (both pictures' fans and every emitter drawn twice), at the
// frame of the run with the most emitters; the queue is drawn untimed.
// The ring is put back where it stood before each frame, so every frame
// works on that largest ring. Goal: at most half a 60 Hz frame, 8.3 ms, of
// main-thread CPU. "emitters" is the count of live burn emitters (five
// layers per point), "points" the count of burn points along the ring.
#include "BenchScreen.h"

#include "game/base/GameConsole.h"
#include "game/effects/EffectsManager.h"
#include "game/process/GameProcess.h"

#include "engine/core/Vec2.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIRepository.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const uint32_t kFrame = 166;
const unsigned kSeed = 45;

size_t LiveEmitters(const GameProcess& process)
{
    size_t n = 0;
    for (int list = 0; list < GameProcess::kBurnEmitterLists; ++list)
        for (const boost::shared_ptr<Effect>& e : process.GetBurnEmitters(list))
            n += e ? 1 : 0;
    return n;
}

std::unique_ptr<GameProcess> StartFinale()
{
    std::unique_ptr<GameProcess> process(new GameProcess);
    if (process->Init() < 0)
        return nullptr;
    zov::Viewport::Instance()->SetSize(640, 480);
    EffectsManager::Instance()->Clear();
    plat::srand(kSeed);
    process->SetProcessState(EGPS_FINALE, 0);
    process->StartFinale();
    return process;
}

void Frame(GameProcess& process)
{
    process.SetProcessState(EGPS_FINALE, process.GetStateTime() + kFrame);
    process.UpdateFinale(kFrame);
    EffectsManager::Instance()->Update(kFrame);
}

void BM_FinaleLargestRing(benchmark::State& state)
{
    if (!bench::OpenScreen()) {
        state.SkipWithError("no device");
        return;
    }
    if (!g_effects)
        RegisterGameConfigVars();
    if (GameProcess::GetRepository().LoadFile("resources\\game_process.interface") < 0) {
        state.SkipWithError("no play interface");
        return;
    }
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();

    // A first run finds the frame with the most emitters, a second one
    // from the same seed stops there.
    std::unique_ptr<GameProcess> process = StartFinale();
    if (!process) {
        state.SkipWithError("the play screen did not start");
        return;
    }
    size_t most = 0;
    uint32_t mostAt = 0;
    while (!process->IsBurnDone()) {
        Frame(*process);
        tools.FlushTrisAndSprites();
        const size_t live = LiveEmitters(*process);
        if (live > most) {
            most = live;
            mostAt = process->GetStateTime();
        }
    }
    process = StartFinale();
    while (process->GetStateTime() < mostAt - kFrame)
        Frame(*process);

    GameProcess::BurnPoint ring[GameProcess::kBurnPoints];
    for (int i = 0; i < GameProcess::kBurnPoints; ++i)
        ring[i] = process->GetBurnPoint(i);
    const uint32_t at = process->GetStateTime();
    for (auto _ : state) {
        process->SetProcessState(EGPS_FINALE, at + kFrame);
        process->UpdateFinale(kFrame);
        process->RenderFinale();
        state.PauseTiming();
        zov::Render::Instance()->BeginFrame();
        zov::Render::Instance()->EndFrame();
        for (int i = 0; i < GameProcess::kBurnPoints; ++i)
            process->SetBurnPoint(i, ring[i]);
        state.ResumeTiming();
    }
    state.counters["emitters"] = static_cast<double>(LiveEmitters(*process));
    state.counters["points"] = static_cast<double>(LiveEmitters(*process) / 5);
    process.reset();
    EffectsManager::Instance()->Clear();
    GameProcess::GetRepository().Clear();
}
BENCHMARK(BM_FinaleLargestRing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
