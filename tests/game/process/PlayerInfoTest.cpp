// Score keeping: group and cascade scores with their labels and sounds, the
// good and power bonuses, runes and their carrying, arcade and classic
// progress, the bonus board's points and the help bits.
#include "game/process/ProcessTestSupport.h"

#include "support/AudioTestUtil.h"
#include "support/FileTestUtil.h"

#include "game/process/PlayerInfo.h"

#include "engine/core/BooksManager.h"
#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"

#include "platform/host/Platform.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

typedef GameProcess::PlayerInfo PlayerInfo;

// The direction the two scripted draws give, as the label offsets use it.
zov::Vec2 Direction(int first, int second)
{
    // Each draw is centred on 16383.5 and the pair is normalised: Direction(30000, 2000) gives x
    // 13616.5 and y -14383.5, length about 19806, so roughly (0.687, -0.726).
    const double x = first - 16383.5, y = second - 16383.5;
    const double length = std::sqrt(x * x + y * y);
    return zov::Vec2(static_cast<float>(x / length), static_cast<float>(y / length));
}

LocationConfig::StageConfig Stage()
{
    // A stage where the arcade bar is full at 100 and neither starts filled nor drains. No classic
    // quotas are set, each game bonus needs 10 runes, and power eggs are allowed.
    LocationConfig::StageConfig stage;
    stage.arcade_score = 100.0f;
    stage.arcade_start = 0.0f;
    stage.arcade_decrease_speed = 0.0f;
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.classic_eggs_count[k] = 0;
    stage.game_bonus_erase_color_progress = 10;
    stage.game_bonus_shuffle_progress = 10;
    stage.game_bonus_magic_dust_progress = 10;
    stage.bad_bonus_turn = 3;
    stage.bonus_config.allow_power_egg = true;
    return stage;
}

// Each test starts on Stage() in arcade mode with the play texts loaded, and only score and bonus
// labels are recorded as effects.
class PlayerInfoTest : public test::RestoringTest {
protected:
    PlayerInfoTest() : profile(EGMT_ARCADE), effects({"fx_score_label", "fx_bonus_label"})
    {
        test::AddPlayTexts();
        // Resetting in the constructor gives every test a PlayerInfo already set to Stage().
        info.ResetForStage(Stage());
    }

    test::SavedRand savedRand;
    test::ProfileGuard profile;
    test::ScreenEffectRecorder effects;
    PlayerInfo info;
};

TEST_F(PlayerInfoTest, AGroupOfFourAtMultiplierThreeScoresSixtyCellByCellAndShowsItNearTheGroup)
{
    // The expected 60 is five points a cell times the multiplier, 4 × 5 × 3; the next test's one
    // cell at multiplier 1 gives 5.
    info.mMultiplier = 3;
    for (int i = 0; i < 4; ++i)
        info.OnCellDestroyed(nullptr);
    // Two scripted draws pick the label's direction. With Direction(30000, 2000) near (0.687,
    // -0.726), the label sits 20 units out, at about (113.8, 35.5).
    savedRand.Script({30000, 2000});
    info.OnGroupDestroyed(4, 100.0f, 50.0f);

    EXPECT_FLOAT_EQ(info.mScore, 60.0f);
    EXPECT_EQ(info.mMaxGroup, 4);
    EXPECT_EQ(test::ProfileGuard::Mode().score, 0) << "cells do not write the profile";
    ASSERT_EQ(effects.made.size(), 1u);
    const auto& label = effects.made[0];
    EXPECT_EQ(label->mName, "fx_score_label");
    EXPECT_EQ(label->Get<std::wstring>("text"), L"60");
    const zov::Vec2 u = Direction(30000, 2000);
    const zov::Vec2 at = label->Get<zov::Vec2>("position");
    EXPECT_NEAR(at.x, 100.0f + 20.0f * u.x, 0.05f);
    EXPECT_NEAR(at.y, 50.0f + 20.0f * u.y, 0.05f);
    EXPECT_FLOAT_EQ(label->Get<float>("size"), 0.7f);
    EXPECT_EQ(label->Get<unsigned int>("total_time"), 10000u);
    EXPECT_EQ(label->mInits.size(), 1u);
    EXPECT_EQ(EffectsManager::Instance()->GetCount(), 1u) << "handed to the manager";
    EXPECT_FLOAT_EQ(info.mLastLabelPos.x, 100.0f);
    EXPECT_FLOAT_EQ(info.mLastLabelPos.y, 50.0f);
}

