// The music manager against the sound face's call journal, and one
// cross-fade rendered on the manual output.
#include "game/base/MusicManager.h"

#include "support/AudioTestUtil.h"
#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"
#include "engine/media/Stream.h"

#include "platform/bass/AudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Indexed by track number when Calls renames handles, so the order must match EMT_MENU, EMT_GAME,
// EMT_BONUS as the expectations use them.
const char* const kTrackNames[] = {"menu", "game", "bonus"};

// Three pieces on the manual output: sines of their own pitch, the menu's
// longer than the 8 s its first play skips.
class Music : public test::RestoringTest {
protected:
    Music() : dir("music")
    {
        // The scratch folder is searched first. The Manual backend mixes only when RenderManual is
        // called, so the tests decide exactly when audio advances.
        zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
        zov::snd_on->SetValue("1");
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Manual);
        EXPECT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    }
    ~Music() override
    {
        // The journal is detached before the manager goes, so its stop calls are not recorded. The
        // manager and both stream caches are released before BASS_Free closes the device, and the
        // backend is set back to Automatic for the tests that follow.
        plat::audio::SetCallJournal(nullptr);
        manager.reset();
        zov::g_streamCache.Clear();
        zov::g_streamWaveCache.Clear();
        BASS_Free();
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Automatic);
    }

    void Piece(const char* name, double hz, double seconds, bool withWave = true)
    {
        const std::string wave = std::string(name) + ".wav";
        // With withWave false, only the .stream file is written and its wave line names a missing
        // file. The 0.70 volume is what shows up as 70 in the expected slides.
        if (withWave)
            dir.Write(wave, test::MakeWav(test::Sine(hz, seconds, 0.5), 1));
        dir.Write(std::string("music/") + name + ".stream",
                  "stream\n{\n    volume 0.70\n    wave " + wave + "\n}\n");
    }
    void Load(bool gameWave = true)
    {
        // The menu piece is 10 s long, so the 8 s seek on its first play lands inside it. The
        // journal is attached only after LoadStreams, so loading calls never appear in it.
        Piece("menu", 440, 10.0);
        Piece("game", 660, 3.0, gameWave);
        Piece("bonus", 880, 3.0);
        manager = std::make_unique<MusicManager>();
        manager->LoadStreams();
        plat::audio::SetCallJournal(&journal);
    }
    // The journal since the last call, channels named after their tracks.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        for (std::string line : journal) {
            for (int t = 0; t < EMT_MAX_TRACKS; ++t) {
                if (!manager->GetChannel(t))
                    continue;
                for (const char* end : {",", ")"}) {
                    // The handle is matched with its opening parenthesis and with a following
                    // comma or closing parenthesis, so a shorter number inside a longer one is not
                    // renamed. Tracks without a channel are skipped, which leaves a zero handle as
                    // "(0,".
                    const std::string handle = "(" + std::to_string(manager->GetChannel(t)) + end;
                    const size_t at = line.find(handle);
                    if (at != std::string::npos)
                        line.replace(at, handle.size(), std::string("(") + kTrackNames[t] + end);
                }
            }
            out.push_back(line);
        }
        journal.clear();
        return out;
    }
    // 8 * 44100 * 2 = 705600, the position the first menu play is expected to pass to
    // BASS_ChannelSetPosition.
    static std::string Bytes8s() { return std::to_string(8 * 44100 * 2); }

    test::ScratchFolder dir;
    std::unique_ptr<MusicManager> manager;
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(Music, TheFirstMenuPlayStartsSilentSlidesUpAndSeeksToEightSeconds)
{
    Load();
    // PlayTrack alone makes no call. The first Update starts the menu at volume 0 and slides it to
    // 70 over 2000 ms for 20000 ticks (one tenth), then seeks to 8 s. After that the countdown is
    // negative, and a long Update does nothing more.
    manager->PlayTrack(EMT_MENU, 20000);
    EXPECT_EQ(Calls(), Lines{});
    manager->Update(1);
    EXPECT_EQ(Calls(), (Lines{"BASS_ChannelSetAttributes(menu, -1, 0, -101)", "BASS_ChannelPlay(menu, 0)",
                              "BASS_ChannelSlideAttributes(menu, -1, 70, -101, 2000)",
                              "BASS_ChannelSeconds2Bytes(menu, 8.00)",
                              "BASS_ChannelSetPosition(menu, " + Bytes8s() + ")"}));
    EXPECT_EQ(manager->GetCurrentTrack(), EMT_MENU);
    EXPECT_LT(manager->GetCountdown(), 0);
    manager->Update(100000);
    EXPECT_EQ(Calls(), Lines{});
}

