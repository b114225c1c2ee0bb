// What a player hears of the mix beyond level and length: tones played at
// another rate leave no images or aliases, frequency changes keep the wave
// whole, loud overlaps are scaled down smoothly instead of clipped, and a
// sound on its own passes through untouched.
#include "support/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979;
const int kOutputRate = 44100;

// The amplitude of the left channel's component at hz over count frames
// from first, through a Hann window.
double Amplitude(const std::vector<float>& stereo, size_t first, size_t count, double hz)
{
    double re = 0, im = 0, weights = 0;
    for (size_t i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * kPi * i / (count - 1));
        const double v = stereo[(first + i) * 2] * w;
        re += v * std::cos(2 * kPi * hz * i / kOutputRate);
        im += v * std::sin(2 * kPi * hz * i / kOutputRate);
        weights += w;
    }
    return 2 * std::hypot(re, im) / weights;
}

double Db(double amplitude)
{
    return 20 * std::log10(std::max(amplitude, 1e-12));
}

// A channel of a sine recorded at rate, as 32-bit floats so nothing but
// the mixer adds noise.
HCHANNEL ToneChannel(double hz, int rate, double seconds, double amplitude)
{
    const std::string wav = test::MakeWav(test::Sine(hz, seconds, amplitude, rate), 1, rate, 32, true);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 4, 0);
    return BASS_SampleGetChannel(sample, FALSE);
}

struct SpectrumCase {
    const char* name;
    int recordedAt;
    double tone;
    int playedAt;
    double unwanted;    // where an image or alias would fall in the output
    double wantedDb;    // the tone's least level in the output; none when beyond the output's band
};

class MixerSpectrum : public ::testing::TestWithParam<SpectrumCase> {};

TEST_P(MixerSpectrum, LeavesNoImageOrAliasWithinSixtyDecibels)
{
    const SpectrumCase& c = GetParam();
    test::ManualDevice device;
    const double amplitude = 0.5;
    HCHANNEL channel = ToneChannel(c.tone, c.recordedAt, 2.0, amplitude);
    if (c.playedAt != c.recordedAt) {
        ASSERT_TRUE(BASS_ChannelSetAttributes(channel, c.playedAt, -1, -101));
    }
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    const std::vector<float> mix = device.Render(kOutputRate);
    const size_t first = 4096, count = 32768;
    EXPECT_LE(Db(Amplitude(mix, first, count, c.unwanted)), Db(amplitude) - 60.0);
    if (c.wantedDb > -100.0) {
        EXPECT_GE(Db(Amplitude(mix, first, count, c.tone * c.playedAt / c.recordedAt)), c.wantedDb);
    }
}

// The tone's own level is -6.02 dB; near half the source's rate the filter
// takes a little off.
INSTANTIATE_TEST_SUITE_P(
    Rates, MixerSpectrum,
    ::testing::Values(SpectrumCase{"ImageOf5kHzRecordedAt22050", 22050, 5000, 22050, 17050, -6.3},
                      SpectrumCase{"ImageOf9kHzRecordedAt22050", 22050, 9000, 22050, 13050, -10.0},
                      SpectrumCase{"ImageOfAToneLoweredAnOctave", 44100, 8000, 22050, 18050, -6.3},
                      SpectrumCase{"AliasOfAToneRaisedPastTheOutputsBand", 44100, 15000, 84100, 15495, -1000},
                      // The recording's image at 41100 Hz, raised and folded back into the band.
                      SpectrumCase{"ToneRaisedLikeTheTenthCascade", 44100, 3000, 84100, 9821.8, -6.3}),
    [](const ::testing::TestParamInfo<SpectrumCase>& info) { return std::string(info.param.name); });

struct ChangeCase {
    const char* name;
    uint32_t heardFirst; // frames played at the recorded rate before the change
    int setTo;           // frequency set at the change, or -1
    int slideTo;         // frequency slid to from there, or -1
    uint32_t slideMs;
};

