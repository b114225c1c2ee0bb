// The game options on the recording device: the adapter's modes, the
// video mode switched to, "options.dat" in both class versions, and the
// volume calls.
#include "game/player/GameOptions.h"
#include "game/base/GameConsole.h"
#include "game/player/ProfileTestUtil.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"
#include "engine/media/Render.h"

#include "platform/bass/AudioBackend.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The format defaults to X8R8G8B8, one of the two formats counted as 32-bit modes.
D3DDISPLAYMODE Mode(UINT w, UINT h, UINT rate, D3DFORMAT format = D3DFMT_X8R8G8B8)
{
    return D3DDISPLAYMODE{w, h, rate, format};
}

// The archive header both file builders start with: a 4-byte length of 22, the 22-character
// signature, five fixed bytes, then a 4-byte 1, which is 35 bytes in all.
std::string Header()
{
    std::string out;
    test::PutU32(out, 22);
    out += "serialization::archive";
    out += std::string("\x04\x04\x04\x04\x08", 5);
    test::PutU32(out, 1);
    return out;
}

// Two upper-case hex digits and a space per byte (three characters plus the end fit piece), so a
// failed compare shows which byte differs.
std::string Hex(const std::string& bytes)
{
    std::string out;
    char piece[4];
    for (unsigned char c : bytes) {
        std::snprintf(piece, sizeof(piece), "%02X ", c);
        out += piece;
    }
    return out;
}

// "options.dat" of the first version: the values, then the rates.
std::string VersionZeroFile(int32_t resolution, const std::vector<uint32_t>& rates)
{
    // Header, 2 bytes, two 4-byte volumes, 4-byte resolution, two flag bytes, 2 more bytes, then 4
    // bytes per rate: with three rates that is 35 + 2 + 4 + 4 + 4 + 2 + 2 + 12 = 65.
    std::string out = Header() + std::string("\0\0", 2);
    out += std::string("\x00\x00\x80\x3E", 4); // music 0.25
    out += std::string("\x00\x00\x00\x3F", 4); // sound 0.5
    test::PutU32(out, static_cast<uint32_t>(resolution));
    out += std::string("\x00\x01", 2); // windowed, helps shown
    out += std::string("\0\0", 2);
    for (uint32_t r : rates)
        test::PutU32(out, r);
    return out;
}

// Header, 2 bytes, two 4-byte volumes, 4-byte resolution, the fullscreen byte and a final byte
// that is always 1: 35 + 2 + 4 + 4 + 4 + 1 + 1 = 51 bytes, the size a fresh save has.
std::string VersionOneFile(int32_t resolution, bool fullscreen = true)
{
    std::string out = Header() + std::string("\0\x01", 2);
    out += std::string("\x00\x00\x00\x3F", 4);
    out += std::string("\x00\x00\x40\x3F", 4);
    test::PutU32(out, static_cast<uint32_t>(resolution));
    out += fullscreen ? '\x01' : '\x00';
    out += '\x01';
    return out;
}

class Options : public test::RestoringTest {
protected:
    // The config variables are registered only once; a null fullscreen variable shows they aren't
    // yet. The default adapter offers four modes, all at 60 Hz.
    void SetUp() override
    {
        if (!game_cfg_video_fullscreen)
            RegisterGameConfigVars();
        plat::recording::ResetAll();
        script.modes = {Mode(640, 480, 60), Mode(800, 600, 60), Mode(1024, 768, 60), Mode(1280, 1024, 60)};
    }
    void TearDown() override
    {
        // The journal pointer is cleared first because the volume reset below would otherwise
        // write into a test's local vector that is already gone.
        plat::audio::SetCallJournal(nullptr);
        // The sound layer's volumes as other tests expect them (the
        // variables are put back by the base).
        (void)zov::Audio::Instance()->SetVolumes(1.0f, 1.0f, 1.0f);
        test::CloseWindow(app);
        plat::SetRenderBackend(plat::RenderBackend::Automatic);
        plat::recording::ResetAll();
    }

