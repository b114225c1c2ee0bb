// The sound face on the manual output: decoders, handles, errors, channel
// states and positions, streams from a byte range, and the silent output
// when no device opens.
#include "support/AudioTestUtil.h"
#include "support/FileTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// One WAV layout to decode: name becomes the test's suffix, bits the source sample size, isFloat
// marks 32-bit float data.
struct WavCase {
    const char* name;
    int channels, bits;
    bool isFloat;
};

class SampleDecoding : public ::testing::TestWithParam<WavCase> {};

// 1000 frames at 22050 Hz, loaded from memory with room for four playbacks; the source's own bit
// depth shows in origres while the length is counted in 16-bit bytes, so Stereo24 gives 1000 * 2 *
// 2 = 4000 bytes and every format lasts 1000 / 22050 s, about 0.0454 s.
TEST_P(SampleDecoding, LoadsWithItsFormatAndLength)
{
    const WavCase& c = GetParam();
    test::ManualDevice device;
    // Interleaved values, one per channel per frame, hence 1000 * channels.
    std::vector<float> samples(1000 * c.channels, 0.25f);
    std::string wav = test::MakeWav(samples, c.channels, 22050, c.bits, c.isFloat);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 4, 0);
    ASSERT_NE(sample, 0u) << BASS_ErrorGetCode();
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetInfo(channel, &info));
    EXPECT_EQ(info.freq, 22050u);
    EXPECT_EQ(info.chans, static_cast<DWORD>(c.channels));
    EXPECT_EQ(info.origres, static_cast<DWORD>(c.bits));
    EXPECT_EQ(BASS_ChannelGetLength(channel), 1000u * 2 * c.channels); // 16-bit bytes
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetLength(channel)), 1000.0 / 22050, 1e-6);
}

// The last argument names each case by its name field, so a failure reads as
// Formats/SampleDecoding.LoadsWithItsFormatAndLength/Stereo24 rather than by index.
INSTANTIATE_TEST_SUITE_P(Formats, SampleDecoding,
                         ::testing::Values(WavCase{"Mono8", 1, 8, false}, WavCase{"Mono16", 1, 16, false},
                                           WavCase{"Stereo16", 2, 16, false}, WavCase{"Stereo24", 2, 24, false},
                                           WavCase{"Mono32", 1, 32, false}, WavCase{"StereoFloat", 2, 32, true}),
                         [](const ::testing::TestParamInfo<WavCase>& info) {
                             return std::string(info.param.name);
                         });

// A byte string the loader must refuse, with the error code it is expected to leave.
struct BadInput {
    const char* name;
    std::string bytes;
    int error;
};

class RefusedSample : public ::testing::TestWithParam<BadInput> {};

// Each refused load returns handle 0, and the reason is read at once, before another call can
// replace it.
TEST_P(RefusedSample, GivesNoHandleAndTheReason)
{
    test::ManualDevice device;
    const BadInput& c = GetParam();
    EXPECT_EQ(BASS_SampleLoad(TRUE, c.bytes.data(), 0, static_cast<DWORD>(c.bytes.size()), 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), c.error);
}

// Overwrites byte 20 of a small mono WAV, where a canonical RIFF header keeps the low byte of the
// format tag, so the file is otherwise well formed; the CompressedWav case expects
// BASS_ERROR_CODEC from it.
std::string WithFormatTag(int tag)
{
    std::string wav = test::MakeWav({0.1f, 0.2f}, 1);
    wav[20] = static_cast<char>(tag);
    return wav;
}

// Plain text, an Ogg signature followed by 60 bytes of 0x01, and a header cut to 30 bytes are all
// unrecognised files; a WAV whose data is empty is refused as empty instead.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedSample,
    ::testing::Values(BadInput{"NeitherWavNorOgg", "hello, this is text", BASS_ERROR_FILEFORM},
                      BadInput{"CompressedWav", WithFormatTag(2), BASS_ERROR_CODEC},
                      BadInput{"WavWithoutData", test::MakeWav({}, 1), BASS_ERROR_EMPTY},
                      BadInput{"TruncatedHeader", test::MakeWav({0.5f}, 1).substr(0, 30), BASS_ERROR_FILEFORM},
                      BadInput{"DamagedOgg", std::string("OggS") + std::string(60, '\x01'), BASS_ERROR_FILEFORM}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// BASS_Free first drops any output an earlier test left open, so the load meets an uninitialised
// library and must fail with BASS_ERROR_INIT.
TEST(SoundDevice, RefusesWorkBeforeInitAndASecondInit)
{
    BASS_Free();
    std::string wav = test::MakeWav({0.5f}, 1);
    EXPECT_EQ(BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    test::ManualDevice device;
    ASSERT_TRUE(device.ok);
    // ManualDevice has already initialised, so a second BASS_Init must fail and report
    // BASS_ERROR_ALREADY.
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
}

// Room for 100 playbacks, so handles are never refused for lack of slots and any repeat would be a
// reused number.
TEST(SoundChannels, EveryPlayGetsANewHandleNeverSeenBefore)
{
    test::ManualDevice device;
    std::string wav = test::MakeWav(test::Sine(440, 0.01, 0.5), 1);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 100, 0);
    // The sample's own handle is listed too, so a channel may not take the sample's number either.
    std::vector<DWORD> seen{sample};
    for (int i = 0; i < 5; ++i) {
        HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        ASSERT_NE(channel, 0u);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), channel), 0);
        seen.push_back(channel);
        BASS_ChannelPlay(channel, TRUE);
        // Rendering 1000 frames runs the short tone past its end, after which the channel reports
        // stopped.
        device.Render(1000); // plays to its end: the handle is gone
        EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    }
    // A freed and reloaded sample does not get an old number back either.
    BASS_SampleFree(sample);
    // Loaded again after the free, the sample must get a number that was never handed out before.
    HSAMPLE again = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 100, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), again), 0);
}

