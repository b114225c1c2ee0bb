// Many channels at once, as a busy play screen has them: recordings at two
// rates, mono and stereo, played at their own and at other rates, at
// several volumes and pans, one sliding its frequency as cascades do and
// one sliding its volume and pan. The mix is pinned to values taken from
// it once (a change of the arithmetic must show here and be explained), and
// must equal the sum of the channels mixed one at a time.
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using plat::audio::Mixer;
using plat::audio::SampleData;

// Left a sine, right (stereo only) the cosine, so a swapped or shared side shows.
std::shared_ptr<SampleData> Tone(double hz, uint32_t channels, uint32_t rate, double seconds)
{
    std::shared_ptr<SampleData> data(new SampleData);
    data->rate = rate;
    data->channels = channels;
    data->bits = 32;
    const size_t frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i) {
        const double phase = 2 * 3.14159265358979 * hz * i / rate;
        data->frames.push_back(static_cast<float>(0.1 * std::sin(phase)));
        if (channels == 2)
            data->frames.push_back(static_cast<float>(0.1 * std::cos(phase)));
    }
    return data;
}

struct Voice {
    int tone;      // index into the tones below
    int freq;      // -1: the recording's own rate
    int volume, pan;
    int slideFreq; // slid to over the slide, or -1
    int slideVolume, slidePan;
    uint32_t slideMs;
};

const uint32_t kFrames = 22050;
const uint32_t kBlock = 1000; // not a multiple of any of the mixer's own blocks

// Mixes the voices whose bit is set in which, in blocks as the output asks.
std::vector<float> Mix(const std::vector<Voice>& voices, uint32_t which)
{
    Mixer mixer;
    // Short recordings, so the looping ones wrap within the mix and the rest end in it.
    const std::shared_ptr<SampleData> tones[4] = {Tone(1000, 1, 44100, 0.2), Tone(1500, 2, 44100, 0.3),
                                                  Tone(2000, 1, 22050, 0.25), Tone(700, 2, 22050, 0.35)};
    uint32_t samples[4] = {};
    for (int i = 0; i < 4; ++i)
        mixer.AddSample(tones[i], 8, i % 2 ? BASS_SAMPLE_LOOP : 0, &samples[i]);
    for (size_t i = 0; i < voices.size(); ++i) {
        if (!(which & (1u << i)))
            continue;
        const Voice& v = voices[i];
        uint32_t channel = 0;
        mixer.NewSampleChannel(samples[v.tone], &channel);
        mixer.SetAttributes(channel, v.freq, v.volume, v.pan);
        mixer.Play(channel, true);
        if (v.slideMs)
            mixer.SlideAttributes(channel, v.slideFreq, v.slideVolume, v.slidePan, v.slideMs);
    }
    std::vector<float> out(kFrames * 2);
    for (uint32_t done = 0; done < kFrames; done += kBlock)
        mixer.Render(out.data() + done * 2, std::min(kBlock, kFrames - done));
    return out;
}

const std::vector<Voice> kVoices = {
    {0, -1, 100, 0, -1, -1, -101, 0},           // passed through as recorded
    {1, 44100, 80, -60, -1, 20, 70, 400},       // at its own rate, volume and pan sliding
    {2, 30100, 70, 40, -1, -1, -101, 0},        // a low recording raised
    {3, -1, 90, -100, -1, -1, -101, 0},         // a low recording at its own rate, hard left
    {0, 48100, 60, 100, 84100, -1, -101, 300},  // the cascade's glide
    {1, 61300, 50, 0, -1, -1, -101, 0},         // a stereo recording raised far
    {2, 16000, 100, -30, -1, -1, -101, 0},      // a low recording lowered further
    {0, 38000, 90, 20, 52000, 40, -20, 200},    // everything sliding at once
};

const uint32_t kAll = (1u << kVoices.size()) - 1;

// Every 701st frame of the whole mix, left then right.
const uint32_t kPinStep = 701;
const std::vector<float> kPinned = {
    0.0051510972f, 0.0752607137f, 0.00192115828f, -0.0453680158f, 0.0750242621f, -0.0407381654f,
    0.0692987069f, -0.0549717285f, 0.0482381508f, -0.144149333f, 0.0456873178f, 0.125537351f,
    0.0860622972f, 0.30335477f, -0.0818820074f, 0.128797352f, 0.113636926f, 0.132393673f,
    0.032559149f, -0.142885342f, 0.0144588761f, -0.187857419f, -0.0855059624f, -0.171806633f,
    -0.174786568f, -0.101722762f, -0.184302375f, 0.0355931073f, -0.150625765f, 0.0496467836f,
    -0.0230452884f, 0.0176612027f, 0.124406427f, -0.0137872882f, 0.206694663f, -0.00624535605f,
    0.187284678f, 0.0401327722f, 0.0960922912f, 0.090393886f, -0.00156390667f, 0.104941428f,
    -0.0549054854f, 0.0690393299f, -0.0512631275f, 0.00433328189f, 0.019461995f, -0.0330135487f,
    0.0634807497f, -0.044952631f, 0.0639916062f, -0.0270192828f, 0.0304709673f, 0.00867778622f,
    -0.0131521225f, 0.0356788076f, -0.0413696617f, 0.0353058204f, -0.0437090732f, 0.0102747995f,
    -0.026172027f, -0.019867165f, -0.00176290795f, -0.0340690091f,
};

TEST(MixerManyChannels, MixToTheValuesTheyHadWhenPinned)
{
    const std::vector<float> mix = Mix(kVoices, kAll);
    std::vector<float> picked;
    for (uint32_t frame = 0; frame < kFrames; frame += kPinStep) {
        picked.push_back(mix[frame * 2]);
        picked.push_back(mix[frame * 2 + 1]);
    }
    std::ostringstream text;
    text.precision(9);
    for (float v : picked)
        text << v << "f, ";
    ASSERT_EQ(picked.size(), kPinned.size()) << text.str();
    float worst = 0;
    for (size_t i = 0; i < picked.size(); ++i)
        worst = std::max(worst, std::fabs(picked[i] - kPinned[i]));
    EXPECT_LE(worst, 1e-6f) << worst << " " << text.str();
}

// Below full scale mixing is addition: whatever is kept per channel or per
// block, no channel may disturb another.
TEST(MixerManyChannels, MixToTheSumOfEachChannelMixedAlone)
{
    const std::vector<float> mix = Mix(kVoices, kAll);
    std::vector<double> sum(mix.size(), 0.0);
    for (size_t i = 0; i < kVoices.size(); ++i) {
        const std::vector<float> alone = Mix(kVoices, 1u << i);
        for (size_t k = 0; k < sum.size(); ++k)
            sum[k] += alone[k];
    }
    double worst = 0, loudest = 0;
    for (size_t k = 0; k < sum.size(); ++k) {
        worst = std::max(worst, std::fabs(mix[k] - sum[k]));
        loudest = std::max(loudest, std::fabs(sum[k]));
    }
    ASSERT_LT(loudest, 1.0) << "the limiter would act";
    ASSERT_GT(loudest, 0.3);
    EXPECT_LT(worst, 1e-5); // float sums in another order
}

} // namespace
