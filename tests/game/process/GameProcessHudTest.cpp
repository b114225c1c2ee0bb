// The HUD refresh: label layouts by state, the score's digits, the bars
// and their sparkles, the glass and hint glows, the runes and their counts,
// and the egg trails following the fill end.
#include "game/process/PlayScreenFixture.h"

#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"

#include <string>

namespace {

using test::PlayScreenTest;

// One row per state: the time already spent in it, then the expected left edge of the level label,
// left edge of the score label and x of the location label.
struct LayoutCase {
    EGameProcessState state;
    uint32_t time;
    float level, score, location;
};

class PlayScreenLayout : public PlayScreenTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PlayScreenLayout, TheLabelsTakeTheLayoutOfTheStateAndTheIntrosSwitchOneSecondIn)
{
    Enter(0, 0);
    const LayoutCase& c = GetParam();
    // From the stage layout, as a stage leaves it.
    process->SetProcessState(EGPS_PLAY, 0);
    process->UpdateProgress(0);
    // The state is set with c.time already elapsed, so the intro rows land either side of the
    // one-second switch at 10000 time units.
    process->SetProcessState(c.state, c.time);
    process->UpdateProgress(0);
    const auto level = Control<zov::UILabel>("gp_level_label");
    const auto score = Control<zov::UILabel>("gp_score_label");
    EXPECT_FLOAT_EQ(level->GetLeft(), c.level);
    // The label's x lies one width right of its left edge, so x is its right edge.
    EXPECT_FLOAT_EQ(level->GetX(), c.level + level->GetWidth());
    EXPECT_FLOAT_EQ(score->GetLeft(), c.score);
    EXPECT_FLOAT_EQ(Control<zov::UILabel>("gp_location_label")->GetX(), c.location);
}

// Play and stage end share the layout (-275, 195, 10). The picture game moves the labels to (-270,
// 190, 0). The bonus level keeps the play edges but puts the location label at 0. Each intro keeps
// the stage layout at 9999 and takes its target state's layout at 10000.
INSTANTIATE_TEST_SUITE_P(States, PlayScreenLayout,
                         ::testing::Values(LayoutCase{EGPS_PLAY, 0, -275.0f, 195.0f, 10.0f},
                                           LayoutCase{EGPS_STAGE_COMPLETE, 50000, -275.0f, 195.0f, 10.0f},
                                           LayoutCase{EGPS_ASSEMBLE_IMAGE, 0, -270.0f, 190.0f, 0.0f},
                                           LayoutCase{EGPS_BONUS_LEVEL, 0, -275.0f, 195.0f, 0.0f},
                                           LayoutCase{EGPS_ASSEMBLE_IMAGE_INTRO, 9999, -275.0f, 195.0f, 10.0f},
                                           LayoutCase{EGPS_ASSEMBLE_IMAGE_INTRO, 10000, -270.0f, 190.0f, 0.0f},
                                           LayoutCase{EGPS_BONUS_LEVEL_INTRO, 9999, -275.0f, 195.0f, 10.0f},
                                           LayoutCase{EGPS_BONUS_LEVEL_INTRO, 10000, -275.0f, 195.0f, 0.0f}));

class PlayScreenScore : public PlayScreenTest,
                        public ::testing::WithParamInterface<std::pair<float, const wchar_t*>> {};

TEST_P(PlayScreenScore, TheShownScoreHasAtLeastSevenDigitsAndNoDecimals)
{
    Enter(0, 0);
    // The label is built from the shown score, not mScore.
    Info().mShownScore = GetParam().first;
    process->UpdateProgress(0);
    EXPECT_EQ(Control<zov::UILabel>("gp_score_label")->GetText(), GetParam().second);
}

// 1234.4 loses its fraction and is padded to seven digits; an eight-digit score is shown whole,
// not cut to seven.
INSTANTIATE_TEST_SUITE_P(Scores, PlayScreenScore,
                         ::testing::Values(std::make_pair(0.0f, L"0000000"), std::make_pair(1234.4f, L"0001234"),
                                           std::make_pair(12345678.0f, L"12345678")));

