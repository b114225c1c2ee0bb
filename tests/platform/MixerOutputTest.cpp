// The mixer's output measured, not assumed: a known sine is played through
// the sound face at a known volume, pan, frequency and slide, the mix is
// rendered into a WAV file, and sox measures its level, balance and length.
#include "support/AudioTestUtil.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const double kSineDb = 20 * std::log10(0.5 / std::sqrt(2.0)); // RMS of a 0.5 sine: -9.03 dB
const double kHalfDb = 20 * std::log10(0.5);                  // a gain of 0.5: -6.02 dB
const double kSilent = -1e9;

struct LevelCase {
    const char* name;
    int volume, pan, globalVolume;
    double leftDb, rightDb; // kSilent: nothing at all
};

class MixerLevel : public ::testing::TestWithParam<LevelCase> {
protected:
    void SetUp() override
    {
        if (!test::HaveSox())
            GTEST_SKIP() << "sox is not installed";
    }
};

// Plays one second of a 1 kHz sine (0.5) and renders 1.5 s of mix.
std::string RenderSine(const std::string& tag, const std::function<void(HCHANNEL)>& setup)
{
    test::ManualDevice device;
    std::string wav = test::MakeWav(test::Sine(1000, 1.0, 0.5), 1);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    setup(channel);
    BASS_ChannelPlay(channel, TRUE);
    const std::string path = test::TempPath("mix_" + tag + ".wav");
    test::WriteStereoWav(path, device.Render(44100 * 3 / 2));
    return path;
}

// The RMS level of each channel over the first second.
void ExpectLevels(const std::string& path, double leftDb, double rightDb)
{
    auto stats = test::SoxStats(path, "trim 0 1");
    ASSERT_EQ(stats["RMS lev dB"].size(), 3u) << "sox stats gave no levels for " << path;
    const double expected[2] = {leftDb, rightDb};
    for (int c = 0; c < 2; ++c) {
        const double measured = stats["RMS lev dB"][1 + c];
        if (expected[c] == kSilent)
            EXPECT_LT(measured, -120.0) << "channel " << c;
        else
            EXPECT_NEAR(measured, expected[c], 0.1) << "channel " << c;
    }
}

TEST_P(MixerLevel, LevelAndBalanceAreAsSet)
{
    const LevelCase& c = GetParam();
    const std::string path = RenderSine(c.name, [&](HCHANNEL channel) {
        BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, static_cast<DWORD>(c.globalVolume));
        BASS_ChannelSetAttributes(channel, -1, c.volume, c.pan);
    });
    ExpectLevels(path, c.leftDb, c.rightDb);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MixerLevel,
    ::testing::Values(LevelCase{"FullCentre", 100, 0, 100, kSineDb, kSineDb},
                      LevelCase{"HalfVolume", 50, 0, 100, kSineDb + kHalfDb, kSineDb + kHalfDb},
                      LevelCase{"HalfGlobalSampleVolume", 100, 0, 50, kSineDb + kHalfDb, kSineDb + kHalfDb},
                      LevelCase{"HardLeft", 100, -100, 100, kSineDb, kSilent},
                      LevelCase{"HalfRight", 100, 50, 100, kSineDb + kHalfDb, kSineDb},
                      LevelCase{"Muted", 0, 0, 100, kSilent, kSilent}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

struct LengthCase {
    const char* name;
    std::function<void(HCHANNEL)> setup;
    double seconds; // how long the mix is not silent
};

class MixerLength : public ::testing::TestWithParam<LengthCase> {
protected:
    void SetUp() override
    {
        if (!test::HaveSox())
            GTEST_SKIP() << "sox is not installed";
    }
};

TEST_P(MixerLength, SoundLastsAsLongAsItShould)
{
    const LengthCase& c = GetParam();
    const std::string path = RenderSine(c.name, c.setup);
    const std::string trimmed = test::TempPath(std::string("trimmed_") + c.name + ".wav");
    // Trailing silence (below -80 dB) cut off: what is left is the sound.
    const std::string command =
        "sox " + path + " " + trimmed + " reverse silence 1 0.0005 -80d reverse 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NEAR(test::SoxDuration(trimmed), c.seconds, 0.002);
    std::remove(path.c_str());
    std::remove(trimmed.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MixerLength,
    ::testing::Values(LengthCase{"AsRecorded", [](HCHANNEL) {}, 1.0},
                      LengthCase{"TwiceTheFrequency",
                                 [](HCHANNEL ch) { BASS_ChannelSetAttributes(ch, 88200, -1, -101); }, 0.5},
                      LengthCase{"SlidToSilenceInHalfASecond",
                                 [](HCHANNEL ch) { BASS_ChannelSlideAttributes(ch, -1, 0, -101, 500); }, 0.5}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(MixerSlide, VolumeFallsLinearlyOverTheSlide)
{
    if (!test::HaveSox())
        GTEST_SKIP() << "sox is not installed";
    const std::string path =
        RenderSine("slide", [](HCHANNEL ch) { BASS_ChannelSlideAttributes(ch, -1, 0, -101, 500); });
    // A linear fade's RMS over its length is 1/sqrt(3) of the full level: -4.77 dB.
    auto fade = test::SoxStats(path, "trim 0 0.5");
    EXPECT_NEAR(fade["RMS lev dB"][1], kSineDb - 4.77, 0.1);
    // Half way the gain is 0.5: the 10 ms around 0.25 s sit 6 dB down.
    auto middle = test::SoxStats(path, "trim 0.245 0.01");
    EXPECT_NEAR(middle["RMS lev dB"][1], kSineDb + kHalfDb, 0.2);
    std::remove(path.c_str());
}

// A file may state any rate; it is played at the nearest rate the mixer plays.
struct RateCase {
    const char* name;
    uint32_t fileRate;
    size_t samples;
    double seconds; // how long it is heard
};

class MixerFileRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(MixerFileRate, IsHeardAtTheNearestRateTheMixerPlays)
{
    const RateCase& c = GetParam();
    test::ManualDevice device;
    ASSERT_TRUE(device.ok);
    std::string wav = test::MakeWav(std::vector<float>(c.samples, 0.5f), 1);
    for (int i = 0; i < 4; ++i) // the rate's field in the format chunk
        wav[24 + i] = static_cast<char>((c.fileRate >> (8 * i)) & 0xFF);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    ASSERT_NE(sample, 0u);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(channel, TRUE);
    const std::vector<float> mix = device.Render(44100);
    size_t heard = 0;
    for (size_t i = 0; i < mix.size(); i += 2) {
        ASSERT_TRUE(std::isfinite(mix[i])) << "frame " << i / 2;
        heard += std::fabs(mix[i]) > 0.25f;
    }
    // The filter rounds the edges by a few milliseconds.
    EXPECT_NEAR(static_cast<double>(heard) / 44100, c.seconds, 0.008);
    EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerFileRate,
                         ::testing::Values(RateCase{"AboveTheHighest", 800000, 8000, 0.02},
                                           RateCase{"TheLargestAFileCanState", 0xFFFFFFFFu, 8000, 0.02},
                                           RateCase{"BelowTheLowest", 50, 20, 0.2}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

} // namespace
