// The effects at the busiest moment of play, with the shipped content on the
// headless OpenGL device: 63 held glows, 40 bursts, 30 egg splits, 10
// trails, 5 labels and 30 delayed jobs.
//   BM_EffectsBusiestFrame: the manager's Update and both drawing passes,
//     up to the draw queue (the frame around them is not timed). Goal: at
//     most a tenth of a 60 fps frame, 1.67 ms, on one core.
//   BM_GLFrameWithEffects / BM_GLFrameWithoutEffects: the whole frame,
//     drawn and presented, with the same scene and with none; their ratio
//     is what the effects cost a frame.
#include "BenchScreen.h"

#include "game/app/Application.h"
#include "game/effects/EffectsManager.h"

#include "engine/core/Caches.h"
#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/core/Var.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>
#include <boost/function.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using bench::OpenScreen;

// A sixtieth of a second in ticks.
const uint32_t kFrame = 166;

float Uniform()
{
    return static_cast<float>(plat::rand()) / 32767.0f;
}

void Launch(EffectsManager& manager, const std::string& name, const EffectParams& params)
{
    const boost::shared_ptr<Effect> effect = manager.Create(name);
    if (!effect)
        return;
    effect->Init(params);
    effect->SetParams(params);
    manager.Add(effect);
}

// The busiest moment: everything started within the last third of a second.
void BuildScene(EffectsManager& manager)
{
    manager.Clear();
    plat::srand(7);
    for (int i = 0; i < 63; ++i) // held glows of the cells, 9 by 7
        Launch(manager, "fx_particle_system",
               {{"ps_file", std::string("resources\\effects\\fx_link_first.ps")},
                {"emitter_position", zov::Vec3(200.0f + 80.0f * (i % 9), 150.0f + 80.0f * (i / 9), 0.0f)}});
    for (int i = 0; i < 40; ++i)
        Launch(manager, "fx_particle_system",
               {{"ps_file", std::string(i % 2 ? "resources\\effects\\fx_spark_burst.ps"
                                              : "resources\\effects\\fx_row_destroy_expl.ps")},
                {"emitter_position", zov::Vec3(200.0f + 700.0f * Uniform(), 150.0f + 500.0f * Uniform(), 0.0f)}});
    for (int i = 0; i < 30; ++i)
        Launch(manager, "fx_egg_split",
               {{"split_position", zov::Vec2(200.0f + 700.0f * Uniform(), 150.0f + 500.0f * Uniform())},
                {"finish_position", zov::Vec2(60.0f, 560.0f)}});
    for (int i = 0; i < 10; ++i)
        Launch(manager, "fx_particle_trail",
               {{"ps_file", std::string("resources\\effects\\fx_trail.ps")},
                {"start_position", zov::Vec2(100.0f + 60.0f * i, 500.0f)},
                {"start_direction", zov::Vec2(0.0f, -400.0f)},
                {"finish_position", zov::Vec2(700.0f, 60.0f)},
                {"lifetime", 12000u}});
    for (int i = 0; i < 3; ++i)
        Launch(manager, "fx_score_label",
               {{"text", std::wstring(L"+1250")}, {"position", zov::Vec2(300.0f + 120.0f * i, 300.0f)},
                {"size", 0.7f}});
    for (int i = 0; i < 2; ++i)
        Launch(manager, "fx_bonus_label",
               {{"text", std::wstring(L"Combo x4!")}, {"position", zov::Vec2(400.0f, 200.0f + 150.0f * i)},
                {"total_time", 40000u}});
    for (int i = 0; i < 30; ++i)
        Launch(manager, "fx_delayed_job",
               {{"total_time", 100000u + 1000u * i}, {"callback", boost::function0<void>([] {})}});
    for (int i = 0; i < 20; ++i) // a third of a second in
        manager.Update(kFrame);
}

// Frames of one scene before it is built anew, so that every measured
// frame lies within the busiest second.
const int kFramesPerScene = 30;

void BM_EffectsBusiestFrame(benchmark::State& state)
{
    if (!OpenScreen()) {
        state.SkipWithError("no OpenGL device or no game folder");
        return;
    }
    EffectsManager manager;
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    int frame = 0;
    double sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frame++ % kFramesPerScene == 0)
            BuildScene(manager);
        state.ResumeTiming();

        manager.Update(kFrame);
        manager.Render(false);
        manager.Render(true);

        // The queue is dropped, not drawn: the drawing's own threads would
        // otherwise still be at work while the next frame is timed.
        state.PauseTiming();
        sprites += tools.GetSpriteVertexCount() / 4;
        tools.Release();
        tools.Init();
        state.ResumeTiming();
    }
    state.counters["effects"] = manager.GetCount();
    state.counters["sprites"] = sprites / static_cast<double>(state.iterations());
    manager.Clear();
}
BENCHMARK(BM_EffectsBusiestFrame)->Unit(benchmark::kMicrosecond);

void GLFrame(benchmark::State& state, bool effects)
{
    if (!OpenScreen()) {
        state.SkipWithError("no OpenGL device or no game folder");
        return;
    }
    EffectsManager manager;
    zov::Render* render = zov::Render::Instance();
    int frame = 0;
    for (auto _ : state) {
        if (effects && frame % kFramesPerScene == 0) {
            state.PauseTiming();
            BuildScene(manager);
            state.ResumeTiming();
        }
        ++frame;
        manager.Update(kFrame);
        render->BeginFrame();
        manager.Render(false);
        manager.Render(true);
        render->EndFrame();
    }
    manager.Clear();
}

void BM_GLFrameWithEffects(benchmark::State& state)
{
    GLFrame(state, true);
}
BENCHMARK(BM_GLFrameWithEffects)->Unit(benchmark::kMicrosecond);

void BM_GLFrameWithoutEffects(benchmark::State& state)
{
    GLFrame(state, false);
}
BENCHMARK(BM_GLFrameWithoutEffects)->Unit(benchmark::kMicrosecond);

} // namespace
