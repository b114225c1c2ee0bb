// The mixer's cost: one second of output with 32 channels playing (looped
// samples, half of them at another frequency so the interpolation runs,
// and with volume slides on a quarter), as a share of one core. The goal is
// under 2 %: the "core_share" counter reads that directly.
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<plat::audio::SampleData> Tone(double hz, uint32_t channels)
{
    std::shared_ptr<plat::audio::SampleData> data(new plat::audio::SampleData);
    data->rate = 44100;
    data->channels = channels;
    data->bits = 16;
    data->frames.resize(44100 * channels);
    for (size_t i = 0; i < data->frames.size(); ++i)
        data->frames[i] = static_cast<float>(0.1 * std::sin(2 * 3.14159265 * hz * (i / channels) / 44100));
    return data;
}

void BM_MixOneSecondOf32Channels(benchmark::State& state)
{
    plat::audio::Mixer mixer;
    uint32_t sample = 0;
    mixer.AddSample(Tone(440, 1), 64, BASS_SAMPLE_LOOP, &sample);
    uint32_t stereo = 0;
    mixer.AddSample(Tone(330, 2), 64, BASS_SAMPLE_LOOP, &stereo);
    for (int i = 0; i < 32; ++i) {
        uint32_t channel = 0;
        mixer.NewSampleChannel(i % 2 ? stereo : sample, &channel);
        if (i % 4 < 2)
            mixer.SetAttributes(channel, 44100 + 1000 * i, 80, (i % 5 - 2) * 40);
        mixer.Play(channel, true);
        if (i % 4 == 3)
            mixer.SlideAttributes(channel, -1, 10, 50, 60000);
    }
    const uint32_t block = 512; // what the output asks for at a time
    std::vector<float> out(block * 2);
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (uint32_t done = 0; done < 44100; done += block)
            mixer.Render(out.data(), block);
        benchmark::DoNotOptimize(out.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Each iteration is one second of audio: the time it took is the share.
    state.counters["core_share_percent"] = 100.0 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixOneSecondOf32Channels)->Unit(benchmark::kMillisecond);

} // namespace
