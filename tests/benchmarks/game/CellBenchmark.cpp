// The three drawing passes of a field of 63 idle eggs (9 by 7, all kinds)
// against 63 plain sprites of the same pictures pushed straight into
// zov::DrawTools, each frame flushed, on the recording device (so that the
// times are the queuing and batching, not the rasteriser's). The two loops
// run in turn, their order turning every round; the counters give the
// fastest round of each per frame (the least disturbed by other work on
// the machine) and the ratio cells / sprites of those.
#include "game/app/Application.h"
#include "game/field/GameFieldCell.h"
#include "game/field/GameNames.h"

#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Nine columns by seven rows gives the 63 cells; each cell is a square of kEgg pixels, the same
// size the plain sprites are drawn at.
const int kColumns = 9, kRows = 7;
const float kEgg = 64.0f;

// Builds the bytes of the egg picture: an 18-byte header, then 64 x 64 pixels of four bytes each,
// every byte 0x7F.
std::string Tga()
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = 64;
    out[14] = 64;
    out[16] = 32;
    out[17] = 8 | 0x20;
    out.append(64 * 64 * 4, '\x7F');
    return out;
}

// Builds its whole scene once in the constructor; ready stays false after any failed step, and the
// benchmark then skips.
struct Field {
    bool ready = false;
    zov::Render* render = nullptr;
    std::vector<boost::shared_ptr<GameFieldCell>> cells;

    Field()
    {
        // mkdtemp fills in the X's, and chdir makes that fresh folder the working directory, so
        // every relative path written below is the one the file system later opens.
        char folder[] = "/tmp/zov_cell_bench_XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0)
            return;
        std::filesystem::create_directories("textures/game_field");
        std::ofstream("egg.tga", std::ios::binary) << Tga();
        std::ofstream("sprite.fx") << "texture DiffuseTex;\ntechnique Main { pass P0 { Texture[0] = DiffuseTex; } }\n";
        // Each kind gets a shader for each of four states, all naming the same effect and picture.
        for (int kind = 0; kind < MAX_EGGS; ++kind)
            for (const char* state : {"default", "blink", "highlight", "destroy"})
                std::ofstream("textures/game_field/" + CellKindNames[kind] + "_" + state + ".shader")
                    << "shader { effect sprite.fx map DiffuseTex egg.tga }";
        plat::SetWindowBackend(plat::WindowBackend::Null);
        zov::Cmd::Instance();
        zov::r_maxsprites->SetValue("8192");
        // Calls the base zov::Application::Init by qualified name rather than any override in
        // ::Application.
        if (zov::Failed(::Application::Instance()->zov::Application::Init(nullptr, "", "CellBenchmark", "cells")))
            return;
        render = zov::Render::Instance();
        // Only a negative result from SetVideoMode counts as failure here, while Init is checked
        // with Failed.
        if (zov::Failed(render->Init()) ||
            render->SetVideoMode(false, 800, 600, nullptr, nullptr) < 0)
            return;
        for (int i = 0; i < kColumns * kRows; ++i) {
            const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(static_cast<EEggType>(i % MAX_EGGS));
            // Cell i sits at column i % 9 and row i / 9 in 64-pixel steps from (100, 80); for
            // example i = 10 lands at (164, 144).
            cell->SetGeometry(100.0f + kEgg * static_cast<float>(i % kColumns),
                              80.0f + kEgg * static_cast<float>(i / kColumns), kEgg, kEgg, 0.0f, 0.0f, 1.0f, 1.0f);
            // A cell without its default picture aborts setup, so SpriteFrame never pushes a null
            // picture.
            if (!cell->GetPicture(GameFieldCell::EP_DEFAULT))
                return;
            cells.push_back(cell);
        }
        ready = true;
    }

    // The three passes run in this order over all cells, and the flush keeps the batching work
    // inside the timed frame.
    void CellFrame()
    {
        for (const auto& cell : cells)
            cell->RenderBoomEffect();
        for (const auto& cell : cells)
            cell->Render();
        for (const auto& cell : cells)
            cell->RenderOverlay();
        render->GetDrawTools().FlushTrisAndSprites();
    }

    // Each sprite uses the cell's position, the full texture rectangle, white colour and empty
    // shader constants.
    void SpriteFrame()
    {
        zov::DrawTools& tools = render->GetDrawTools();
        const boost::shared_ptr<zov::ShaderConsts> none;
        for (const auto& cell : cells)
            tools.PushDraw2DSprite(cell->GetX(), cell->GetY(), kEgg, kEgg, 0, zov::ARGB(0xFFFFFFFF),
                                   cell->GetPicture(GameFieldCell::EP_DEFAULT), none, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                                   1.0f, false);
        tools.FlushTrisAndSprites();
    }
};

void BM_IdleCellPassesBesidePlainSprites(benchmark::State& state)
{
    // Static, so the files, device and cells are built once per process and reused by every run.
    static Field field;
    if (!field.ready) {
        state.SkipWithError("no recording device or test pictures");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const int frames = 100;
    // Both minimums start far above any real round, so the first round always replaces them.
    double cellSeconds = 1e9, spriteSeconds = 1e9;
    int64_t rounds = 0;
    for (auto _ : state) {
        // The order turns every round, so that both see the same machine.
        const bool cellsFirst = rounds % 2 == 0;
        const Clock::time_point a = Clock::now();
        for (int f = 0; f < frames; ++f)
            cellsFirst ? field.CellFrame() : field.SpriteFrame();
        const Clock::time_point b = Clock::now();
        for (int f = 0; f < frames; ++f)
            cellsFirst ? field.SpriteFrame() : field.CellFrame();
        const Clock::time_point c = Clock::now();
        const double first = std::chrono::duration<double>(b - a).count();
        const double second = std::chrono::duration<double>(c - b).count();
        // The first and second times are mapped back to cells or sprites by the same flag that
        // chose the order.
        cellSeconds = std::min(cellSeconds, cellsFirst ? first : second);
        spriteSeconds = std::min(spriteSeconds, cellsFirst ? second : first);
        ++rounds;
    }
    // Turns the seconds of 100 frames into microseconds per frame; for example 0.05 s gives 500
    // us.
    const double perFrame = 1e6 / static_cast<double>(frames);
    state.counters["cells_us"] = cellSeconds * perFrame;
    state.counters["sprites_us"] = spriteSeconds * perFrame;
    // Above 1 means the cell passes cost more per frame than the plain sprites.
    state.counters["ratio"] = cellSeconds / spriteSeconds;
}
BENCHMARK(BM_IdleCellPassesBesidePlainSprites)->Unit(benchmark::kMillisecond);

} // namespace