TEST_F(PlayScreenTest, TheArcadeSparkleRidesOnTheFillEndOfTheShownBar)
{
    Enter(0, 0);
    process->SetProcessState(EGPS_PLAY, 0);
    Info().mArcadeShown = 0.25f;
    process->UpdateProgress(40);
    const auto bar = Control<zov::UIProgress>("gp_arcade_progress");
    EXPECT_FLOAT_EQ(bar->GetProgressValue(), 0.25f);
    const auto sparkles = effects.WithFile("resources\\effects\\fx_arcade_progress.ps");
    ASSERT_EQ(sparkles.size(), 1u);
    // Bar centre (-100, 200), half width 100: the fill end at x -150, two pixels a unit.
    const zov::Vec3 at = sparkles[0]->Get<zov::Vec3>("model_position");
    // Viewport x is the centre-relative x plus 320 and y is 240 minus it, each doubled: (-150 +
    // 320) * 2 = 340 and (240 - 200) * 2 = 80.
    EXPECT_FLOAT_EQ(at.x, (-150.0f + 320.0f) * 2.0f);
    EXPECT_FLOAT_EQ(at.y, (240.0f - 200.0f) * 2.0f);
    EXPECT_TRUE(sparkles[0]->Get<bool>("post_interface_render"));
    // The sparkle is advanced by the same 40 time units the frame was given.
    EXPECT_EQ(sparkles[0]->mUpdated, 40u);
    process->SetProcessState(EGPS_STAGE_COMPLETE, 0);
    // In the stage-complete state a new mArcadeShown does not reach the bar, which keeps the 0.25
    // from play.
    Info().mArcadeShown = 0.75f;
    process->UpdateProgress(0);
    EXPECT_FLOAT_EQ(bar->GetProgressValue(), 0.25f) << "the stage end drives the bar";
}

TEST_F(PlayScreenTest, AClassicSparkleIsRetiredTheFrameItsBarShowsFullAndKindsWithoutQuotaGetNone)
{
    Enter(0, 0, EGMT_CLASSIC); // quotas for phuktu, silvecur, gotion, mivoha and evalon
    process->SetProcessState(EGPS_PLAY, 0);
    process->UpdateProgress(0);
    // A bar and a sparkle exist only for kinds with a quota; cavor has neither.
    EXPECT_TRUE(process->GetClassicBar(EET_PHUKTU).mEffect);
    EXPECT_FALSE(process->GetClassicBar(EET_CAVOR).mEffect);
    EXPECT_FALSE(process->GetClassicBar(EET_CAVOR).mBar);
    // Five quotas pick the five-bar composite and hide the four-bar one, and gotion's bar comes
    // from the five-bar set.
    EXPECT_TRUE(Control<zov::UIObject>("game_process_classic_progress_5_composite")->GetRender());
    EXPECT_FALSE(Control<zov::UIObject>("game_process_classic_progress_4_composite")->GetRender());
    EXPECT_EQ(process->GetClassicBar(EET_GOTION).mBar, Control<zov::UIProgress>("gp_classic_progress_5_3"));
    const auto sparkle =
        boost::static_pointer_cast<test::ScreenRecordedEffect>(process->GetClassicBar(EET_PHUKTU).mEffect);
    std::string file;
    ASSERT_TRUE(sparkle->Last("ps_file", file));
    EXPECT_EQ(file, "resources\\effects\\fx_egg_progress_phuktu.ps");

    // At 0.99 the sparkle keeps running. Reaching 1.0 stops it once and clears the pointer on that
    // same frame.
    Info().mEggQuotas[EET_PHUKTU].mShown = 0.99f;
    process->UpdateProgress(10);
    EXPECT_EQ(sparkle->mStops, 0);
    Info().mEggQuotas[EET_PHUKTU].mShown = 1.0f;
    process->UpdateProgress(10);
    EXPECT_FLOAT_EQ(process->GetClassicBar(EET_PHUKTU).mBar->GetProgressValue(), 1.0f);
    EXPECT_EQ(sparkle->mStops, 1);
    EXPECT_FALSE(process->GetClassicBar(EET_PHUKTU).mEffect);
    // A later frame with the bar still full creates no replacement.
    process->UpdateProgress(10);
    EXPECT_FALSE(process->GetClassicBar(EET_PHUKTU).mEffect) << "a full bar gets no new sparkle";
}

TEST_F(PlayScreenTest, AGlowFadeFromOneToZeroIsHalfWayAtHalfASecondAndGoneAtOne)
{
    Enter(0, 0);
    process->SetGlassGlow(EEBC_GOOD, GameProcess::GlowFade{1.0f, 0.0f, 0});
    const auto glow = boost::static_pointer_cast<test::ScreenRecordedEffect>(process->GetGlowEffect(EEBC_GOOD));
    // Half of 10000 units gives alpha 0.5, stored as 0x7F, with the colour channels left white.
    process->UpdateHudEffects(5000);
    EXPECT_EQ(glow->Get<zov::ARGB>("color").value, 0x7FFFFFFFu);
    process->UpdateHudEffects(5000);
    EXPECT_EQ(glow->Get<zov::ARGB>("color").value, 0x00FFFFFFu);
    // The set count is kept so the third update can show that nothing is sent once the fade has
    // ended.
    const size_t sets = glow->mSets.size();
    process->UpdateHudEffects(5000);
    EXPECT_EQ(glow->mSets.size(), sets) << "a finished fade sends nothing more";
}