TEST_F(PlayerInfoTest, WithEffectsOffAGroupStillScoresButShowsNoLabelAndKeepsTheLastLabelPlace)
{
    zov::Cmd::Instance()->FindVar("g_effects")->SetValue("0");
    info.OnCellDestroyed(nullptr);
    info.OnGroupDestroyed(3, 10.0f, 20.0f);
    info.OnCascade();
    EXPECT_FLOAT_EQ(info.mScore, 5.0f);
    EXPECT_EQ(info.mMultiplier, 2);
    EXPECT_TRUE(effects.made.empty());
    // The last label place stays at 320, 200, where the fresh PlayerInfo had it, since no label
    // was shown.
    EXPECT_FLOAT_EQ(info.mLastLabelPos.x, 320.0f);
    EXPECT_FLOAT_EQ(info.mLastLabelPos.y, 200.0f);
}

TEST_F(PlayerInfoTest, ACascadeRaisesTheMultiplierAndShowsTheComboHalfWayToTheCentre)
{
    // The combo goes halfway between the centre and a point 100 units from the last label; with
    // centre (398, 240) that is half the offset point plus (199, 120).
    info.mLastLabelPos = zov::Vec2(100.0f, 60.0f);
    info.mLabelCentre = zov::Vec2(398.0f, 240.0f);
    savedRand.Script({1000, 31000});
    info.OnCascade();
    EXPECT_EQ(info.mMultiplier, 2);
    ASSERT_EQ(effects.made.size(), 1u);
    EXPECT_EQ(effects.made[0]->Get<std::wstring>("text"), test::BookText("GP_combo", {2}));
    const zov::Vec2 u = Direction(1000, 31000);
    const zov::Vec2 at = effects.made[0]->Get<zov::Vec2>("position");
    // The engine's approximate square root leaves a tenth of a unit at this length.
    EXPECT_NEAR(at.x, (100.0f + 100.0f * u.x) * 0.5f + 199.0f, 0.3f);
    EXPECT_NEAR(at.y, (60.0f + 100.0f * u.y) * 0.5f + 120.0f, 0.3f);
}

struct PraiseCase {
    int multiplier;
    bool praised;
};

class PlayerInfoPraise : public PlayerInfoTest, public ::testing::WithParamInterface<PraiseCase> {};