// With a limit of one playback, getting a new channel at the end proves the finished one gave its
// slot back.
TEST(SoundChannels, StoppingAFinishedOrUnknownChannelIsHarmless)
{
    test::ManualDevice device;
    std::string wav = test::MakeWav(test::Sine(440, 0.01, 0.5), 1);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(channel, TRUE);
    device.Render(2000);
    // A channel that played out no longer exists, so stopping it fails with BASS_ERROR_HANDLE;
    // handle 0 is refused as well and reads as stopped.
    EXPECT_FALSE(BASS_ChannelStop(channel));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(BASS_ChannelStop(0));
    EXPECT_EQ(BASS_ChannelIsActive(0), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    // The sample's channel count is free again.
    EXPECT_NE(BASS_SampleGetChannel(sample, FALSE), 0u);
}

// Each Render(4410) is expected to move a playing channel by 0.1 s, so the position reads 0.1,
// stays there while paused, then reaches 0.2.
TEST(SoundChannels, PauseKeepsThePlaceAndPlayResumesIt)
{
    test::ManualDevice device;
    std::string wav = test::MakeWav(test::Sine(440, 1.0, 0.5), 1);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    device.Render(4410);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel)), 0.1, 0.001);
    ASSERT_TRUE(BASS_ChannelPause(channel));
    EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    device.Render(4410);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel)), 0.1, 0.001);
    // restart FALSE resumes at the paused position instead of starting over.
    ASSERT_TRUE(BASS_ChannelPlay(channel, FALSE));
    device.Render(4410);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel)), 0.2, 0.001);
    // Paused output moves nothing either.
    BASS_Pause();
    device.Render(4410);
    BASS_Start();
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel)), 0.2, 0.001);
}

// Ten seconds of 16-bit stereo at 22050 Hz make 88200 bytes a second, so 8 s is 705600 bytes; 11 s
// lies past the end and the seek fails with BASS_ERROR_POSITION.
TEST(SoundChannels, SecondsBecomeBytesOfTheSourceFormat)
{
    test::ManualDevice device;
    std::string wav = test::MakeWav(std::vector<float>(22050 * 2 * 10, 0.0f), 2, 22050);
    HSTREAM stream = BASS_StreamCreateFile(TRUE, wav.data(), 0, wav.size(), BASS_SAMPLE_LOOP);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 8.0f), 8u * 22050 * 4);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 8.0f)));
    EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 8.0f);
    EXPECT_FALSE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 11.0f)));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
}

// The values start at 9 and 0 so that a read which filled nothing could not pass;
// BASS_3DMODE_NORMAL reads back as 0, and outvol keeps its earlier value because -1 leaves it
// unchanged.
TEST(SoundChannels, ThreeDAttributesAreKept)
{
    test::ManualDevice device;
    std::string wav = test::MakeWav({0.5f, 0.5f}, 1);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, BASS_SAMPLE_3D);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelSet3DAttributes(channel, BASS_3DMODE_NORMAL, 2.0f, 30.0f, 360, 360, -1));
    DWORD mode = 9, iangle = 0, oangle = 0, outvol = 0;
    float min = 0, max = 0;
    ASSERT_TRUE(BASS_ChannelGet3DAttributes(channel, &mode, &min, &max, &iangle, &oangle, &outvol));
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(min, 2.0f);
    EXPECT_EQ(max, 30.0f);
    EXPECT_EQ(iangle, 360u);
    EXPECT_EQ(outvol, 100u); // -1 left it as it was
}

// The stream's WAV sits between two runs of 100 'x' bytes; the offset and length given to
// BASS_StreamCreateFile must pick out exactly its bytes.
TEST(SoundStreams, PlayFromAByteRangeOfAFileAndLoop)
{
    test::ScratchFolder dir("bass");
    // A file with other bytes around the stream's, as a pack holds it.
    std::string wav = test::MakeWav(std::vector<float>(441, 0.5f), 1);
    std::string outside = std::string(100, 'x');
    dir.Write("holder.bin", outside + wav + outside);
    test::ManualDevice device;
    HSTREAM stream =
        BASS_StreamCreateFile(FALSE, dir.Path("holder.bin").c_str(), outside.size(), wav.size(), BASS_SAMPLE_LOOP);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // Three times the 441 source frames, so the loop starts over twice inside the mix.
    std::vector<float> mix = device.Render(441 * 3);
    // Looping: no gap of silence where the 441 frames start over.
    int quiet = 0;
    // Reads every second value from index 2 on, skipping the first frame; any value under 0.49
    // would be a gap where a constant 0.5 signal restarts.
    for (size_t i = 2; i < mix.size(); i += 2)
        quiet += mix[i] < 0.49f;
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));

    // A file that is not there gives no stream and BASS_ERROR_FILEOPEN.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, dir.Path("missing.ogg").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

