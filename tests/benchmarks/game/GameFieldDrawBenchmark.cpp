// The field's four drawing calls (background, cells, hint, shuffle) for a
// 9 x 7 field in the middle of a shuffle, with two links and three runes,
// queued to the recording device with the shipped content: the time is the
// CPU's queuing and batching, the flush after each frame is left off the
// clock. Goal: under 1/16 of a 60 Hz frame (1042 us) per frame; "frame_us"
// gives the mean of the fastest round of 100 frames, the least disturbed by
// other work on the machine.
#include "game/app/Application.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"

#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

typedef GameField Field;

struct ShufflingField {
    // Empty once the scene is ready.
    std::string error = "not made";
    zov::Render* render = nullptr;
    std::unique_ptr<Field> field;

    ShufflingField()
    {
        plat::SetWindowBackend(plat::WindowBackend::Null);
        zov::Cmd::Instance();
        render = zov::Render::Instance();
        // Another benchmark of this program may have made the device.
        if (!render->GetDevice()) {
            zov::r_maxsprites->SetValue("8192");
            if (zov::Failed(::Application::Instance()->zov::Application::Init(nullptr, "", "FieldDrawBenchmark",
                                                                               "field")) ||
                zov::Failed(render->Init()) || render->SetVideoMode(false, 800, 600, nullptr, nullptr) < 0) {
                error = "no recording device";
                return;
            }
        }
        zov::FileSystem* fs = zov::FileSystem::Instance();
        std::string folder = std::string(ZOV_GAME_DIR) + "\\";
        std::replace(folder.begin(), folder.end(), '/', '\\');
        fs->AddSearchPath(folder, zov::FileSystem::kLowPriority);
        fs->AddSearchPath(folder + "fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        if (pack->LoadFile(ZOV_GAME_DIR "/resources.pack") != zov::ZOV_OK) {
            error = "no built resources.pack";
            return;
        }
        fs->AddPack(pack);

        plat::srand(3);
        field.reset(new Field);
        LocationConfig location;
        location.background_shader = "textures\\locations\\location1_background.shader";
        field->SetLocation(location);
        LocationConfig::StageConfig stage;
        stage.rows = 7;
        stage.columns = 9;
        for (int k = 0; k < MAX_EGGS; ++k)
            stage.egg_probability[k] = 1.0f / MAX_EGGS;
        stage.bad_bonus_turn = 0;
        field->StartStage(stage);
        field->SetRect(-270.0f, 210.0f, 270.0f, -210.0f);
        for (int i = 0; i < 3; ++i) {
            const Field::CellPtr& cell = field->GetCell(2 * i + 1, 2 * i);
            cell->mGameBonus = static_cast<EGameBonusType>(i);
            cell->CreateRuneEffect();
        }
        // The shuffle clears links: these are made after it starts, as a
        // bonus event landing mid-shuffle would.
        (void)field->Shuffle(3);
        for (CellIndex first : {10, 40}) {
            (void)field->GetCell(first % 9, first / 9)->SetBonus(EBT_LINK);
            (void)field->AddLink(first, first + 1);
        }
        for (int frame = 0; frame < 50; ++frame)
            field->Update(100);
        if (field->GetState() != EFS_SHUFFLE)
            error = "the shuffle is over";
        else if (field->GetLinks().size() != 2)
            error = "the links were not made";
        else if (!field->GetCell(1, 0)->GetPicture(GameFieldCell::EP_DEFAULT))
            error = "no egg pictures";
        else
            error.clear();
    }

    void Queue()
    {
        field->RenderBackground();
        field->RenderCells();
        field->RenderHint();
        field->RenderShuffle();
    }
    // Outside the clock: the recording device's own bookkeeping is no part of the field's cost.
    void Flush() { render->GetDrawTools().FlushTrisAndSprites(); }
};

void BM_FieldDrawingMidShuffle(benchmark::State& state)
{
    static ShufflingField scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    const int frames = 100;
    double best = 1e9;
    for (auto _ : state) {
        double seconds = 0.0;
        for (int f = 0; f < frames; ++f) {
            const Clock::time_point start = Clock::now();
            scene.Queue();
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            scene.Flush();
        }
        best = std::min(best, seconds);
    }
    state.counters["frame_us"] = best * 1e6 / frames;
    state.counters["goal_us"] = 1e6 / 60.0 / 16.0;
}
BENCHMARK(BM_FieldDrawingMidShuffle)->Unit(benchmark::kMillisecond);

} // namespace