class MixerFrequencyChange : public ::testing::TestWithParam<ChangeCase> {};

// A 500 Hz sine played through a frequency change stays within 1 % of the
// ideal wave, whose phase follows the frequency frame by frame: a click,
// a skipped or repeated frame or a slide in coarse steps shows as more.
TEST_P(MixerFrequencyChange, KeepsTheWaveWhole)
{
    const ChangeCase& c = GetParam();
    test::ManualDevice device;
    const double amplitude = 0.5, tone = 500;
    HCHANNEL channel = ToneChannel(tone, kOutputRate, 3.0, amplitude);
    std::vector<float> mix;
    if (c.heardFirst) {
        BASS_ChannelPlay(channel, TRUE);
        mix = device.Render(c.heardFirst);
    }
    if (c.setTo > 0) {
        ASSERT_TRUE(BASS_ChannelSetAttributes(channel, c.setTo, -1, -101));
    }
    if (c.slideTo > 0) {
        ASSERT_TRUE(BASS_ChannelSlideAttributes(channel, c.slideTo, -1, -101, c.slideMs));
    }
    if (!c.heardFirst)
        BASS_ChannelPlay(channel, TRUE);
    const std::vector<float> rest = device.Render(kOutputRate - c.heardFirst);
    mix.insert(mix.end(), rest.begin(), rest.end());

    const double from = c.setTo > 0 ? c.setTo : kOutputRate;
    const uint32_t slideFrames = c.slideMs * kOutputRate / 1000;
    double time = 0; // in source frames
    double worst = 0;
    uint32_t worstAt = 0;
    for (uint32_t n = 0; n < static_cast<uint32_t>(kOutputRate); ++n) {
        const double ideal = amplitude * std::sin(2 * kPi * tone * time / kOutputRate);
        const double error = std::fabs(mix[n * 2] - ideal);
        if (error > worst) {
            worst = error;
            worstAt = n;
        }
        double frequency = from;
        if (n < c.heardFirst)
            frequency = kOutputRate;
        else if (c.slideTo > 0)
            frequency = from + (c.slideTo - from) * std::min(1.0, double(n - c.heardFirst) / slideFrames);
        time += frequency / kOutputRate;
    }
    EXPECT_LT(worst, 0.01 * amplitude * 2) << "at frame " << worstAt;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MixerFrequencyChange,
    ::testing::Values(ChangeCase{"SetBeforePlaying", 0, 48100, -1, 0},
                      ChangeCase{"SlidFrom48100To84100", 0, 48100, 84100, 500},
                      ChangeCase{"RaisedMidSound", 4410, 48100, -1, 0},
                      ChangeCase{"RaisedFarMidSound", 4410, 84100, -1, 0},
                      ChangeCase{"SlidUpMidSound", 4410, -1, 84100, 300},
                      ChangeCase{"SlidDownMidSound", 4410, -1, 22000, 300}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(MixerFrequencyChange, ARaisedSoundEndsWhenItsLastFrameIsHeard)
{
    test::ManualDevice device;
    HCHANNEL channel = ToneChannel(500, kOutputRate, 1.0, 0.5);
    ASSERT_TRUE(BASS_ChannelSetAttributes(channel, 88200, -1, -101));
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    device.Render(22049);
    EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    device.Render(2);
    EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
}

// A full-scale sine: its peaks are exactly 1 and -1.
std::vector<float> FullScale(int channels)
{
    std::vector<float> mono = test::Sine(441, 0.1, 1.0);
    std::vector<float> frames;
    for (float v : mono)
        for (int c = 0; c < channels; ++c)
            frames.push_back(c == 0 ? v : -v);
    return frames;
}

struct AloneCase {
    const char* name;
    int channels;
    bool afterAnOverload; // two loud sounds played and ended first
};

class MixerAlone : public ::testing::TestWithParam<AloneCase> {};

TEST_P(MixerAlone, ASoundAtFullVolumeComesOutBitExact)
{
    const AloneCase& c = GetParam();
    test::ManualDevice device;
    const std::vector<float> frames = FullScale(c.channels);
    const std::string wav = test::MakeWav(frames, c.channels, kOutputRate, 32, true);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 4, 0);
    if (c.afterAnOverload) {
        for (int i = 0; i < 2; ++i)
            BASS_ChannelPlay(BASS_SampleGetChannel(sample, FALSE), TRUE);
        device.Render(kOutputRate * 3);
    }
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    const uint32_t length = static_cast<uint32_t>(frames.size() / c.channels);
    const std::vector<float> mix = device.Render(length);
    int differing = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const float left = frames[i * c.channels];
        const float right = frames[i * c.channels + c.channels - 1];
        differing += mix[i * 2] != left || mix[i * 2 + 1] != right;
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Sounds, MixerAlone,
                         ::testing::Values(AloneCase{"Mono", 1, false}, AloneCase{"Stereo", 2, false},
                                           AloneCase{"MonoAfterTheLimiterHadToAct", 1, true}),
                         [](const ::testing::TestParamInfo<AloneCase>& info) { return std::string(info.param.name); });

std::vector<std::string> GameSounds()
{
    const std::string folder = std::string(ZOV_GAME_DIR_FROM_TESTS) + "/sounds/";
    std::vector<std::string> paths;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0)
                paths.push_back(folder + name);
        }
        closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The mix of copies of a game sound started together, as long as the sound.