// Decodes the shipped bonus.ogg, expected to be stereo and 16 s long; a peak above 0.1 in the
// first 44100 rendered frames shows real sound came out.
TEST(SoundStreams, OggVorbisFromTheGameFolderDecodes)
{
    const std::string path = std::string(ZOV_GAME_DIR_FROM_TESTS) + "/music/bonus.ogg";
    test::ManualDevice device;
    HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_SAMPLE_LOOP);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, static_cast<DWORD>(BASS_CTYPE_STREAM_OGG));
    EXPECT_EQ(info.chans, 2u);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream)), 16.0, 0.01);
    BASS_ChannelPlay(stream, FALSE);
    std::vector<float> mix = device.Render(44100);
    float peak = 0;
    for (float v : mix)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);
}

// An audio driver that does not exist stands for a machine without a sound card.
class DriverOverride {
public:
    // Saves SDL_AUDIODRIVER before replacing it; mHad tells an unset variable from one set to an
    // empty value, so the destructor can unset it or put back the old text.
    explicit DriverOverride(const char* driver)
    {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        mHad = old != nullptr;
        if (old)
            mOld = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverOverride()
    {
        if (mHad)
            setenv("SDL_AUDIODRIVER", mOld.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool mHad;
    std::string mOld;
};

// With no usable driver, BASS_Init still succeeds on a silent output that reports why it fell back
// and calls itself "silent".
TEST(SoundOutput, WithoutAnAudioDeviceItPlaysSilentlyInRealTime)
{
    BASS_Free();
    DriverOverride driver("no_such_driver");
    ASSERT_TRUE(BASS_Init(1, 44100, BASS_DEVICE_3D, nullptr, nullptr));
    EXPECT_TRUE(plat::audio::IsSilentFallback());
    EXPECT_FALSE(plat::audio::GetFallbackReason().empty());
    EXPECT_EQ(plat::audio::GetOutputName(), "silent");
    // Channels still play and finish as if heard.
    std::string wav = test::MakeWav(test::Sine(440, 0.05, 0.5), 1);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    // The loop waits at most 200 * 10 ms = 2 s for a 0.05 s tone, so the test passes only if the
    // silent output keeps advancing on its own in real time.
    for (int i = 0; i < 200 && BASS_ChannelIsActive(channel) != BASS_ACTIVE_STOPPED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    BASS_Free();
}

// SDL's dummy driver opens as a real device, not as the silent fallback, and its name must contain
// "dummy"; the wait allows up to 3 s.
TEST(SoundOutput, TheDummyDriverOpensAsARealDevice)
{
    BASS_Free();
    DriverOverride driver("dummy");
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(plat::audio::IsSilentFallback());
    EXPECT_NE(plat::audio::GetOutputName().find("dummy"), std::string::npos) << plat::audio::GetOutputName();
    std::string wav = test::MakeWav(test::Sine(440, 0.05, 0.5), 1);
    HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    for (int i = 0; i < 300 && BASS_ChannelIsActive(channel) != BASS_ACTIVE_STOPPED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(BASS_ChannelIsActive(channel), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_TRUE(BASS_Free());
}

// The game starts its sound on its loading thread, and then the thread
// ends. Run under the leak checker, each start must leave nothing behind
// that is ours: an opened device and a refused one alike.
TEST(SoundOutput, StartsOnAThreadOfOurOwnThatThenEnds)
{
    // Each driver is started on a thread that ends before the checks; only the dummy driver opens
    // a real device, and the unknown one must fall back to silence yet still start and free.
    for (const char* name : {"dummy", "no_such_driver"}) {
        BASS_Free();
        DriverOverride driver(name);
        bool started = false;
        std::thread loader([&started] { started = BASS_Init(1, 44100, 0, nullptr, nullptr) != FALSE; });
        loader.join();
        EXPECT_TRUE(started) << name;
        EXPECT_EQ(plat::audio::IsSilentFallback(), std::string(name) != "dummy") << name;
        EXPECT_TRUE(BASS_Free()) << name;
    }
}

// Device 0 asks for no sound at all: it starts even with an unknown driver and does not count as a
// fallback.
TEST(SoundOutput, DeviceZeroIsTheNoSoundDeviceAndAlwaysStarts)
{
    BASS_Free();
    DriverOverride driver("no_such_driver");
    ASSERT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_3D, nullptr, nullptr));
    EXPECT_FALSE(plat::audio::IsSilentFallback());
    EXPECT_STREQ(BASS_GetDeviceDescription(0), "No sound");
    BASS_Free();
}

} // namespace