TEST_P(PlayerInfoPraise, OnlyATurnWithMoreThanFourStepsIsPraisedAndEveryTurnResetsTheMultiplier)
{
    // The multiplier at the turn's end decides praise: 5 and 11 exceed four and are praised, while
    // 1 and 4 are not.
    info.mMultiplier = GetParam().multiplier;
    info.mMaxMultiplier = 2;
    info.mLabelCentre = zov::Vec2(250.0f, 260.0f);
    savedRand.Script({7}); // 7 % 3 picks the second text
    info.OnTurnEnded();
    EXPECT_EQ(info.mMultiplier, 1);
    // The turn's multiplier is kept as the maximum before it resets to 1: 11 raises the recorded
    // 2, while 1 and 4 leave it.
    EXPECT_EQ(info.mMaxMultiplier, std::max(2, GetParam().multiplier));
    const auto labels = effects.Named("fx_bonus_label");
    ASSERT_EQ(labels.size(), GetParam().praised ? 1u : 0u);
    if (GetParam().praised) {
        EXPECT_EQ(labels[0]->Get<std::wstring>("text"), test::BookText("GP_happy_text1", {}));
        // The praise label is placed at the label centre itself, not near a group.
        EXPECT_FLOAT_EQ(labels[0]->Get<zov::Vec2>("position").x, 250.0f);
        EXPECT_FLOAT_EQ(labels[0]->Get<zov::Vec2>("position").y, 260.0f);
        EXPECT_FLOAT_EQ(labels[0]->Get<float>("size"), 1.0f);
        EXPECT_EQ(labels[0]->Get<unsigned int>("total_time"), 30000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Multipliers, PlayerInfoPraise,
                         ::testing::Values(PraiseCase{1, false}, PraiseCase{4, false}, PraiseCase{5, true},
                                           PraiseCase{11, true}));

// One row below: whether power eggs are allowed, the multiplier after the cascade, the good and
// power counts before and after, and the glass fills.
struct CascadeBonusCase {
    bool allowPower;
    int multiplier; // already raised by the cascade
    int good, power;
    int newGood, newPower;
    float goodFrom, goodTo, powerFrom, powerTo;
};

class PlayerInfoCascadeBonus : public PlayerInfoTest, public ::testing::WithParamInterface<CascadeBonusCase> {};

TEST_P(PlayerInfoCascadeBonus, TheMultiplierEarnsAGoodOrAPowerBonusAndTheGlassFillsToSixAndThree)
{
    const CascadeBonusCase& c = GetParam();
    LocationConfig::StageConfig stage = Stage();
    stage.bonus_config.allow_power_egg = c.allowPower;
    info.mMultiplier = c.multiplier;
    info.mGoodBonuses = c.good;
    info.mPowerBonuses = c.power;
    const PlayerInfo::GlassFill fill = info.EarnCascadeBonus(stage);
    EXPECT_EQ(info.mGoodBonuses, c.newGood);
    EXPECT_EQ(info.mPowerBonuses, c.newPower);
    EXPECT_FLOAT_EQ(fill.goodFrom, c.goodFrom);
    EXPECT_FLOAT_EQ(fill.goodTo, c.goodTo);
    EXPECT_FLOAT_EQ(fill.powerFrom, c.powerFrom);
    EXPECT_FLOAT_EQ(fill.powerTo, c.powerTo);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PlayerInfoCascadeBonus,
    ::testing::Values(CascadeBonusCase{true, 2, 0, 0, 1, 0, 0.0f, 1.0f / 6, 0.0f, 0.0f},
                      CascadeBonusCase{true, 4, 1, 0, 1, 1, 1.0f / 6, 1.0f / 6, 0.0f, 1.0f / 3},
                      CascadeBonusCase{true, 7, 2, 1, 2, 2, 2.0f / 6, 2.0f / 6, 1.0f / 3, 2.0f / 3},
                      CascadeBonusCase{true, 10, 3, 2, 3, 3, 0.5f, 0.5f, 2.0f / 3, 1.0f},
                      CascadeBonusCase{true, 5, 5, 3, 6, 3, 5.0f / 6, 1.0f, 1.0f, 1.0f},
                      CascadeBonusCase{true, 6, 6, 4, 7, 4, 1.0f, 1.0f, 1.0f, 1.0f},
                      CascadeBonusCase{false, 4, 1, 2, 2, 0, 1.0f / 6, 2.0f / 6, 0.0f, 0.0f}));

TEST_F(PlayerInfoTest, TheTenthRuneOfThresholdTenCompletesAGameBonusAndLeavesNoProgress)
{
    // At threshold 10 the ninth rune writes 0.9 to the profile's progress; the tenth returns true
    // and sets both the count and the progress back to 0.
    info.mRunes[EGBT_SHUFFLE] = 8;
    EXPECT_FALSE(info.CollectRune(EGBT_SHUFFLE, 10));
    EXPECT_EQ(info.mRunes[EGBT_SHUFFLE], 9);
    EXPECT_FLOAT_EQ(test::ProfileGuard::Mode().bonuses_progress[EGBT_SHUFFLE], 0.9f);
    EXPECT_TRUE(info.CollectRune(EGBT_SHUFFLE, 10));
    EXPECT_EQ(info.mRunes[EGBT_SHUFFLE], 0);
    EXPECT_FLOAT_EQ(test::ProfileGuard::Mode().bonuses_progress[EGBT_SHUFFLE], 0.0f);
    EXPECT_EQ(info.mRunes[EGBT_ERASE_COLOR], 0);
}

// Runes collected at threshold from, carried into a stage of threshold to, and the count expected
// back.
struct CarryCase {
    int runes, from, to, expected;
};

class PlayerInfoRuneCarry : public PlayerInfoTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(PlayerInfoRuneCarry, RunesTravelAsAFractionOfTheThresholdAndComeBackWhole)
{
    const CarryCase& c = GetParam();
    for (int i = 0; i < c.runes; ++i)
        (void)info.CollectRune(EGBT_MAGIC_DUST, c.from);
    // Two finished bonuses in the profile come back as two in mGameBonuses after the restore.
    test::ProfileGuard::Mode().bonuses_count[EGBT_MAGIC_DUST] = 2;
    LocationConfig::StageConfig next = Stage();
    next.game_bonus_magic_dust_progress = c.to;
    // The -1 marks the count, so the check shows it was written anew rather than left over.
    info.mRunes[EGBT_MAGIC_DUST] = -1;
    info.ResetForStage(next);
    info.RestoreGameBonuses(next);
    EXPECT_EQ(info.mRunes[EGBT_MAGIC_DUST], c.expected);
    EXPECT_EQ(info.mGameBonuses[EGBT_MAGIC_DUST], 2);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, PlayerInfoRuneCarry,
                         ::testing::Values(CarryCase{5, 10, 20, 10}, CarryCase{7, 10, 10, 7},
                                           CarryCase{13, 22, 22, 13}, CarryCase{7, 23, 23, 7},
                                           CarryCase{14, 23, 23, 14}, CarryCase{15, 29, 29, 15},
                                           CarryCase{0, 10, 10, 0}));

TEST_F(PlayerInfoTest, ArcadeAnEggAtNinetySixOfHundredCompletesInThatUpdateWhileTheBarClimbsHalfABarASecond)
{
    // The egg takes progress from 96 to 101, past the 100 at which this stage's bar is full.
    info.mArcadeProgress = 96.0f;
    info.mArcadeShown = 0.5f;
    info.OnEggCollected(EET_CAVOR);
    EXPECT_FLOAT_EQ(info.mArcadeProgress, 101.0f);
    // 2000 units raise the shown bar from 0.5 to 0.6, half a bar per 10000, and the stage
    // completes in the same update. The next 20000 would add 1.0, but the bar stops at 1.
    info.Update(2000);
    EXPECT_TRUE(info.mStageComplete);
    EXPECT_FLOAT_EQ(info.mArcadeShown, 0.6f);
    info.Update(20000);
    EXPECT_FLOAT_EQ(info.mArcadeShown, 1.0f);
    info.mArcadeProgress = 20.0f;
    info.Update(0);
    EXPECT_FLOAT_EQ(info.mArcadeShown, 0.2f) << "the bar falls at once";
    EXPECT_TRUE(info.mStageComplete) << "completion stays until the next stage";
}

TEST_F(PlayerInfoTest, ArcadeProgressDrainsToZeroAndAHintCostsFivePercentNeverBelowZero)
{
    LocationConfig::StageConfig stage = Stage();
    stage.arcade_start = 3.0f;
    stage.arcade_decrease_speed = 2.0f;
    // Start 3 with a drain of 2: a hint's five percent of the 100 bar takes 3 to 0 rather than -2,
    // and 20000 units of drain also stop at 0.
    info.ResetForStage(stage);
    EXPECT_TRUE(info.DecreaseArcadeProgress());
    EXPECT_FLOAT_EQ(info.mArcadeProgress, 0.0f);
    info.mArcadeProgress = 3.0f;
    info.Update(20000);
    EXPECT_FLOAT_EQ(info.mArcadeProgress, 0.0f);
    info.mArcadeProgress = 50.0f;
    EXPECT_TRUE(info.DecreaseArcadeProgress());
    EXPECT_FLOAT_EQ(info.mArcadeProgress, 45.0f);
    EXPECT_FALSE(info.mStageComplete);
}

TEST_F(PlayerInfoTest, ClassicCompletionWaitsForTheLastBarToBeShownFullAndHintsCostNothing)
{
    test::ProfileGuard::Profile().game_mode = EGMT_CLASSIC;
    LocationConfig::StageConfig stage = Stage();
    // Quotas of four gotion and two kideur eggs; every other type has none here.
    stage.classic_eggs_count[EET_GOTION] = 4;
    stage.classic_eggs_count[EET_KIDEUR] = 2;
    info.ResetForStage(stage);
    info.mArcadeProgress = 50.0f;
    EXPECT_TRUE(info.DecreaseArcadeProgress());
    EXPECT_FLOAT_EQ(info.mArcadeProgress, 50.0f);
    for (int i = 0; i < 4; ++i)
        info.OnEggCollected(EET_GOTION);
    for (int i = 0; i < 3; ++i)
        info.OnEggCollected(EET_KIDEUR);
    info.OnEggCollected(EET_PHUKTU); // no quota: not counted
    EXPECT_EQ(info.mEggQuotas[EET_KIDEUR].mCollected, 3);
    EXPECT_EQ(info.mEggQuotas[EET_PHUKTU].mCollected, 0);
    // The gotion bar is shown half full after 5000 units. At 9000 in total the stage is still
    // incomplete; at 10000 the last bar is shown full and the stage completes.
    info.Update(5000);
    EXPECT_FLOAT_EQ(info.mEggQuotas[EET_GOTION].mShown, 0.5f);
    EXPECT_FALSE(info.mStageComplete);
    info.Update(4000);
    EXPECT_FALSE(info.mStageComplete);
    info.Update(1000);
    EXPECT_FLOAT_EQ(info.mEggQuotas[EET_KIDEUR].mShown, 1.0f);
    EXPECT_TRUE(info.mStageComplete);
    EXPECT_FLOAT_EQ(info.mArcadeProgress, 50.0f) << "classic mode drains nothing";
}

TEST_F(PlayerInfoTest, ClassicAStageWithoutQuotasIsCompleteAtItsFirstUpdate)
{
    test::ProfileGuard::Profile().game_mode = EGMT_CLASSIC;
    // Stage() sets no quotas, and a zero-length update is enough to complete the stage.
    info.Update(0);
    EXPECT_TRUE(info.mStageComplete);
}

struct ShownScoreCase {
    float score, shown;
    uint32_t dt;
    float expected;
};

class PlayerInfoShownScore : public PlayerInfoTest, public ::testing::WithParamInterface<ShownScoreCase> {};

TEST_P(PlayerInfoShownScore, SmallGapsCloseAtAHundredASecondLargeOnesWithinASecond)
{
    info.mScore = GetParam().score;
    info.mShownScore = GetParam().shown;
    info.Update(GetParam().dt);
    EXPECT_FLOAT_EQ(info.mShownScore, GetParam().expected);
}

// Rows: a gap of 50 closes by 10 in 1000 units, a gap of 15 closes fully in the same 1000, a gap
// of 2000 is halved in 5000, and a shown score above the score is left as it is.
INSTANTIATE_TEST_SUITE_P(Gaps, PlayerInfoShownScore,
                         ::testing::Values(ShownScoreCase{100.0f, 50.0f, 1000, 60.0f},
                                           ShownScoreCase{100.0f, 85.0f, 1000, 100.0f},
                                           ShownScoreCase{2000.0f, 0.0f, 5000, 1000.0f},
                                           ShownScoreCase{50.0f, 80.0f, 1000, 80.0f}));

struct BoardCase {
    int size;
    int points;
};

class PlayerInfoBonusBoard : public PlayerInfoTest, public ::testing::WithParamInterface<BoardCase> {};

// The profile's score is banked with the location's end, not group by group.
TEST_P(PlayerInfoBonusBoard, AGroupOnTheBonusBoardScoresItsPowerAndLeavesTheProfileAlone)
{
    info.mScore = 1000.0f;
    info.OnBonusGroupDestroyed(GetParam().size, 300.0f, 200.0f);
    const int points = GetParam().points;
    EXPECT_EQ(PlayerInfo::BonusGroupPoints(GetParam().size), points);
    // Sizes 43 and 60 give INT_MAX points, and adding them to 1000 still saturates at INT_MAX.
    EXPECT_EQ(PlayerInfo::SaturatedScore(info.mScore), points == INT_MAX ? INT_MAX : 1000 + points);
    EXPECT_EQ(test::ProfileGuard::Mode().score, 0);
    ASSERT_EQ(effects.made.size(), 1u);
    EXPECT_EQ(effects.made[0]->Get<std::wstring>("text"), std::to_wstring(points));
    // A group on the bonus board does not count toward the largest group.
    EXPECT_EQ(info.mMaxGroup, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerInfoBonusBoard,
                         ::testing::Values(BoardCase{3, 26}, BoardCase{5, 77}, BoardCase{10, 773},
                                           BoardCase{15, 6980}, BoardCase{20, 63095}, BoardCase{43, INT_MAX},
                                           BoardCase{60, INT_MAX}));

TEST(PlayerInfoScore, TheProfileScoreIsTruncatedAndSaturatesNeverNegative)
{
    EXPECT_EQ(PlayerInfo::SaturatedScore(1234.9f), 1234);
    // 2147483520 is the largest float below 2^31 and converts exactly; 2^31 itself does not fit an
    // int and clamps to INT_MAX.
    EXPECT_EQ(PlayerInfo::SaturatedScore(2147483520.0f), 2147483520);
    EXPECT_EQ(PlayerInfo::SaturatedScore(2147483648.0f), INT_MAX);
    EXPECT_EQ(PlayerInfo::SaturatedScore(1e20f), INT_MAX);
    EXPECT_EQ(PlayerInfo::SaturatedScore(-5.0f), 0);
}

// The play screen banks the score with the stage it belongs to.
TEST_F(PlayerInfoTest, AddScoreCountsThePointsAndLeavesTheProfileAlone)
{
    info.mScore = 10.5f;
    info.AddScore(1100.25f);
    EXPECT_FLOAT_EQ(info.mScore, 1110.75f);
    EXPECT_EQ(test::ProfileGuard::Mode().score, 0);
}

TEST_F(PlayerInfoTest, HelpBitThirtyTwoIsSetInBothPlacesAndThirtyThreeFailsChangingNothing)
{
    // Bit 32 is written to both the PlayerInfo's bits and the profile's. EHMT_MAX_HELP_MESSAGES
    // throws from both calls below, and the bits are left as they were.
    info.MarkHelpMessageShown(static_cast<EHelpMessageType>(32), true);
    EXPECT_TRUE(info.IsHelpMessageShown(static_cast<EHelpMessageType>(32)));
    EXPECT_TRUE(test::ProfileGuard::Profile().shown_help_messages.test(32));
    const auto before = info.mShownHelpMessages;
    EXPECT_THROW(info.MarkHelpMessageShown(EHMT_MAX_HELP_MESSAGES, true), std::out_of_range);
    EXPECT_THROW((void)info.IsHelpMessageShown(EHMT_MAX_HELP_MESSAGES), std::out_of_range);
    EXPECT_EQ(info.mShownHelpMessages, before);
    info.MarkHelpMessageShown(static_cast<EHelpMessageType>(32), false);
    EXPECT_FALSE(test::ProfileGuard::Profile().shown_help_messages.test(32));
}

// The combo sound on the manual sound output, with a scratch sample.
class PlayerInfoComboSound : public test::RestoringTest,
                             public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // A scratch folder holding a short 440 Hz wave and a sample file that points at it is searched
    // first, so PlayerInfo finds its combo sample; audio is switched on over the manual output
    // backend.
    PlayerInfoComboSound() : dir("combo"), profile(EGMT_ARCADE), effects({"fx_score_label"})
    {
        test::AddPlayTexts();
        zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
        dir.Write("sounds/combo.wav", test::MakeWav(test::Sine(440, 0.1, 0.5), 1));
        dir.Write("sounds/combo.sample", "sample\n{\n wave sounds\\combo.wav\n}\n");
        zov::snd_on->SetValue("1");
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Manual);
        EXPECT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    }
    ~PlayerInfoComboSound() override
    {
        // The sample caches are emptied before BASS is freed, then the output backend goes back to
        // automatic for later tests.
        zov::g_sampleCache.Clear();
        zov::g_sampleWaveCache.Clear();
        BASS_Free();
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Automatic);
    }

    test::ScratchFolder dir;
    test::ProfileGuard profile;
    test::ScreenEffectRecorder effects;
};

TEST_P(PlayerInfoComboSound, TheComboSoundRisesWithTheMultiplierUpToTheTenthCascade)
{
    PlayerInfo info;
    ASSERT_TRUE(info.mComboSample);
    // The cascade raises the multiplier by one and plays the combo sample at 44100 plus 4000 per
    // step above 1: 1 becomes 2 and 48100, 9 becomes 10 and 80100, and 10 becomes 11 and 84100,
    // where 14 also stops.
    info.mMultiplier = GetParam().first;
    // Channel handles are handed out in sequence: the cascade's comes next.
    const DWORD before = zov::Audio::Instance()->PlaySample(info.mComboSample, 0);
    // A zero handle would mean nothing was played, and the next-handle arithmetic below would not
    // hold.
    ASSERT_NE(before, 0u);
    info.OnCascade();
    const DWORD channel = before + 1;
    DWORD frequency = 0;
    BASS_ChannelGetAttributes(channel, &frequency, nullptr, nullptr);
    EXPECT_EQ(static_cast<int>(frequency), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Multipliers, PlayerInfoComboSound,
                         ::testing::Values(std::make_pair(1, 48100), std::make_pair(9, 80100),
                                           std::make_pair(10, 84100), std::make_pair(14, 84100)));

} // namespace
