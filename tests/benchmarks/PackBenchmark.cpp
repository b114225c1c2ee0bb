// A pack lookup (lower-casing and a binary search over a large table), an
// entry read at its offset, and a cache hit.
#include "engine/core/Cache.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"

#include "platform/host/Files.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kEntries = 10000;

// The content tree is lower-case; lookups may be written in any case.
std::string Name(int i)
{
    // i % 9 spreads the entries over nine folders: i = 12 gives textures\location_3\sprite_12.dds.
    return "textures\\location_" + std::to_string(i % 9) + "\\sprite_" + std::to_string(i) + ".dds";
}
std::string Lookup(int i)
{
    // Same path as Name(i) with other capitals, so each Find includes folding the case.
    return "Textures\\Location_" + std::to_string(i % 9) + "\\Sprite_" + std::to_string(i) + ".DDS";
}

// A pack file of kEntries small files, built once.
struct BenchPack {
    BenchPack()
    {
        // The process id keeps concurrent runs from sharing a folder.
        folder = "zov_bench_pack_" + std::to_string(getpid());
        plat::MakeFolder(folder);
        plat::MakeFolder(folder + "\\textures");
        for (int l = 0; l < 9; ++l)
            plat::MakeFolder(folder + "\\textures\\location_" + std::to_string(l));
        // Every entry holds 256 bytes, the size of the buffer BM_PackReadEntry reads into.
        std::string bytes(256, 'x');
        for (int i = 0; i < kEntries; ++i) {
            plat::File f;
            f.Open(folder + "\\" + Name(i), plat::File::WriteNew);
            f.Write(bytes.data(), bytes.size());
        }
        path = folder + ".pack";
        // built records whether Build succeeded; the pack benchmarks check it before timing.
        built = zov::Succeeded(pack.Build(folder, path));
    }
    ~BenchPack()
    {
        // Files go first, then folders from the deepest up, so each folder is empty by the time it
        // is removed.
        for (int i = 0; i < kEntries; ++i)
            plat::RemoveFile(folder + "\\" + Name(i));
        for (int l = 0; l < 9; ++l)
            plat::RemoveFolder(folder + "\\textures\\location_" + std::to_string(l));
        plat::RemoveFolder(folder + "\\textures");
        plat::RemoveFolder(folder);
        plat::RemoveFile(path);
    }
    std::string folder, path;
    zov::Pack pack;
    bool built = false;
};

BenchPack& Shared()
{
    // A function-local static: the pack is built on first use and torn down at exit.
    static BenchPack shared;
    return shared;
}

void BM_PackFind(benchmark::State& state)
{
    if (!Shared().built) {
        state.SkipWithError("pack not built");
        return;
    }
    zov::Pack& pack = Shared().pack;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pack.Find(Lookup(i)));
        // 7919 shares no factor with 10000, so i visits every entry before repeating and
        // successive lookups land far apart: 0, 7919, 5838, and so on.
        i = (i + 7919) % kEntries;
    }
}
BENCHMARK(BM_PackFind);

void BM_PackReadEntry(benchmark::State& state)
{
    if (!Shared().built) {
        state.SkipWithError("pack not built");
        return;
    }
    zov::Pack& pack = Shared().pack;
    std::vector<char> buffer(256);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pack.ReadEntry(i, buffer.data()));
        i = (i + 7919) % kEntries;
    }
}
BENCHMARK(BM_PackReadEntry);

struct Blob : zov::Resource {
    Blob() : Resource("Blob") {}
    // Accepts any content without reading it, so the timings are not of parsing.
    zov::Result LoadFromMemory(const void*, uint32_t) override { return zov::ZOV_OK; }
};

void BM_CacheHit(benchmark::State& state)
{
    BenchPack& shared = Shared();
    zov::FileSystem::Instance()->AddSearchPath(shared.folder + "\\", zov::FileSystem::kHighPriority);
    zov::Cache<Blob> cache;
    // The first 1000 names are loaded before timing, so each timed Get, asked with the mixed-case
    // form, is for an entry already loaded.
    for (int i = 0; i < 1000; ++i)
        cache.Get(Name(i));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.Get(Lookup(i)));
        // 7 and 1000 share no factor, so all 1000 loaded names are cycled.
        i = (i + 7) % 1000;
    }
    cache.Clear();
}
BENCHMARK(BM_CacheHit);

} // namespace