TEST_F(Music, MenuToGameToMenuPausesAndResumesWithoutASecondSeek)
{
    Load();
    manager->PlayTrack(EMT_MENU, 20000);
    manager->Update(1);
    (void)Calls();

    // The fade-out starts at request time: 50000 ticks gives a 5000 ms slide to 0.
    manager->PlayTrack(EMT_GAME, 50000);
    EXPECT_EQ(Calls(), Lines{"BASS_ChannelSlideAttributes(menu, -1, 0, -101, 5000)"});
    manager->Update(50000);
    EXPECT_EQ(Calls(), Lines{}) << "the fade-out runs its whole length";
    // The countdown must pass below zero, so the switch happens only one tick after the full
    // 50000. The old track is paused rather than stopped.
    manager->Update(1);
    EXPECT_EQ(Calls(),
              (Lines{"BASS_ChannelPause(menu)", "BASS_ChannelSetAttributes(game, -1, 0, -101)",
                     "BASS_ChannelPlay(game, 0)", "BASS_ChannelSlideAttributes(game, -1, 70, -101, 5000)"}));

    manager->PlayTrack(EMT_MENU, 20000);
    // A single Update of 20001 both fades and pauses the game and starts the menu again. No
    // Seconds2Bytes or SetPosition call appears, so the menu resumes where it paused.
    manager->Update(20001);
    EXPECT_EQ(Calls(), (Lines{"BASS_ChannelSlideAttributes(game, -1, 0, -101, 2000)", "BASS_ChannelPause(game)",
                              "BASS_ChannelSetAttributes(menu, -1, 0, -101)", "BASS_ChannelPlay(menu, 0)",
                              "BASS_ChannelSlideAttributes(menu, -1, 70, -101, 2000)"}));
}

TEST_F(Music, TheTrackAlreadyCurrentIsLeftAloneEvenWhileItFadesOut)
{
    Load();
    manager->PlayTrack(EMT_MENU, 20000);
    manager->Update(1);
    (void)Calls();
    manager->PlayTrack(EMT_MENU, 20000);
    EXPECT_EQ(Calls(), Lines{});

    manager->PlayTrack(EMT_GAME, 20000);
    (void)Calls();
    // While the menu fades toward the game, a request for the menu is ignored and the game stays
    // the requested track.
    manager->PlayTrack(EMT_MENU, 20000);
    EXPECT_EQ(Calls(), Lines{});
    EXPECT_EQ(manager->GetRequestedTrack(), EMT_GAME);
    manager->Update(20001);
    EXPECT_EQ(manager->GetCurrentTrack(), EMT_GAME);
}

TEST_F(Music, ARequestMidFadeRestartsTheFadeOutAndOnlyTheLastRequestStarts)
{
    Load();
    manager->PlayTrack(EMT_MENU, 20000);
    manager->Update(1);
    manager->PlayTrack(EMT_GAME, 20000);
    manager->Update(15000);
    (void)Calls();

    // Midway through the menu's fade, a new request restarts the slide with its own length and
    // resets the wait. The game request is replaced and never gets a channel.
    manager->PlayTrack(EMT_BONUS, 50000);
    EXPECT_EQ(Calls(), Lines{"BASS_ChannelSlideAttributes(menu, -1, 0, -101, 5000)"});
    manager->Update(50000);
    EXPECT_EQ(Calls(), Lines{});
    manager->Update(1);
    EXPECT_EQ(Calls(),
              (Lines{"BASS_ChannelPause(menu)", "BASS_ChannelSetAttributes(bonus, -1, 0, -101)",
                     "BASS_ChannelPlay(bonus, 0)", "BASS_ChannelSlideAttributes(bonus, -1, 70, -101, 5000)"}));
    EXPECT_EQ(manager->GetChannel(EMT_GAME), 0u) << "the game track never started";
}

TEST_F(Music, AStreamThatFailedToLoadStaysSilent)
{
    Load(false);
    manager->PlayTrack(EMT_GAME, 0);
    manager->Update(1);
    EXPECT_EQ(manager->GetChannel(EMT_GAME), 0u);
    // Every recorded call names handle 0, and 4410 rendered stereo frames must be exactly zero.
    for (const std::string& line : Calls())
        EXPECT_NE(line.find("(0,"), std::string::npos) << line;
    std::vector<float> mix(2 * 4410);
    plat::audio::RenderManual(mix.data(), 4410);
    for (float v : mix)
        ASSERT_EQ(v, 0.0f);
}

