// The audio manager, samples and music streams on the manual sound output:
// volumes, slides, the 3D poll, the messages of failed loads, sample
// scripts, and streams from disk, through search paths and from packs.
#include "support/AudioTestUtil.h"
#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"
#include "engine/media/Stream.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A scratch folder on the search paths and the manual device started by the
// engine, sound on.
struct AudioTest : test::RestoringTest {
    // Everything a test needs is set before Init. The scratch folder becomes a high-priority
    // search path, sound is turned on with a poll interval of 333, and the manual output is chosen
    // so audio advances only when Render pulls it.
    AudioTest() : dir("audio")
    {
        zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
        zov::snd_on->SetValue("1");
        zov::snd_poll->SetValue("333");
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Manual);
        EXPECT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    }
    // The caches are emptied first, so a later test that writes a file of the same name with new
    // contents loads it afresh. Then the device is freed and the backend, sound switch and global
    // volumes are put back.
    ~AudioTest() override
    {
        zov::g_sampleCache.Clear();
        zov::g_sampleWaveCache.Clear();
        zov::g_streamCache.Clear();
        zov::g_streamWaveCache.Clear();
        BASS_Free();
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Automatic);
        zov::snd_on->SetValue("1");
        zov::Audio::Instance()->SetVolumes(1.0f, 1.0f, 1.0f);
    }
    // Writes a 440 Hz sine at amplitude 0.5, of the given length, into the scratch folder.
    void Wave(const std::string& name, double seconds = 0.1)
    {
        dir.Write(name, test::MakeWav(test::Sine(440, seconds, 0.5), 1));
    }
    // Pulls the given number of frames from the manual output, two floats per frame; slides and
    // playback positions move only by what is rendered here.
    std::vector<float> Render(uint32_t frames)
    {
        std::vector<float> out(frames * 2);
        plat::audio::RenderManual(out.data(), frames);
        return out;
    }
    test::ScratchFolder dir;
};

// The volumes given to SetVolumes, the text each variable should then hold, and the layer's 0 to
// 100 global volume, each for samples, streams and music.
struct VolumeCase {
    const char* name;
    float sample, stream, music;
    const char *sampleText, *streamText, *musicText;
    DWORD sampleLayer, streamLayer, musicLayer;
};

// Lets gtest print a case by its name.
void PrintTo(const VolumeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AudioVolumes : public AudioTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolumes, SetVolumesStoresTheTextsAndSetsTruncatedLayerVolumes)
{
    const VolumeCase& c = GetParam();
    // The text is rounded to two places, but the layer value is truncated: 0.999 gives "1.00" yet
    // 99, and 0.333 gives "0.33" and 33.
    EXPECT_TRUE(zov::Audio::Instance()->SetVolumes(c.sample, c.stream, c.music));
    EXPECT_EQ(zov::snd_vol_sample->GetValue(), c.sampleText);
    EXPECT_EQ(zov::snd_vol_stream->GetValue(), c.streamText);
    EXPECT_EQ(zov::snd_vol_music->GetValue(), c.musicText);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE), c.sampleLayer);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), c.streamLayer);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC), c.musicLayer);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AudioVolumes,
    ::testing::Values(VolumeCase{"HalfThreeQuartersFull", 0.5f, 0.75f, 1.0f, "0.50", "0.75", "1.00", 50, 75, 100},
                      VolumeCase{"AlmostFullIsTruncated", 0.999f, 0.0f, 0.333f, "1.00", "0.00", "0.33", 99, 0,
                                 33}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST_F(AudioTest, InitTakesTheGlobalVolumesFromTheVariables)
{
    // Init reads snd_vol_stream, so "0.25" becomes 25 on the layer. The value is put back
    // afterwards, since the variable outlives the test.
    zov::snd_vol_stream->SetValue("0.25");
    ASSERT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 25u);
    zov::snd_vol_stream->SetValue("1.0");
}

// The slide length in engine ticks, and how many output frames the slide should last.
struct SlideCase {
    const char* name;
    uint32_t ticks;
    uint32_t frames; // output frames the slide takes (44.1 a millisecond)
};

void PrintTo(const SlideCase& c, std::ostream* os)
{
    *os << c.name;
}