TEST_F(PlayScreenTest, TheHintGlowCrossFadesToTheActiveEffectInTwoSeconds)
{
    Enter(0, 0);
    const auto hint = effects.WithFile("resources\\effects\\fx_hint.ps");
    const auto active = effects.WithFile("resources\\effects\\fx_hint_active.ps");
    ASSERT_EQ(hint.size(), 1u);
    ASSERT_EQ(active.size(), 1u);
    process->SetProcessState(EGPS_PLAY, 0);
    process->SetHintGlow(true, 0);
    process->Update(10000);
    // After 10000 units both effects are at half: the active one rising to 127, the hint falling
    // to 127.
    EXPECT_EQ(active[0]->Get<zov::ARGB>("color").a, 127);
    EXPECT_EQ(hint[0]->Get<zov::ARGB>("color").a, 127);
    process->Update(10000);
    // After 20000 units the cross-fade is complete.
    EXPECT_EQ(active[0]->Get<zov::ARGB>("color").a, 255);
    EXPECT_EQ(hint[0]->Get<zov::ARGB>("color").a, 0);
}

// Owned count, expected rune colour, and whether the count label shows.
struct RuneCase {
    int owned;
    uint32_t color;
    bool countShown;
};

class PlayScreenRunes : public PlayScreenTest, public ::testing::WithParamInterface<RuneCase> {};

TEST_P(PlayScreenRunes, ARuneShowsFullOnlyWhenOwnedAndItsCountFromTwo)
{
    Enter(0, 0);
    Info().mGameBonuses[EGBT_MAGIC_DUST] = GetParam().owned;
    // Labels first, then the HUD effects, which apply the rune colour and advance the effect by
    // 10.
    process->UpdateGameBonusLabels();
    process->UpdateHudEffects(10);
    const auto rune =
        boost::static_pointer_cast<test::ScreenRecordedEffect>(process->GetGameBonusButton(EGBT_MAGIC_DUST).mRuneEffect);
    EXPECT_EQ(rune->Get<zov::ARGB>("color").value, GetParam().color);
    EXPECT_EQ(rune->mUpdated, 10u);
    const auto count = Control<zov::UILabel>("gp_bonus_magic_dust_count");
    EXPECT_EQ(count->GetRender(), GetParam().countShown);
    if (GetParam().countShown) {
        EXPECT_EQ(count->GetText(), std::to_wstring(GetParam().owned));
    }
}

// None owned dims the rune to alpha 0x40. One shows it full with no count. Two and twelve also
// show the number.
INSTANTIATE_TEST_SUITE_P(Owned, PlayScreenRunes,
                         ::testing::Values(RuneCase{0, 0x40FFFFFFu, false}, RuneCase{1, 0xFFFFFFFFu, false},
                                           RuneCase{2, 0xFFFFFFFFu, true}, RuneCase{12, 0xFFFFFFFFu, true}));

TEST_F(PlayScreenTest, RuneBarsShowTheRunesAsAShareOfTheStagesThreshold)
{
    Enter(0, 0); // thresholds 9, 11 and 13
    // Three erase-colour runes against the first threshold, 9, fill the red bar to a third; blue
    // has no runes.
    Info().mRunes[EGBT_ERASE_COLOR] = 3;
    process->UpdateProgress(0);
    EXPECT_FLOAT_EQ(Control<zov::UIProgress>("gp_interface_red_progress")->GetProgressValue(), 3.0f / 9.0f);
    EXPECT_FLOAT_EQ(Control<zov::UIProgress>("gp_interface_blue_progress")->GetProgressValue(), 0.0f);
}

TEST_F(PlayScreenTest, EggTrailsFollowTheFillEndUntilTheyReportTheyHaveArrived)
{
    Enter(0, 0);
    const auto flying = boost::make_shared<test::ScreenRecordedEffect>("fx_particle_trail");
    const auto landing = boost::make_shared<test::ScreenRecordedEffect>("fx_particle_trail");
    // The landing trail reports it has finished; the flying one does not.
    landing->mFinished = true;
    process->AddEggTrail(GameProcess::EggTrail{flying, EET_PHUKTU});
    process->AddEggTrail(GameProcess::EggTrail{landing, EET_GOTION});
    // A full bar puts the fill end at the bar's right edge.
    Control<zov::UIProgress>("gp_arcade_progress")->SetProgressValue(1.0f);
    process->UpdateHudEffects(20);
    // The finished trail is dropped in this update, leaving only the flying one.
    ASSERT_EQ(process->GetEggTrails().size(), 1u);
    EXPECT_EQ(process->GetEggTrails().front().mEffect, flying);
    // Bar centre (-100, 200), half width 100, full: (0 + 320, 240 - 200) in viewport units.
    const zov::Vec2 end = flying->Get<zov::Vec2>("finish_position");
    // Unlike the sparkle's model position, the finish position is in viewport units and not
    // doubled.
    EXPECT_FLOAT_EQ(end.x, 320.0f);
    EXPECT_FLOAT_EQ(end.y, 40.0f);
    // The landing trail is still updated once on the frame it is removed.
    EXPECT_EQ(landing->mUpdates, 1);
}

} // namespace
