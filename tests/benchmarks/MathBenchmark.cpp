// What the angle tables and the bit-trick square root buy over the C
// library, measured over arrays so that the compiler cannot fold the work.
#include "engine/core/FastSqrt.h"
#include "engine/core/Math.h"
#include "engine/core/Vec3.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const int kCount = 4096;

// A linear congruential step from a fixed seed, so every run sees the same angles; seed >> 8 keeps
// 24 bits and subtracting 1 << 23 centres them, giving -8388608 to 8388607.
std::vector<int32_t> Angles()
{
    std::vector<int32_t> angles(kCount);
    uint32_t seed = 1;
    for (int32_t& a : angles) {
        seed = seed * 214013u + 2531011u;
        a = static_cast<int32_t>(seed >> 8) - (1 << 23);
    }
    return angles;
}

// seed >> 16 gives 0 to 65535, so values run from 0.001 to about 24248; the added 0.001 keeps
// every value above zero for the square roots and normalisations.
std::vector<float> Squares()
{
    std::vector<float> values(kCount);
    uint32_t seed = 7;
    for (float& v : values) {
        seed = seed * 214013u + 2531011u;
        v = static_cast<float>(seed >> 16) * 0.37f + 0.001f;
    }
    return values;
}

void BM_TableSin(benchmark::State& state)
{
    const std::vector<int32_t> angles = Angles();
    // The first Instance call happens before the timed loop, so whatever it sets up is not
    // counted.
    zov::Math::Instance();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int32_t a : angles)
            sum += zov::Math::Instance()->Sin(a);
        // Summing the results and passing the sum here keeps the compiler from dropping the loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TableSin);

// The same integer angles, turned into radians as a caller without the
// table would.
void BM_LibrarySinf(benchmark::State& state)
{
    const std::vector<int32_t> angles = Angles();
    // 32768 angle units per pi: after the cast below the angle lies in -32768..32767, so 16384
    // becomes pi / 2 and -32768 becomes -pi.
    const float toRadians = 3.1415927f / 32768.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int32_t a : angles)
            sum += std::sin(static_cast<float>(static_cast<int16_t>(a & 0xFFFF)) * toRadians);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LibrarySinf);

void BM_FastSqrt(benchmark::State& state)
{
    const std::vector<float> values = Squares();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float v : values)
            sum += zov::FastSqrt(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FastSqrt);

void BM_LibrarySqrtf(benchmark::State& state)
{
    const std::vector<float> values = Squares();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float v : values)
            sum += std::sqrt(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LibrarySqrtf);

void BM_FastNormalize(benchmark::State& state)
{
    const std::vector<float> values = Squares();
    for (auto _ : state) {
        zov::Vec3 sum;
        // i + 2 < kCount stops at the last whole triple: 1365 vectors from the first 4095 values,
        // matching kCount / 3 below.
        for (int i = 0; i + 2 < kCount; i += 3)
            sum += zov::Vec3(values[i], values[i + 1], values[i + 2]).GetNormalized();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kCount / 3));
}
BENCHMARK(BM_FastNormalize);

void BM_LibraryNormalize(benchmark::State& state)
{
    const std::vector<float> values = Squares();
    for (auto _ : state) {
        zov::Vec3 sum;
        for (int i = 0; i + 2 < kCount; i += 3) {
            const zov::Vec3 v(values[i], values[i + 1], values[i + 2]);
            // The same result by the C library: the vector times the reciprocal of the square root
            // of its squared length.
            sum += v * (1.0f / std::sqrt(v.LengthSq()));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kCount / 3));
}
BENCHMARK(BM_LibraryNormalize);

} // namespace
