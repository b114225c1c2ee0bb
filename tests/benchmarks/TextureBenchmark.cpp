// Building a 256 x 256 texture on the recording device: from its image,
// with an alpha image merged and block compression, and from the texture
// cache, which is what the cache is for.
#include "engine/core/Application.h"
#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Texture.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const unsigned kSide = 256;

// Writes kSide by kSide 32-bit pixels after an 18-byte header; the pixel values mix the index with
// seed, so the two images written below differ.
void WriteTga(const std::string& path, uint32_t seed)
{
    std::string out(18, '\0');
    out[2] = 2;
    // Each side is stored low byte first: 256 gives 0 then 1.
    out[12] = static_cast<char>(kSide & 0xFF);
    out[13] = static_cast<char>(kSide >> 8);
    out[14] = static_cast<char>(kSide & 0xFF);
    out[15] = static_cast<char>(kSide >> 8);
    out[16] = 32;
    out[17] = 0x28;
    for (unsigned i = 0; i < kSide * kSide; ++i) {
        const uint32_t c = (i * 2654435761u) ^ seed;
        // The four bytes are copied in host order.
        out.append(reinterpret_cast<const char*>(&c), 4);
    }
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

// A device, two pictures and a cache folder, made once per process.
struct Setup {
    std::string folder;
    bool ready = false;

    Setup()
    {
        // The console variables are set here, before the application and device are initialised
        // below.
        zov::Cmd::Instance();
        zov::g_log_level->SetValue("0");
        zov::g_logfile->SetValue("/dev/null");
        plat::SetWindowBackend(plat::WindowBackend::Null);
        plat::SetRenderBackend(plat::RenderBackend::Recording);
        // One folder per process id; the destructor removes it with everything written into it.
        folder = "zov_texbench_" + std::to_string(getpid());
        std::filesystem::create_directories(folder + "/cache");
        WriteTga(folder + "/pic.tga", 0);
        WriteTga(folder + "/mask.tga", 0x5A5A5A5A);
        zov::g_texture_cache_folder->SetValue(folder + "\\cache\\");
        zov::FileSystem::Instance()->AddSearchPath(folder + "\\cache\\", zov::FileSystem::kHighPriority);
        // ready needs both initialisations; each benchmark skips without it.
        ready = zov::Succeeded(zov::GetApplication()->Init(nullptr, "", "TextureBenchmark", "bench")) &&
                zov::Succeeded(zov::Render::Instance()->Init());
    }
    ~Setup() { std::filesystem::remove_all(folder); }
};

Setup& TheSetup()
{
    // Built on first use, so the setup runs at most once per process.
    static Setup setup;
    return setup;
}

// Times loading name into a fresh Texture per iteration; with cache set, one untimed load runs
// first, and the switch goes back to "0" afterwards so the next benchmark starts with the cache
// off.
void Build(benchmark::State& state, const std::string& suffix, bool cache)
{
    Setup& s = TheSetup();
    if (!s.ready) {
        state.SkipWithError("no device");
        return;
    }
    const std::string name = s.folder + "\\pic" + suffix;
    // Set before any load so the first one already sees it.
    zov::g_texture_cache_enable->SetValue(cache ? "1" : "0");
    if (cache) {
        zov::Texture first;
        if (zov::Failed(first.LoadFile(name))) { // writes the cache files
            state.SkipWithError("load failed");
            return;
        }
    }
    for (auto _ : state) {
        zov::Texture t;
        if (zov::Failed(t.LoadFile(name))) {
            state.SkipWithError("load failed");
            // The loop is left at once after SkipWithError, as the library requires.
            break;
        }
        benchmark::DoNotOptimize(t.GetD3DTexture());
    }
    zov::g_texture_cache_enable->SetValue("0");
}

void BM_TextureFromImage(benchmark::State& state)
{
    Build(state, "", false);
}
BENCHMARK(BM_TextureFromImage)->Unit(benchmark::kMillisecond);

void BM_TextureWithAlphaImageAndDxt5(benchmark::State& state)
{
    // The cached benchmark passes the same suffix, so both build the same name and differ only in
    // the cache switch.
    Build(state, ":" + TheSetup().folder + "\\mask*fmt.dxt5", false);
}
BENCHMARK(BM_TextureWithAlphaImageAndDxt5)->Unit(benchmark::kMillisecond);

void BM_TextureWithAlphaImageAndDxt5FromCache(benchmark::State& state)
{
    Build(state, ":" + TheSetup().folder + "\\mask*fmt.dxt5", true);
}
BENCHMARK(BM_TextureWithAlphaImageAndDxt5FromCache)->Unit(benchmark::kMillisecond);

} // namespace