std::vector<float> RenderCopies(const std::string& path, int copies)
{
    test::ManualDevice device;
    HSAMPLE sample = BASS_SampleLoad(FALSE, path.c_str(), 0, 0, copies, 0);
    if (!sample)
        return {};
    HCHANNEL first = 0;
    for (int i = 0; i < copies; ++i) {
        HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        first = first ? first : channel;
        BASS_ChannelPlay(channel, TRUE);
    }
    const double seconds = BASS_ChannelBytes2Seconds(first, BASS_ChannelGetLength(first));
    return device.Render(static_cast<uint32_t>(seconds * kOutputRate));
}

float Peak(const std::vector<float>& mix)
{
    float peak = 0;
    for (float v : mix)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Two in-phase copies of the loudest game sound go well past full scale.
// Clipping would scale each peak by its own amount and let go right after
// it, so the gain (mix / sum) would climb back to 1 every half wave. The
// limiter's gain falls ahead of the peaks and climbs back only slowly, so
// the wave keeps its shape.
TEST(MixerLimiter, TwoCopiesOfTheLoudestGameSoundAreScaledSmoothlyNotClipped)
{
    std::string loudest;
    float loudestPeak = 0;
    for (const std::string& path : GameSounds()) {
        const float peak = Peak(RenderCopies(path, 1));
        if (peak > loudestPeak) {
            loudestPeak = peak;
            loudest = path;
        }
    }
    ASSERT_GT(loudestPeak, 0.5f) << "no loud game sound found";
    const std::vector<float> alone = RenderCopies(loudest, 1);
    const std::vector<float> both = RenderCopies(loudest, 2);
    ASSERT_EQ(both.size(), alone.size());
    EXPECT_LE(Peak(both), 1.0f);
    RecordProperty("sound", loudest);
    RecordProperty("peak_alone", std::to_string(loudestPeak));
    RecordProperty("peak_two_copies", std::to_string(Peak(both)));

    double previous = 1.0, steepestRise = 0.0, lowest = 1.0;
    size_t previousAt = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
        const double sum = 2.0 * alone[i];
        if (std::fabs(sum) < 0.25)
            continue; // the gain is only well measured where the wave is large
        const double gain = both[i] / sum;
        steepestRise = std::max(steepestRise, (gain - previous) / static_cast<double>(i - previousAt));
        lowest = std::min(lowest, gain);
        previous = gain;
        previousAt = i;
    }
    EXPECT_LT(steepestRise, 0.001) << loudest;
    EXPECT_GT(lowest, 0.4) << loudest;
}

} // namespace