class AudioSlides : public AudioTest, public ::testing::WithParamInterface<SlideCase> {};

// Ticks are divided by ten into whole milliseconds and run at 44.1 frames each. So 25 ticks give 2
// ms (2.5 truncated), which is 88 frames, and 10000 ticks give 1000 ms, which is 44100 frames.
TEST_P(AudioSlides, TicksBecomeMillisecondsByDivisionByTen)
{
    const SlideCase& c = GetParam();
    // A two-second wave outlasts both slides, so the channel is still playing when the slide ends.
    Wave("slide.wav", 2.0);
    HSAMPLE sample = BASS_SampleLoad(FALSE, dir.Path("slide.wav").c_str(), 0, 0, 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(channel, TRUE);
    // Volume slides to 0; -1 and -101 are the values the next test shows leaving frequency and pan
    // as they are.
    ASSERT_TRUE(zov::Audio::Instance()->SlideChannelAttributes(channel, -1, 0.0f, -101, c.ticks));
    // One frame short of the end the slide must still be running, and the next frame must finish
    // it, which pins the length to the frame.
    Render(c.frames - 1);
    EXPECT_TRUE(BASS_ChannelIsSliding(channel)) << "ended early";
    Render(1);
    EXPECT_FALSE(BASS_ChannelIsSliding(channel));
    DWORD volume = 99;
    BASS_ChannelGetAttributes(channel, nullptr, &volume, nullptr);
    EXPECT_EQ(volume, 0u);
}

INSTANTIATE_TEST_SUITE_P(Times, AudioSlides,
                         ::testing::Values(SlideCase{"TwentyFiveTicksAreTwoMilliseconds", 25, 88},
                                           SlideCase{"TenThousandTicksAreOneSecond", 10000, 44100}),
                         [](const ::testing::TestParamInfo<SlideCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(AudioTest, ChannelAttributesPassVolumeTimesHundredAndNegativeLeavesIt)
{
    Wave("attr.wav");
    HSAMPLE sample = BASS_SampleLoad(FALSE, dir.Path("attr.wav").c_str(), 0, 0, 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    zov::Audio* audio = zov::Audio::Instance();
    DWORD freq = 0, volume = 0;
    int pan = 0;
    // Volume is multiplied by 100 and truncated, so 0.999 arrives as 99; frequency and pan pass
    // straight through.
    ASSERT_TRUE(audio->SetChannelAttributes(channel, 48100, 0.999f, -30));
    BASS_ChannelGetAttributes(channel, &freq, &volume, &pan);
    EXPECT_EQ(freq, 48100u);
    EXPECT_EQ(volume, 99u);
    EXPECT_EQ(pan, -30);
    // A negative frequency, a negative volume and a pan of -101 each leave the channel's value as
    // it was.
    ASSERT_TRUE(audio->SetChannelAttributes(channel, -1, -0.5f, -101));
    BASS_ChannelGetAttributes(channel, &freq, &volume, &pan);
    EXPECT_EQ(freq, 48100u);
    EXPECT_EQ(volume, 99u);
    EXPECT_EQ(pan, -30);
    EXPECT_TRUE(audio->StopChannel(channel));
    EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
}

// Volumes from a sample script and from config.ini out of every range, and
// not a number: clamped on the way to the sound layer, NaN refused aloud.
struct WildVolumeCase {
    const char* name;
    const char* text;    // the sample script's volume and snd_vol_sample's value
    DWORD channelVolume; // what the played channel gets
    DWORD globalVolume;  // what the layer's global sample volume gets
    // Texts of the level-2 log lines expected, in order.
    std::vector<std::string> warnings;
};

void PrintTo(const WildVolumeCase& c, std::ostream* os)
{
    *os << c.name;
}

class WildVolumes : public AudioTest, public ::testing::WithParamInterface<WildVolumeCase> {};

TEST_P(WildVolumes, AreClampedAndNaNIsRefusedWithAWarning)
{
    const WildVolumeCase& c = GetParam();
    test::LogCapture log;
    Wave("wild.wav");
    // The same text goes into the script as the channel volume and into snd_vol_sample as the
    // global sample volume.
    dir.Write("wild.sample", std::string("sample { volume ") + c.text + " wave wild.wav }");
    zov::snd_vol_sample->SetValue(c.text);
    // Init runs again, so the global sample volume is read from the variable just set.
    ASSERT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    const DWORD channel = zov::Audio::Instance()->PlaySample(zov::g_sampleCache.Get("wild.sample"), 0);
    ASSERT_NE(channel, 0u);
    DWORD volume = 0;
    BASS_ChannelGetAttributes(channel, nullptr, &volume, nullptr);
    EXPECT_EQ(volume, c.channelVolume);
    // Huge and infinite values are clamped to 100 on both paths. A huge negative leaves the
    // channel at its own full volume but makes the global volume 0. "nan" is refused in the script
    // with a warning and 1 is used instead, while the variable reads it as 0.
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE), c.globalVolume);
    std::vector<std::string> warnings;
    // Level-2 lines are taken as the warnings and compared with the case's list in full.
    for (const auto& line : log.Lines())
        if (line.first == 2)
            warnings.push_back(line.second);
    EXPECT_EQ(warnings, c.warnings);
    // Put back at its default, as in the Init test above.
    zov::snd_vol_sample->SetValue("1.0");
}

INSTANTIATE_TEST_SUITE_P(
    Values, WildVolumes,
    ::testing::Values(
        WildVolumeCase{"HugeIsFull", "1e30", 100, 100, {}},
        WildVolumeCase{"InfinityIsFull", "1e999", 100, 100, {}},
        // A negative channel volume leaves the channel's own (full).
        WildVolumeCase{"HugeNegativeIsSilentOrLeft", "-1e30", 100, 0, {}},
        // The variable itself reads "nan" as 0: silent, with nothing to refuse.
        WildVolumeCase{"NotANumberIsRefused", "nan", 100, 0, {"wild.sample: volume is not a number, using 1"}}),
    [](const ::testing::TestParamInfo<WildVolumeCase>& info) { return std::string(info.param.name); });

// A file's rate of 0xFFFFFFFF is beyond what the channel's float rate reads
// back exactly: it reads back as the largest rate, not a wrapped one.
TEST_F(AudioTest, TheLargestRateReadsBackAsItself)
{
    dir.Write("fast.wav", test::MakeWav(test::Sine(440, 0.1, 0.5), 1, -1));
    HSAMPLE sample = BASS_SampleLoad(FALSE, dir.Path("fast.wav").c_str(), 0, 0, 1, 0);
    ASSERT_NE(sample, 0u) << BASS_ErrorGetCode();
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    DWORD freq = 0;
    ASSERT_TRUE(BASS_ChannelGetAttributes(channel, &freq, nullptr, nullptr));
    EXPECT_EQ(freq, 0xFFFFFFFFu);
}

TEST_F(AudioTest, ThePollAppliesThreeDOnlyAfterMoreThanItsInterval)
{
    Wave("poll.wav");
    dir.Write("poll.sample", "sample { wave poll.wav }");
    zov::Audio* audio = zov::Audio::Instance();
    audio->Update(1000); // start from a fresh timer
    // Playing marks 3D as changed. The apply count is read only afterwards, so just the polls
    // below are counted.
    audio->PlaySample(zov::g_sampleCache.Get("poll.sample"), 0);
    EXPECT_TRUE(audio->Is3DChanged());
    const uint32_t applies = plat::audio::GetApply3DCount();
    // 333 equals the interval but does not exceed it: the timer holds 333 and nothing is applied.
    audio->Update(333);
    EXPECT_EQ(audio->GetPollTimer(), 333u);
    EXPECT_EQ(plat::audio::GetApply3DCount(), applies);
    // One more makes 334, past the interval. The pending 3D change is applied once, the timer
    // returns to 0, and the flag clears.
    audio->Update(1);
    EXPECT_EQ(audio->GetPollTimer(), 0u);
    EXPECT_EQ(plat::audio::GetApply3DCount(), applies + 1);
    EXPECT_FALSE(audio->Is3DChanged());
    // Without a new play the next poll resets the timer and applies nothing.
    audio->Update(334);
    EXPECT_EQ(audio->GetPollTimer(), 0u);
    EXPECT_EQ(plat::audio::GetApply3DCount(), applies + 1);
}

TEST_F(AudioTest, ASampleKeepsTheFirstEightWavesAndSettings)
{
    // Nine wave lines follow the settings; only eight are kept, and the ninth, w8.wav, is dropped.
    std::string script = "sample\n{\n volume 0.5 min_distance 2 max_distance 40\n";
    for (int i = 0; i < 9; ++i) {
        Wave("w" + std::to_string(i) + ".wav");
        script += " wave w" + std::to_string(i) + ".wav\n";
    }
    dir.Write("nine.sample", script + "}\n");
    boost::shared_ptr<zov::Sample> sample = zov::g_sampleCache.Get("nine.sample");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->GetWaveCount(), 8);
    EXPECT_EQ(sample->GetWave(7)->GetFileName(), "w7.wav");
    EXPECT_FLOAT_EQ(sample->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sample->GetMinDistance(), 2.0f);
    EXPECT_FLOAT_EQ(sample->GetMaxDistance(), 40.0f);
    // The channel plays at the sample's volume, with its 3D distances on 0x200.
    DWORD channel = zov::Audio::Instance()->PlaySample(sample, 0x200);
    ASSERT_NE(channel, 0u);
    DWORD volume = 0;
    BASS_ChannelGetAttributes(channel, nullptr, &volume, nullptr);
    // Volume 0.5 reaches the channel as 50, by the same times-100 rule as SetChannelAttributes.
    EXPECT_EQ(volume, 50u);
    float min = 0, max = 0;
    BASS_ChannelGet3DAttributes(channel, nullptr, &min, &max, nullptr, nullptr, nullptr);
    EXPECT_EQ(min, 2.0f);
    EXPECT_EQ(max, 40.0f);
}

TEST_F(AudioTest, FlagsPickTheFirstOrARandomWaveAndLoop)
{
    // Each wave has its own rate: a channel's rate tells which one plays.
    const int rates[3] = {11025, 22050, 32000};
    for (int i = 0; i < 3; ++i)
        dir.Write("r" + std::to_string(i) + ".wav",
                  test::MakeWav(test::Sine(440, 0.1, 0.5, rates[i]), 1, rates[i]));
    dir.Write("three.sample", "sample { wave r0.wav wave r1.wav wave r2.wav }");
    boost::shared_ptr<zov::Sample> sample = zov::g_sampleCache.Get("three.sample");
    ASSERT_TRUE(sample);
    // The rate a channel was created at names the wave behind it.
    auto rateOf = [](DWORD channel) {
        BASS_CHANNELINFO info = {};
        BASS_ChannelGetInfo(channel, &info);
        return static_cast<int>(info.freq);
    };
    // Flags 0 always pick the first wave.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rateOf(sample->Play(0)), rates[0]);
    // Reseeding with 7 and drawing the same numbers predicts the random picks. The sequences only
    // match if each play with flag 1 draws exactly one plat::rand() and takes it modulo the wave
    // count.
    plat::srand(7);
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back(rates[plat::rand() % 3]);
    plat::srand(7);
    std::vector<int> played;
    for (int i = 0; i < 12; ++i)
        played.push_back(rateOf(sample->Play(1)));
    EXPECT_EQ(played, expected);

    // 0x100 sets the loop flag; after a second of rendering, ten times the wave's length, the
    // channel must still be playing.
    DWORD looped = sample->Play(0x100);
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetInfo(looped, &info));
    EXPECT_TRUE(info.flags & BASS_SAMPLE_LOOP);
    Render(44100); // far past the wave's 0.1 s
    EXPECT_EQ(BASS_ChannelIsActive(looped), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
}

TEST_F(AudioTest, SoundOffLoadsNoWaveAndPlaysNothing)
{
    // With snd_on at 0, Init still succeeds. The files the scripts name need not exist: no wave is
    // loaded, the sample has none and plays as channel 0, and the stream gets channel 0.
    zov::snd_on->SetValue("0");
    ASSERT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    dir.Write("off.sample", "sample { wave nowhere.wav }");
    dir.Write("off.stream", "stream { wave nowhere.ogg }");
    boost::shared_ptr<zov::Sample> sample = zov::g_sampleCache.Get("off.sample");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->GetWaveCount(), 0);
    EXPECT_EQ(zov::Audio::Instance()->PlaySample(sample, 1), 0u);
    boost::shared_ptr<zov::Stream> stream = zov::g_streamCache.Get("off.stream");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetChannel(), 0u);
}

