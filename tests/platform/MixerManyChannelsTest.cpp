// Many channels at once, as a busy play screen has them: recordings at two
// rates, mono and stereo, played at their own and at other rates, at
// several volumes and pans, one sliding its frequency as cascades do and
// one sliding its volume and pan. The mix is pinned to values taken from
// it once, and must equal the sum of the channels mixed one at a time.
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
    0.00468693534f, 0.0757403821f, 0.00181984901f, -0.0458640531f, 0.0752033666f, -0.0404035673f,
    0.0690172613f, -0.0543616638f, 0.0458233021f, -0.146310315f, 0.0467468798f, 0.128790691f,
    0.0845159441f, 0.300510436f, -0.0796684176f, 0.129856199f, 0.117072493f, 0.134375781f,
    0.0312232021f, -0.147771299f, 0.0177818313f, -0.181580663f, -0.0912057087f, -0.177020714f,
    -0.178133667f, -0.101717956f, -0.186397731f, 0.0355835669f, -0.149848685f, 0.0496224575f,
    -0.0194688663f, 0.0176479444f, 0.128838703f, -0.0137721673f, 0.209211797f, -0.00623011962f,
    0.18600291f, 0.0401436053f, 0.0913829878f, 0.0904031023f, -0.00700628757f, 0.104932897f,
    -0.0577227324f, 0.0690336972f, -0.0493320562f, 0.00431459583f, 0.0256012008f, -0.0330064185f,
    0.0696585178f, -0.0449398309f, 0.0663526133f, -0.0270071868f, 0.0271518677f, 0.00868163165f,
    -0.0204888154f, 0.0356728956f, -0.0483982898f, 0.0352908894f, -0.0459944643f, 0.0102604441f,
    -0.0219159424f, -0.0198560692f, 0.00680418778f, -0.0340562202f,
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
    EXPECT_LE(worst, 1e-6f) << text.str();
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