    // Starts the device on the scripted adapter and makes the options.
    void Make()
    {
        // The adapter script and the recording backend must be in place before app.Init and Render
        // Init, since those read them.
        plat::recording::SetScript(script);
        plat::SetRenderBackend(plat::RenderBackend::Recording);
        zov::g_logfile->SetValue(folder.Path("options.log"));
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "OptionsTest", "options"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        // The log is cleared after start-up, so Switches and the log counts see only what the
        // GameOptions constructor and later calls log.
        log.Clear();
        options = std::make_unique<GameOptions>(folder.Name());
    }
    // The video-mode switches logged so far.
    Lines Switches()
    {
        // Keeps lines that begin with "Setting videomode: " (rfind at 0 is a prefix test) and the
        // exact line logged when full screen is refused.
        Lines out;
        for (const auto& line : log.Lines())
            if (line.second.rfind("Setting videomode: ", 0) == 0 ||
                line.second == "Can't switch to fullscreen mode!")
                out.push_back(line.second);
        return out;
    }
    std::string Saved() const
    {
        // Reads the whole saved file; a missing file gives an empty string.
        std::ifstream in(folder.Path("options.dat"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Tests change the script's modes and reset hook before calling Make; after that the device
    // has already read them.
    plat::recording::AdapterScript script;
    Application app;
    test::ScratchFolder folder{"options"};
    test::LogCapture log;
    std::unique_ptr<GameOptions> options;
};

TEST_F(Options, DefaultsOnAnAdapterWith1280x1024SaveAs51Bytes)
{
    Make();
    options->SaveGameOptions();
    // 35 header bytes plus 16 written here; the file holds no refresh rates.
    const std::string expected = Header() + std::string("\x00\x01"
                                                        "\x00\x00\x00\x3F"
                                                        "\x00\x00\x40\x3F"
                                                        "\x02\x00\x00\x00"
                                                        "\x01\x01",
                                                        16);
    ASSERT_EQ(expected.size(), 51u);
    EXPECT_EQ(Hex(Saved()), Hex(expected));
    EXPECT_EQ(log.Count("Saving GameOptions to file " + options->GetFilePath()), 1);
}

TEST_F(Options, AVersionZeroFileIsReadAndItsRatesWin)
{
    // With three rates the file is 65 bytes. The assertions below show 800x600 takes the file's 72
    // and the two 0xFFFFFFFF entries leave 1024x768 and 1280x1024 unsupported, although the
    // adapter lists both.
    const std::string file = VersionZeroFile(1, {72, 0xFFFFFFFFu, 0xFFFFFFFFu});
    ASSERT_EQ(file.size(), 65u);
    folder.Write("options.dat", file);
    Make();
    EXPECT_EQ(log.Count("Loading GameOptions from file " + options->GetFilePath()), 1);
    EXPECT_FLOAT_EQ(options->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(options->GetSoundVolume(), 0.5f);
    EXPECT_FALSE(options->GetFullscreen());
    EXPECT_EQ(options->GetSupportedMaxRefreshRate(GameOptions::ESR_800X600), 72u);
    EXPECT_FALSE(options->CanSupportScreenResolution(GameOptions::ESR_1024X768));
    EXPECT_FALSE(options->CanSupportScreenResolution(GameOptions::ESR_1280X1024));
    // 1024x768 is gone with the adapter's rates: the only mode left is taken.
    EXPECT_EQ(options->GetScreenResolution(), GameOptions::ESR_800X600);
    // Windowed comes from the file's flag, and a windowed switch always shows its rate as 0.
    EXPECT_EQ(Switches(), Lines{"Setting videomode: windowed, 800x600@0, 0x16"});

    // Saved again, the file has the current version and no rates.
    options->SaveGameOptions();
    EXPECT_EQ(Saved().size(), 51u);
}

TEST_F(Options, ADamagedFileKeepsWhatWasReadAndLogsTheReason)
{
    // 43 bytes end inside the second volume: 35 header, 2, 4, then 2 of the next 4, so the
    // resolution is never reached.
    folder.Write("options.dat", VersionOneFile(1).substr(0, 43));
    Make();
    EXPECT_TRUE(log.HasError("Can't load GameOptions, reason: input stream error"));
    EXPECT_FLOAT_EQ(options->GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(options->GetSoundVolume(), 0.75f);
    EXPECT_EQ(options->GetScreenResolution(), GameOptions::ESR_1280X1024);
}

// The adapter's modes and the settings, the resolution kept, its rate and
// the switches made.
struct VideoCase {
    // Turned into the test name by the generator below.
    const char* title;
    std::vector<D3DDISPLAYMODE> modes;
    std::string file; // "options.dat", empty for none
    // Written as a string into the use-current-display-settings variable before Make.
    const char* useCurrent;
    const char* fullscreenVar;
    // When set, the adapter's reset refuses any present that is not windowed.
    bool refuseFullscreen;
    GameOptions::EScreenResolution kept;
    // The maximum rate the options report for the kept resolution.
    unsigned rate;
    // Every switch logged, in order, including the refusal line.
    Lines switches;
};

std::vector<VideoCase> VideoCases()
{
    const std::vector<D3DDISPLAYMODE> all = {Mode(800, 600, 60), Mode(1024, 768, 60), Mode(1280, 1024, 60)};
    const unsigned none = GameOptions::kNoRefreshRate;
    // Worked cases: with 60, 75, 85 and 100 Hz at 1024x768 the rate chosen is 85; the 16-bit 70 Hz
    // mode is neither chosen nor listed. With none of 800x600, 1024x768 or 1280x1024 on offer,
    // 800x600 is kept with no rate and switched to at 0. With the desktop's settings used, nothing
    // is switched. A refused full screen is followed by a windowed switch at the same size.
    return {
        {"best rate under 86",
         {Mode(1024, 768, 60), Mode(1024, 768, 75), Mode(1024, 768, 85), Mode(1024, 768, 100),
          Mode(1024, 768, 70, D3DFMT_R5G6B5)},
         "",
         "0",
         "1",
         false,
         GameOptions::ESR_1024X768,
         85,
         {"Setting videomode: fullscreen, 1024x768@85, 0x16"}},
        {"a 32-bit mode with alpha counts",
         {Mode(1280, 1024, 75, D3DFMT_A8R8G8B8)},
         "",
         "0",
         "1",
         false,
         GameOptions::ESR_1280X1024,
         75,
         {"Setting videomode: fullscreen, 1280x1024@75, 0x16"}},
        {"no 1280x1024",
         {Mode(800, 600, 60), Mode(1024, 768, 60)},
         VersionOneFile(2),
         "0",
         "1",
         false,
         GameOptions::ESR_1024X768,
         60,
         {"Setting videomode: fullscreen, 1024x768@60, 0x16"}},
        {"only 800x600",
         {Mode(800, 600, 56), Mode(640, 480, 60)},
         VersionOneFile(2),
         "0",
         "1",
         false,
         GameOptions::ESR_800X600,
         56,
         {"Setting videomode: fullscreen, 800x600@56, 0x16"}},
        {"none of the three",
         {Mode(640, 480, 60), Mode(1920, 1080, 60)},
         "",
         "0",
         "1",
         false,
         GameOptions::ESR_800X600,
         none,
         {"Setting videomode: fullscreen, 800x600@0, 0x16"}},
        {"the desktop's settings kept",
         all,
         VersionOneFile(1),
         "1",
         "1",
         false,
         GameOptions::ESR_1024X768,
         60,
         {}},
        {"full screen forbidden",
         all,
         VersionOneFile(0),
         "0",
         "0",
         false,
         GameOptions::ESR_800X600,
         60,
         {"Setting videomode: windowed, 800x600@0, 0x16"}},
        {"full screen refused",
         all,
         VersionOneFile(1),
         "0",
         "1",
         true,
         GameOptions::ESR_1024X768,
         60,
         {"Setting videomode: fullscreen, 1024x768@60, 0x16", "Can't switch to fullscreen mode!",
          "Setting videomode: windowed, 1024x768@0, 0x16"}},
        {"a resolution of 7 from the file",
         all,
         VersionOneFile(7),
         "0",
         "1",
         false,
         GameOptions::ESR_1280X1024,
         60,
         {"Setting videomode: fullscreen, 1280x1024@60, 0x16"}},
        {"a resolution of -1 from the file",
         all,
         VersionOneFile(-1),
         "0",
         "1",
         false,
         GameOptions::ESR_1280X1024,
         60,
         {"Setting videomode: fullscreen, 1280x1024@60, 0x16"}},
    };
}

class VideoModes : public Options, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoModes, TheResolutionKeptItsRateAndTheSwitchesFollowTheAdapterAndTheSettings)
{
    const VideoCase& c = GetParam();
    script.modes = c.modes;
    if (c.refuseFullscreen)
        script.reset = [](const D3DPRESENT_PARAMETERS& pp) { return pp.Windowed ? D3D_OK : D3DERR_INVALIDCALL; };
    if (!c.file.empty())
        folder.Write("options.dat", c.file);
    game_cfg_use_current_display_settings->SetValue(c.useCurrent);
    game_cfg_video_fullscreen->SetValue(c.fullscreenVar);
    Make();

    EXPECT_EQ(options->GetScreenResolution(), c.kept);
    EXPECT_EQ(options->GetSupportedMaxRefreshRate(c.kept), c.rate);
    EXPECT_EQ(Switches(), c.switches);
    // Each 32-bit mode, with or without alpha, is logged once as found; every other format never
    // is.
    for (const D3DDISPLAYMODE& m : c.modes) {
        const bool listed = m.Format == D3DFMT_X8R8G8B8 || m.Format == D3DFMT_A8R8G8B8;
        EXPECT_EQ(log.Count("Found video mode: " + std::to_string(m.Width) + "x" + std::to_string(m.Height) + "@" +
                            std::to_string(m.RefreshRate) + ", 32 bpp"),
                  listed ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, VideoModes, ::testing::ValuesIn(VideoCases()),
                         [](const ::testing::TestParamInfo<VideoCase>& info) {
                             // Each character that is not a letter or digit becomes '_', e.g.
                             // "best rate under 86" becomes "best_rate_under_86".
                             std::string name;
                             for (const char* p = info.param.title; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(Options, ScriptChoicesOfAMissingOrUnknownModeStoreTheModeUsed)
{
    script.modes = {Mode(800, 600, 60), Mode(1024, 768, 75)};
    Make();
    EXPECT_EQ(options->GetScreenResolution(), GameOptions::ESR_1024X768);
    log.Clear();
    // 1280x1024 is not on this adapter, so the request leaves 1024x768 in place.
    options->ApplyVideoMode(GameOptions::ESR_1280X1024);
    EXPECT_EQ(options->GetScreenResolution(), GameOptions::ESR_1024X768);
    options->ApplyVideoMode(GameOptions::ESR_800X600);
    EXPECT_EQ(options->GetScreenResolution(), GameOptions::ESR_800X600);
    // Each unknown value ends at 1024x768, the largest mode this adapter has, not at the 800x600
    // set just before, and none of them counts as supported.
    for (int odd : {7, -1, 3}) {
        options->ApplyVideoMode(odd);
        EXPECT_EQ(options->GetScreenResolution(), GameOptions::ESR_1024X768) << odd;
        EXPECT_FALSE(options->CanSupportScreenResolution(odd)) << odd;
    }
    // Going windowed keeps the current size and shows the rate as 0.
    options->SetFullscreen(false);
    EXPECT_EQ(Switches().back(), "Setting videomode: windowed, 1024x768@0, 0x16");
    EXPECT_TRUE(options->CanSupportScreenResolution(GameOptions::ESR_800X600));
    EXPECT_FALSE(options->CanSupportScreenResolution(GameOptions::ESR_1280X1024));
}

// Each SetVolumes call as the three global volumes it sets: sample,
// stream (music plays as streams), music.
TEST_F(Options, TheConstructorSetsMusicThenSoundAndEachSetterOnlyItsOwn)
{
    Lines journal;
    // Each SetConfig call the sound layer makes is added to journal as a line of text.
    plat::audio::SetCallJournal(&journal);
    zov::snd_vol_sample->SetValue("0.2");
    zov::snd_vol_music->SetValue("0.3");
    Make();
    // Builds the three lines for config 4, 5 and 6 with volumes in percent, e.g. 0.2 becomes 20.
    auto volumes = [](int sample, int stream, int music) {
        return Lines{"BASS_SetConfig(4, " + std::to_string(sample) + ")",
                     "BASS_SetConfig(5, " + std::to_string(stream) + ")",
                     "BASS_SetConfig(6, " + std::to_string(music) + ")"};
    };
    // The first triple changes only the stream to 50, leaving the sample at the variable's 20; the
    // second changes only the sample to 75. Music stays at the variable's 30 throughout.
    Lines expected = volumes(20, 50, 30);
    for (const std::string& line : volumes(75, 50, 30))
        expected.push_back(line);
    EXPECT_EQ(journal, expected);

    journal.clear();
    options->SetMusicVolume(0.25f);
    EXPECT_EQ(journal, volumes(75, 25, 30));
    journal.clear();
    options->SetSoundVolume(1.0f);
    EXPECT_EQ(journal, volumes(100, 25, 30));
    // The variables are written back with two decimals.
    EXPECT_EQ(zov::snd_vol_stream->GetValue(), "0.25");
    EXPECT_EQ(zov::snd_vol_sample->GetValue(), "1.00");
}

} // namespace