TEST_F(Music, DestructionStopsEveryChannelItMadeAndIsHarmlessAfterTheDeviceClosed)
{
    Load();
    manager->PlayTrack(EMT_MENU, 0);
    manager->Update(1);
    manager->PlayTrack(EMT_BONUS, 0);
    manager->Update(1);
    const DWORD menu = manager->GetChannel(EMT_MENU), bonus = manager->GetChannel(EMT_BONUS);
    (void)Calls();
    manager.reset();
    // Only channels that were made are stopped, in track order. The journal is read raw because
    // Calls would rename the handles.
    EXPECT_EQ(journal, (Lines{"BASS_ChannelStop(" + std::to_string(menu) + ")",
                              "BASS_ChannelStop(" + std::to_string(bonus) + ")"}));
    EXPECT_EQ(BASS_ChannelIsActive(menu), static_cast<DWORD>(BASS_ACTIVE_STOPPED));

    journal.clear();
    Load();
    manager->PlayTrack(EMT_MENU, 0);
    manager->Update(1);
    BASS_Free();
    manager.reset(); // a closed device refuses the handle; nothing more happens
    // Six lines: five from the menu's first play, plus one stop attempt on the freed device.
    EXPECT_EQ(journal.size(), 6u);
}

// The shipped music: the three pieces load, and the menu's is longer than
// the 8 s its first play skips, so that the seek lands inside it.
TEST_F(Music, TheShippedPiecesLoadAndTheMenusIsLongerThanItsFirstSkip)
{
    zov::FileSystem::Instance()->AddSearchPath(test::NamePrefix(ZOV_GAME_DIR_FROM_TESTS),
                                               zov::FileSystem::kHighPriority);
    manager = std::make_unique<MusicManager>();
    manager->LoadStreams();
    // The cache is looked up under these backslash-separated names.
    for (const char* name : {"music\\menu.stream", "music\\game.stream", "music\\bonus.stream"}) {
        boost::shared_ptr<zov::Stream> stream = zov::g_streamCache.Get(name);
        ASSERT_TRUE(stream) << name;
        EXPECT_NE(stream->GetChannel(), 0u) << name;
    }
    const DWORD menu = zov::g_streamCache.Get("music\\menu.stream")->GetChannel();
    const QWORD length = BASS_ChannelGetLength(menu);
    EXPECT_GT(BASS_ChannelBytes2Seconds(menu, length), 8.0f);
    // The check is made in both seconds and bytes, matching the 8 s seek on the menu's first play.
    EXPECT_GT(length, BASS_ChannelSeconds2Bytes(menu, 8.0f));
}

double Rms(const std::vector<float>& stereo, size_t from, size_t frames)
{
    double sum = 0;
    // Reads only the even indexes, that is the left channel of interleaved stereo, over frames
    // starting at from.
    for (size_t i = from; i < from + frames; ++i)
        sum += static_cast<double>(stereo[2 * i]) * stereo[2 * i];
    return std::sqrt(sum / static_cast<double>(frames));
}

// Menu at full level, then a switch to the game with a fade of 20000 ticks:
// 2 s down to silence, then 2 s up. Rendered in frames of 1/10 s with an
// update of 1000 ticks each, as the game's frames would.
TEST_F(Music, AMenuToGameSwitchFallsToSilenceOverTwoSecondsAndThenTheGameRises)
{
    Load();
    manager->PlayTrack(EMT_MENU, 0);
    manager->Update(1);
    // 4410 frames is 0.1 s at 44100 Hz. Each step pairs one Update of 1000 ticks with one render,
    // so 20000 ticks spans 20 steps, or 2 s.
    const size_t step = 4410;
    std::vector<float> mix;
    std::vector<double> levels;
    auto renderStep = [&] {
        std::vector<float> part(2 * step);
        plat::audio::RenderManual(part.data(), step);
        mix.insert(mix.end(), part.begin(), part.end());
        levels.push_back(Rms(part, 0, step));
    };
    renderStep();
    manager->PlayTrack(EMT_GAME, 20000);
    for (int i = 0; i < 45; ++i) {
        manager->Update(1000);
        renderStep();
    }
    // The mix is written to a temporary WAV and the levels are printed, so the fade can be
    // listened to and read.
    test::WriteStereoWav(test::TempPath("music_menu_to_game.wav"), mix);
    std::cout << "level (RMS) per 0.1 s, switch after the first:";
    for (double l : levels)
        std::cout << " " << std::round(l * 1000) / 1000;
    std::cout << "\n";

    // levels[0] is the menu at full level before the switch. Step 10 is halfway down, step 20 is
    // silent, step 31 is about halfway up, and step 44 is back at full.
    const double full = levels[0];
    ASSERT_GT(full, 0.05);
    // The menu falls step by step to silence at 2 s.
    for (int i = 2; i <= 19; ++i)
        EXPECT_LE(levels[i], levels[i - 1] + 1e-3) << "step " << i;
    EXPECT_NEAR(levels[10], full / 2, full * 0.15);
    EXPECT_LT(levels[20], full * 0.06);
    // Then the game's piece rises back to full over the next 2 s.
    for (int i = 23; i <= 40; ++i)
        EXPECT_GE(levels[i], levels[i - 1] - 1e-3) << "step " << i;
    EXPECT_NEAR(levels[31], full / 2, full * 0.2);
    EXPECT_NEAR(levels[44], full, full * 0.05);
}

} // namespace