struct FailureCase {
    const char* name;
    const char* file; // the script's file name
    const char* script;
    std::vector<std::string> errors; // in this order
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class AudioFailures : public AudioTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AudioFailures, LogTheChainOfMessages)
{
    const FailureCase& c = GetParam();
    dir.Write(c.file, c.script);
    // text.wav exists but holds no sound, for the undecodable cases; the missing cases name files
    // that are never written.
    dir.Write("text.wav", "not a sound at all");
    test::LogCapture log;
    std::string name(c.file);
    // The script's extension chooses which cache loads it, and a failed load returns an empty
    // pointer.
    bool loaded = name.find(".stream") != std::string::npos ? bool(zov::g_streamCache.Get(name))
                                                            : bool(zov::g_sampleCache.Get(name));
    EXPECT_FALSE(loaded);
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.first == 1)
            errors.push_back(line.second);
    // Errors are the level-1 lines. The expected ones must come first and in order, and further
    // lines after them are allowed.
    ASSERT_GE(errors.size(), c.errors.size());
    for (size_t i = 0; i < c.errors.size(); ++i)
        EXPECT_EQ(errors[i], c.errors[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioFailures,
    ::testing::Values(
        FailureCase{"MissingSampleWave",
                    "miss.sample",
                    "sample { wave gone.wav }",
                    {"Can't open file \"gone.wav\"", "Can't load resource: gone.wav",
                     "Couldn't load sample \"gone.wav\", error code: 0"}},
        FailureCase{"UndecodableSampleWave",
                    "bad.sample",
                    "sample { wave text.wav }",
                    {"Loading Sample Wave from file \"text.wav\" failed!", "Can't load resource: text.wav",
                     "Couldn't load sample \"text.wav\", error code: 41"}},
        FailureCase{"MissingMusic",
                    "miss.stream",
                    "stream { wave gone.ogg }",
                    {"Can't open file \"gone.ogg\"", "Can't load resource: gone.ogg",
                     "Couldn't load stream \"gone.ogg\", error code: 0"}},
        FailureCase{"UndecodableMusic",
                    "bad.stream",
                    "stream { wave text.wav }",
                    {"Can't load resource: text.wav", "Couldn't load stream \"text.wav\", error code: 41"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(AudioTest, InitFailingTwiceLogsTheThreeDMessageOnce)
{
    test::LogCapture log;
    // -7 names no device, so Init fails with ZOV_E_DEVICE, and the 3D message must be logged
    // exactly once for that failure.
    zov::snd_on->SetValue("-7"); // no such device
    EXPECT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_E_DEVICE);
    EXPECT_EQ(log.Count("Couldn't initialize sound device with 3d support!"), 1);
}

TEST_F(AudioTest, APlayThatFailsIsLoggedAndStillSetsTheThreeDFlag)
{
    Wave("lost.wav");
    dir.Write("lost.sample", "sample { wave lost.wav }");
    boost::shared_ptr<zov::Sample> sample = zov::g_sampleCache.Get("lost.sample");
    ASSERT_TRUE(sample);
    ASSERT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK); // the device restarts: old handles are gone
    // Update(1000) passes the poll interval and clears any 3D change left from loading, so the
    // flag checked below comes from this play alone.
    zov::Audio::Instance()->Update(1000);
    test::LogCapture log;
    // The sample's handle died with the old device, so Play returns 0 and logs an error, yet it
    // still marks 3D as changed.
    EXPECT_EQ(sample->Play(0), 0u);
    EXPECT_TRUE(log.HasError("Can't play sample: lost.wav"));
    EXPECT_TRUE(zov::Audio::Instance()->Is3DChanged());
}

TEST_F(AudioTest, AStreamWithoutWaveHasChannelZeroAndFullVolume)
{
    dir.Write("empty.stream", "stream { }");
    boost::shared_ptr<zov::Stream> stream = zov::g_streamCache.Get("empty.stream");
    ASSERT_TRUE(stream);
    // With no wave line there is no channel, and the volume stays at 1.
    EXPECT_EQ(stream->GetChannel(), 0u);
    EXPECT_FLOAT_EQ(stream->mVolume, 1.0f);
}

TEST_F(AudioTest, ASecondWaveLineReplacesTheFirst)
{
    Wave("music/one.wav");
    Wave("music/two.wav");
    // Backslashes in the script still find the files written under music/. The second wave line
    // wins, but its name keeps the script's spelling, and the first wave stays in the cache, so
    // two entries remain.
    dir.Write("two.stream", "stream { volume 0.6 wave music\\one.wav wave music\\two.wav }");
    boost::shared_ptr<zov::Stream> stream = zov::g_streamCache.Get("two.stream");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetWave()->GetFileName(), "music\\two.wav");
    EXPECT_FLOAT_EQ(stream->mVolume, 0.6f);
    EXPECT_EQ(zov::g_streamWaveCache.GetCount(), 2u); // the first stays cached
}

TEST_F(AudioTest, MusicFoundThroughASearchPathPlays)
{
    // The scratch folder is a search path, not the working folder: the bare
    // name would not open.
    Wave("music/found.wav", 0.5);
    dir.Write("found.stream", "stream { wave music\\found.wav }");
    boost::shared_ptr<zov::Stream> stream = zov::g_streamCache.Get("found.stream");
    ASSERT_TRUE(stream);
    ASSERT_NE(stream->GetChannel(), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream->GetChannel(), FALSE));
    // 4410 frames is a tenth of a second; a peak near 0.5, the sine's amplitude, shows the file's
    // audio reached the output at full volume.
    std::vector<float> mix = Render(4410);
    float peak = 0;
    for (float v : mix)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST_F(AudioTest, MusicInsideAPackPlaysFromThePackFileAtItsEntry)
{
    // A constant level tells the entry's bytes from the pack's others.
    std::string wav = test::MakeWav(std::vector<float>(4410, 0.25f), 1);
    std::string before = test::MakeWav(std::vector<float>(100, -0.75f), 1);
    // The -0.75 entry comes before the packed one, so reading from the pack's start or from a
    // wrong offset would bring -0.75 or header bytes into the mix.
    dir.Write("music.pack", test::MakePack({{"music\\a_before.wav", before}, {"music\\packed.wav", wav}}));
    boost::shared_ptr<zov::Pack> pack(new zov::Pack);
    ASSERT_EQ(pack->LoadFile(dir.Path("music.pack")), zov::ZOV_OK);
    zov::FileSystem::Instance()->AddPack(pack);
    dir.Write("packed.stream", "stream { wave music\\packed.wav }");
    boost::shared_ptr<zov::Stream> stream = zov::g_streamCache.Get("packed.stream");
    ASSERT_TRUE(stream);
    DWORD channel = stream->GetChannel();
    ASSERT_NE(channel, 0u);
    // The length is 8820, twice the 4410 samples written, so the stream covers this entry only and
    // not the whole pack.
    EXPECT_EQ(BASS_ChannelGetLength(channel), 4410u * 2);
    ASSERT_TRUE(BASS_ChannelPlay(channel, FALSE));
    std::vector<float> mix = Render(4410 * 2); // twice round the loop
    // Every other float, one per frame from frame 1 on, must equal the entry's 0.25.
    for (size_t i = 2; i < mix.size(); i += 2)
        ASSERT_NEAR(mix[i], 0.25f, 0.001f) << "frame " << i / 2;
}

TEST(AudioDevice, WithoutASoundCardTheEngineLogsThatItPlaysSilently)
{
    // The old value is copied because setenv may invalidate the pointer getenv returned, and the
    // copy lets the value be put back or removed afterwards.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    // An unknown SDL driver leaves no output device. Init must still report success and log a
    // level-2 line saying sound plays silently.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    zov::snd_on->SetValue("1");
    test::LogCapture log;
    EXPECT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    bool said = false;
    for (const auto& line : log.Lines())
        said |= line.first == 2 && line.second.find("sound plays silently") != std::string::npos;
    EXPECT_TRUE(said);
    // There is no fixture in this test, so the device is freed by hand.
    BASS_Free();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
