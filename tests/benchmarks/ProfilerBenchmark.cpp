// The cost of one profiled section (Begin and End on the real counter), and
// of the end of a frame with a realistic number of registered names.
#include "engine/core/ProfileManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_ProfileSection(benchmark::State& state)
{
    zov::ProfileManager pm;
    const uint32_t outer = pm.Register("Outer", "General");
    const uint32_t inner = pm.Register("Inner", "Render");
    pm.Begin(outer);
    for (auto _ : state) {
        pm.Begin(inner);
        pm.End();
    }
    pm.End();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileSection);

void BM_ProfileEndFrame(benchmark::State& state)
{
    zov::ProfileManager pm;
    for (int i = 0; i < 100; ++i) {
        const std::string sample = "Sample" + std::to_string(i);
        const std::string group = "Group" + std::to_string(i % 10);
        pm.Register(sample.c_str(), group.c_str());
    }
    for (auto _ : state)
        pm.EndFrame();
}
BENCHMARK(BM_ProfileEndFrame);

} // namespace
