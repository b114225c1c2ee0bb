// The mixer's cost as a share of one core: one second of output with 32
// channels playing, rendered in the blocks the output asks for. The goal
// is under 2 %: the "core_share_percent" counter reads that directly.
//   At the output's rate: half the channels at the rate they were recorded
//   at (passed through), half at others, a quarter with volume slides.
//   At varied rates: every channel resampled, recorded at 22050 or 44100
//   Hz and played between 22050 and 84100 Hz, a quarter sliding between
//   48100 and 84100 Hz the whole time, as cascades do.
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<plat::audio::SampleData> Tone(double hz, uint32_t channels, uint32_t rate = 44100)
{
    std::shared_ptr<plat::audio::SampleData> data(new plat::audio::SampleData);
    data->rate = rate;
    data->channels = channels;
    data->bits = 16;
    data->frames.resize(rate * channels);
    for (size_t i = 0; i < data->frames.size(); ++i)
        data->frames[i] = static_cast<float>(0.1 * std::sin(2 * 3.14159265 * hz * (i / channels) / rate));
    return data;
}

const uint32_t kBlock = 1024; // what the output asks for at a time

// Renders one second per iteration; setUp runs before each, untimed.
template <class SetUp>
void MixSeconds(benchmark::State& state, plat::audio::Mixer& mixer, SetUp setUp)
{
    std::vector<float> out(kBlock * 2);
    double seconds = 0;
    for (auto _ : state) {
        setUp();
        auto start = std::chrono::steady_clock::now();
        for (uint32_t done = 0; done < 44100; done += kBlock)
            mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Each iteration is one second of audio: the time it took is the share.
    state.counters["core_share_percent"] = 100.0 * seconds / static_cast<double>(state.iterations());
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
    MixSeconds(state, mixer, [] {});
}
BENCHMARK(BM_MixOneSecondOf32Channels)->Unit(benchmark::kMillisecond);

void BM_MixOneSecondOf32ChannelsAtVariedRates(benchmark::State& state)
{
    plat::audio::Mixer mixer;
    uint32_t samples[4] = {};
    mixer.AddSample(Tone(440, 1), 64, BASS_SAMPLE_LOOP, &samples[0]);
    mixer.AddSample(Tone(330, 2), 64, BASS_SAMPLE_LOOP, &samples[1]);
    mixer.AddSample(Tone(550, 1, 22050), 64, BASS_SAMPLE_LOOP, &samples[2]);
    mixer.AddSample(Tone(220, 2, 22050), 64, BASS_SAMPLE_LOOP, &samples[3]);
    std::vector<uint32_t> sliding;
    for (int i = 0; i < 32; ++i) {
        const bool low = i % 3 == 0;
        uint32_t channel = 0;
        mixer.NewSampleChannel(samples[(low ? 2 : 0) + i % 2], &channel);
        mixer.SetAttributes(channel, low ? 22050 + 350 * i : 48100 + 1100 * i, 80, (i % 5 - 2) * 40);
        mixer.Play(channel, true);
        if (i % 4 == 3)
            sliding.push_back(channel);
    }
    bool up = true;
    MixSeconds(state, mixer, [&] {
        for (uint32_t channel : sliding)
            mixer.SlideAttributes(channel, up ? 84100 : 48100, -1, -101, 1000);
        up = !up;
    });
}
BENCHMARK(BM_MixOneSecondOf32ChannelsAtVariedRates)->Unit(benchmark::kMillisecond);

} // namespace
