// The play screen's answers to the field and to the player: egg and rune
// trails, game bonuses, the glass after turns, the no-moves check, hints,
// spending the glass, and the mouse.
#include "game/process/PlayScreenFixture.h"

#include "support/FileTestUtil.h"
#include "support/TestApplication.h"

#include "game/app/Application.h"
#include "game/field/GameField.h"
#include "game/field/GameFieldCell.h"

#include "engine/core/BooksManager.h"
#include "engine/core/FastSqrt.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MessagesBook.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIProgress.h"

#include <boost/function.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using test::ControlSpec;
using test::PlayScreenTest;
using test::ScreenRecordedEffect;

// Builds the play interface together with the hint-glass and cursor sprites. It then sets the
// profile's game mode, location and stage and enters from the game map; the helpers below read the
// field and the effects recorded since entry.
class FieldEventsTest : public PlayScreenTest {
protected:
    // Entered on the fixture's interface with the hint glass and the cursor added.
    void EnterPlay(int location, int stage, EGameModeType mode = EGMT_ARCADE)
    {
        std::vector<ControlSpec> controls = test::PlayControls();
        controls.push_back({"sprite", "gp_interface_hint_glass", "base.x 250 base.y -150"});
        controls.push_back({"sprite", "mouse_cursor", "base.width 8 base.height 10"});
        ASSERT_EQ(Make(controls), 0);
        test::ProfileGuard::Profile().game_mode = mode;
        test::ProfileGuard::Mode().location = location;
        test::ProfileGuard::Mode().stage = stage;
        ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
    }
    GameProcess::GameField& Field() { return process->GetField(); }
    const GameProcess::GameField::CellPtr& Cell(int column, int row) { return Field().GetCell(column, row); }
    zov::Vec2 CentreOf(const GameFieldCell& cell) const
    {
        // Two pixels per unit in the fixture.
        return zov::Vec2(cell.GetScreenCenterX() / 2.0f, cell.GetScreenCenterY() / 2.0f);
    }
    // Returns the effects named fx_particle_trail, in the order they were recorded.
    std::vector<boost::shared_ptr<ScreenRecordedEffect>> Trails() const
    {
        return effects.Named("fx_particle_trail");
    }
    // Returns the delayed jobs the same way; the no-moves and arrow timers are among them.
    std::vector<boost::shared_ptr<ScreenRecordedEffect>> Jobs() const { return effects.Named("fx_delayed_job"); }
    // Runs the effect's recorded callback as if the effect had finished, which is how a trail
    // arrives or a job comes due.
    static void Fire(const boost::shared_ptr<ScreenRecordedEffect>& effect)
    {
        effect->Get<boost::function0<void>>("callback")();
    }
    // The first location with every stage's bad_bonus_turn replaced.
    void UseBadBonusTurn(int turns)
    {
        // Starts from the shipped config of the first location.
        std::string text = test::ReadFile(std::string(ZOV_GAME_DIR_FROM_TESTS) + "/config/location1.config");
        const std::string replacement = "bad_bonus_turn " + std::to_string(turns) + " ";
        // Each search starts again from the beginning of the text; 16 is the length of
        // "bad_bonus_turn 8".
        for (size_t at = text.find("bad_bonus_turn 8"); at != std::string::npos;
             at = text.find("bad_bonus_turn 8"))
            text.replace(at, 16, replacement);
        // The scratch folder is kept in mFolders for the life of the test. Its high-priority
        // search path makes the game read this copy first.
        mFolders.emplace_back(new test::ScratchFolder("bad_turns"));
        mFolders.back()->Write("config/location1.config", text);
        zov::FileSystem::Instance()->AddSearchPath(mFolders.back()->Prefix(), zov::FileSystem::kHighPriority);
        // The cache is cleared so that the next load reads the changed file rather than a cached
        // stage config.
        g_locationConfigCache.Clear();
    }
    int NoMovesLabels() const
    {
        // A label counts when its text equals the GP_no_moves entry; the comparison adds 1 or 0.
        int count = 0;
        for (const auto& label : effects.Named("fx_bonus_label"))
            count +=
                label->Get<std::wstring>("text") == zov::BooksManager::Instance()->GetEntry("GP_no_moves").mText;
        return count;
    }

private:
    std::vector<std::unique_ptr<test::ScratchFolder>> mFolders;
};

TEST_F(FieldEventsTest, ACellCarryingARuneSendsTheRuneToItsBarAndTheEggToTheProgressBar)
{
    EnterPlay(0, 0);
    // The cell at (2,3) is given a shuffle rune.
    GameFieldCell& cell = *Cell(2, 3);
    cell.mGameBonus = EGBT_SHUFFLE;
    process->OnCellDestroyed(&cell);
    const auto trails = Trails();
    // Two trails are sent in this order: the rune to its bar, then the egg.
    ASSERT_EQ(trails.size(), 2u);
    EXPECT_EQ(trails[0]->Get<std::string>("ps_file"), "resources\\effects\\fx_game_bonus_green_trail.ps");
    EXPECT_EQ(trails[0]->Get<uint32_t>("lifetime"), 10000u);
    const auto bar = Control<zov::UIProgress>("gp_interface_green_progress");
    const zov::Vec2 finish = trails[0]->Get<zov::Vec2>("finish_position");
    // The finish is the bar's centred interface position moved to a top-left origin with y
    // pointing down: x + 320 and 240 - y.
    EXPECT_FLOAT_EQ(finish.x, bar->GetX() + 320.0f);
    EXPECT_FLOAT_EQ(finish.y, 240.0f - bar->GetY());
    EXPECT_EQ(trails[1]->Get<std::string>("ps_file"), "resources\\effects\\fx_egg_split_trail.ps");
    EXPECT_EQ(process->GetEggTrails().size(), 1u) << "the egg trail is kept and steered";

    // The rune arrives: its burst at the bar, and the rune counted.
    const int runes = Info().mRunes[EGBT_SHUFFLE];
    Fire(trails[0]);
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_game_bonus_green_trail_end.ps").size(), 1u);
    EXPECT_EQ(Info().mRunes[EGBT_SHUFFLE], runes + 1);
}

TEST_F(FieldEventsTest, InClassicAnEggWithoutQuotaRisesFiftyUnitsAndCountsNothing)
{
    EnterPlay(0, 0, EGMT_CLASSIC);
    // In classic mode the stage asks for no CAVOR eggs, so that kind has no quota.
    ASSERT_EQ(process->GetStageConfig()->classic_eggs_count[EET_CAVOR], 0);
    GameFieldCell& cell = *Cell(1, 1);
    cell.mKind = EET_CAVOR;
    // With mGameBonus set to MAX_GAME_BONUSES the cell carries no rune, so only the egg trail is
    // sent.
    cell.mGameBonus = MAX_GAME_BONUSES;
    process->OnCellDestroyed(&cell);
    const auto trails = Trails();
    ASSERT_EQ(trails.size(), 1u);
    const zov::Vec2 start = trails[0]->Get<zov::Vec2>("start_position");
    const zov::Vec2 finish = trails[0]->Get<zov::Vec2>("finish_position");
    EXPECT_FLOAT_EQ(finish.x, start.x);
    // Without a quota the egg only rises 50 units. Its lifetime is FastSqrt(2500) * 50, about 50 *
    // 50 = 2500.
    EXPECT_FLOAT_EQ(finish.y, start.y - 50.0f);
    EXPECT_EQ(trails[0]->Get<std::string>("ps_file"), "resources\\effects\\fx_egg_split_trail_cavor.ps");
    EXPECT_EQ(trails[0]->Get<uint32_t>("lifetime"), static_cast<uint32_t>(zov::FastSqrt(2500.0f) * 50.0f));
    boost::function0<void> callback;
    // Such a trail has no callback and is not kept among the egg trails.
    EXPECT_FALSE(trails[0]->Last("callback", callback));
    EXPECT_TRUE(process->GetEggTrails().empty());

    // A kind with a quota flies to its bar and counts when it arrives.
    cell.mKind = EET_PHUKTU;
    process->OnCellDestroyed(&cell);
    ASSERT_EQ(process->GetEggTrails().size(), 1u);
    const int collected = Info().mEggQuotas[EET_PHUKTU].mCollected;
    Fire(Trails().back());
    // Firing the kept egg trail counts one egg.
    EXPECT_EQ(Info().mEggQuotas[EET_PHUKTU].mCollected, collected + 1);
}

TEST_F(FieldEventsTest, AnArcadeTrailFourHundredUnitsLongLivesByTheApproximateDistance)
{
    EnterPlay(0, 0);
    GameFieldCell& cell = *Cell(0, 0);
    // The centre of cell (0,0) in interface units.
    const zov::Vec2 c = CentreOf(cell);
    // The bar's fill end 400 units right of the egg.
    const auto bar = Control<zov::UIProgress>("gp_arcade_progress");
    bar->SetProgressValue(0.5f);
    // X = c.x + 400 - 320 and Y = 240 - c.y turn the wanted top-left target back into the bar's
    // centred units, the reverse of the finish mapping in the rune test.
    bar->SetX(c.x + 400.0f - 320.0f);
    bar->SetY(240.0f - c.y);
    process->OnCellDestroyed(&cell);
    const auto trails = Trails();
    ASSERT_EQ(trails.size(), 1u);
    const uint32_t lifetime = trails[0]->Get<uint32_t>("lifetime");
    // The distance is 400, so the lifetime is 400 * 10000 / 200 = 20000. The result is only within
    // 20 of that because FastSqrt is approximate.
    EXPECT_NEAR(static_cast<double>(lifetime), 20000.0, 20.0);
    EXPECT_EQ(lifetime, static_cast<uint32_t>(zov::FastSqrt(400.0f * 400.0f) * 10000.0f / 200.0f));
    // Counted when it arrives.
    const float progress = Info().mArcadeProgress;
    Fire(trails[0]);
    // An arcade egg adds 5 to the progress when it arrives.
    EXPECT_FLOAT_EQ(Info().mArcadeProgress, progress + 5.0f);
}

TEST_F(FieldEventsTest, AGameBonusWonShowsItsCountOnlyWhenOneWasAlreadyOwned)
{
    EnterPlay(0, 0);
    const auto label = Control<zov::UILabel>("gp_bonus_magic_dust_count");
    // The count label starts hidden.
    label->SetRender(false);
    // The first bonus leaves the label hidden. The second shows it with "2" and writes the count
    // of 2 to the profile.
    process->AddGameBonus(EGBT_MAGIC_DUST);
    EXPECT_FALSE(label->GetRender());
    EXPECT_EQ(Info().mGameBonuses[EGBT_MAGIC_DUST], 1);
    process->AddGameBonus(EGBT_MAGIC_DUST);
    EXPECT_TRUE(label->GetRender());
    EXPECT_EQ(label->GetText(), L"2");
    EXPECT_EQ(test::ProfileGuard::Mode().bonuses_count[EGBT_MAGIC_DUST], 2);
    // Each add sends one fx_add_bonus_blue effect.
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_add_bonus_blue.ps").size(), 2u);
}

TEST_F(FieldEventsTest, TheDeveloperEventsAddTheGameBonusOfTheirNumber)
{
    EnterPlay(0, 0);
    // add_bonus_2 gives a shuffle and add_bonus_3 a magic dust; no erase colour is added.
    process->ProcessEvent("add_bonus_2");
    process->ProcessEvent("add_bonus_3");
    process->ProcessEvent("add_bonus_3");
    EXPECT_EQ(Info().mGameBonuses[EGBT_ERASE_COLOR], 0);
    EXPECT_EQ(Info().mGameBonuses[EGBT_SHUFFLE], 1);
    EXPECT_EQ(Info().mGameBonuses[EGBT_MAGIC_DUST], 2);
}

TEST_F(FieldEventsTest, TheBadGlassFillsOneStepPerTurnAndEmptiesOnTheBadBonusTurn)
{
    struct Step {
        float from, to;
    };
    // bad_bonus_turn becomes 5 for every stage of the first location.
    UseBadBonusTurn(5);
    EnterPlay(0, 0);
    ASSERT_EQ(process->GetStageConfig()->bad_bonus_turn, 5);
    // Four steps of a quarter fill the glass, so turn 4 reaches 1.0 and turn 5, the bad bonus
    // turn, empties it to 0.
    const Step steps[] = {{0.0f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {0.75f, 1.0f}, {1.0f, 0.0f}};
    for (int turn = 1; turn <= 5; ++turn) {
        Field().SetTurnCount(turn);
        process->OnTurnEnded();
        EXPECT_FLOAT_EQ(process->GetGlassGlow(EEBC_BAD).mFrom, steps[turn - 1].from) << "turn " << turn;
        EXPECT_FLOAT_EQ(process->GetGlassGlow(EEBC_BAD).mTo, steps[turn - 1].to) << "turn " << turn;
    }
}

TEST_F(FieldEventsTest, WithABadBonusEveryTurnTheBadGlassNeverMoves)
{
    UseBadBonusTurn(1);
    EnterPlay(0, 0);
    ASSERT_EQ(process->GetStageConfig()->bad_bonus_turn, 1);
    // With bad_bonus_turn 1, every turn is a bad bonus turn; the glow's target and time must stay
    // as they were over three turns.
    const GameProcess::GlowFade before = process->GetGlassGlow(EEBC_BAD);
    for (int turn = 1; turn <= 3; ++turn) {
        Field().SetTurnCount(turn);
        process->OnTurnEnded();
    }
    EXPECT_FLOAT_EQ(process->GetGlassGlow(EEBC_BAD).mTo, before.mTo);
    EXPECT_EQ(process->GetGlassGlow(EEBC_BAD).mTime, before.mTime);
}

struct NoMovesCase {
    const char* name;
    bool laterTurn;   // another turn ended before the check
    bool stageAtRest; // the goal met with the field idle
    bool moveLeft;    // the field still has a move
    int labels;       // "GP_no_moves" shown
};

class NoMovesCheck : public FieldEventsTest, public ::testing::WithParamInterface<NoMovesCase> {};

TEST_P(NoMovesCheck, FiveSecondsAfterATurnTheMessageShowsOnlyForThatTurnWithoutAMove)
{
    const NoMovesCase& c = GetParam();
    EnterPlay(0, 0);
    // A script counter records each OnNoMoves call the check makes.
    ASSERT_EQ(Run("no_moves = 0 function OnNoMoves() no_moves = no_moves + 1 end"), "");
    Field().SetTurnCount(3);
    process->OnTurnEnded();
    const auto jobs = Jobs();
    // Each ended turn schedules one job, due after 50000 ticks.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->Get<uint32_t>("total_time"), 50000u);
    // Each flag spoils one condition between scheduling and firing: the move is removed, a newer
    // turn begins, or the stage is done.
    if (!c.moveLeft)
        Field().SetHintMove(EDA_NONE, 0, 0);
    if (c.laterTurn)
        Field().SetTurnCount(4);
    if (c.stageAtRest)
        Info().mStageComplete = true;
    Fire(jobs[0]);
    // Only the no_move case shows the message and calls the script; in every other case neither
    // happens.
    EXPECT_EQ(NoMovesLabels(), c.labels);
    EXPECT_EQ(Number("no_moves"), static_cast<double>(c.labels));
}

INSTANTIATE_TEST_SUITE_P(Turns, NoMovesCheck,
                         ::testing::Values(NoMovesCase{"no_move", false, false, false, 1},
                                           NoMovesCase{"a_move_left", false, false, true, 0},
                                           NoMovesCase{"a_new_turn", true, false, false, 0},
                                           NoMovesCase{"stage_complete_at_rest", false, true, false, 0}),
                         [](const ::testing::TestParamInfo<NoMovesCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FieldEventsTest, WithGoodBonusesWaitingTheArrowFollowsFiveSecondsAfterTheMessage)
{
    EnterPlay(0, 0);
    // The game is in play with the good glass at half, so good bonuses are waiting.
    process->SetProcessState(EGPS_PLAY, 0);
    process->SetGlassGlow(EEBC_GOOD, GameProcess::GlowFade{0.0f, 0.5f, 0});
    Field().SetTurnCount(2);
    process->OnTurnEnded();
    Field().SetHintMove(EDA_NONE, 0, 0);
    // The first job shows the no-moves message and schedules a second job.
    Fire(Jobs().at(0));
    ASSERT_EQ(Jobs().size(), 2u);
    EXPECT_FALSE(process->IsHintArrowOn());
    Fire(Jobs().at(1));
    // The second job lights the hint arrow, and a cascade puts it out.
    EXPECT_TRUE(process->IsHintArrowOn());
    process->OnCascade();
    EXPECT_FALSE(process->IsHintArrowOn());
}

struct HintCase {
    const char* name;
    EGameModeType mode;
    // sinceHint is the number of ticks since the last hint; cost is a share of mArcadeTarget.
    uint32_t sinceHint;
    bool given;
    float cost; // share of the goal
};

class Hints : public FieldEventsTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(Hints, AHintCostsFivePercentOfTheArcadeGoalAndIsRefusedWithinASecond)
{
    const HintCase& c = GetParam();
    EnterPlay(0, 0, c.mode);
    process->SetProcessState(EGPS_PLAY, 0);
    ASSERT_TRUE(Field().FindMove());
    // Progress starts at half the target, so an arcade hint takes it from 0.5 to 0.45 of the
    // target.
    Info().mArcadeProgress = 0.5f * Info().mArcadeTarget;
    const float before = Info().mArcadeProgress;
    // 10000 ticks since the last hint is refused, while 10001 is accepted.
    process->SetSinceHint(c.sinceHint);
    process->ShowHint();
    EXPECT_FLOAT_EQ(Info().mArcadeProgress, before - c.cost * Info().mArcadeTarget);
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_hint_trail.ps").size(), c.given ? 1u : 0u);
    EXPECT_EQ(test::ProfileGuard::Mode().hint_used, c.given);
    // The progress burn shows only for a hint given in arcade mode.
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_arcade_progress_burn_hint.ps").size(),
              c.given && c.mode == EGMT_ARCADE ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, Hints,
                         ::testing::Values(HintCase{"arcade", EGMT_ARCADE, 10001, true, 0.05f},
                                           HintCase{"classic", EGMT_CLASSIC, 10001, true, 0.0f},
                                           HintCase{"within_a_second", EGMT_ARCADE, 10000, false, 0.0f}),
                         [](const ::testing::TestParamInfo<HintCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FieldEventsTest, TwoHintsInARowGiveOneAndTheTrailShowsTheFieldsArrow)
{
    EnterPlay(0, 0);
    process->SetProcessState(EGPS_PLAY, 0);
    ASSERT_TRUE(Field().FindMove());
    process->SetSinceHint(20000);
    process->ShowHint();
    // The second hint comes too soon after the first and gives nothing, so only one trail is sent.
    process->ShowHint();
    const auto trails = effects.WithFile("resources\\effects\\fx_hint_trail.ps");
    ASSERT_EQ(trails.size(), 1u);
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(Field().GetHintPosition(x, y));
    // The trail ends at the field's hint position.
    EXPECT_FLOAT_EQ(trails[0]->Get<zov::Vec2>("finish_position").x, x);
    Fire(trails[0]);
    // On arrival the field's hint time is reset to 0 and a hint boom is shown.
    EXPECT_EQ(Field().GetHintTime(), 0u);
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_hint_boom.ps").size(), 1u);
}

TEST_F(FieldEventsTest, AHintWithoutAMoveShowsTheNoMovesMessageAndCostsNothing)
{
    EnterPlay(0, 0);
    process->SetProcessState(EGPS_PLAY, 0);
    // Removes the field's move.
    Field().SetHintMove(EDA_NONE, 0, 0);
    const float before = Info().mArcadeProgress;
    process->SetSinceHint(20000);
    process->ShowHint();
    // The no-moves label shows, progress is untouched, and the profile does not mark a hint as
    // used.
    EXPECT_EQ(NoMovesLabels(), 1);
    EXPECT_FLOAT_EQ(Info().mArcadeProgress, before);
    EXPECT_FALSE(test::ProfileGuard::Mode().hint_used);
}

TEST_F(FieldEventsTest, SpendingTheGlassStartsTheDeliveriesOnlyWhenTheFieldSentSome)
{
    EnterPlay(0, 0);
    process->SetProcessState(EGPS_PLAY, 0);
    // With no power bonus, asking to spend keeps the game in play.
    process->UseGoodPowerBonuses(true);
    EXPECT_EQ(process->GetProcessState(), EGPS_PLAY) << "no power bonus";
    // With three good bonuses, spending sends deliveries, moves to EGPS_BONUS_DELIVERY and zeroes
    // the count.
    Info().mGoodBonuses = 3;
    process->UseGoodPowerBonuses(false);
    EXPECT_FALSE(process->GetDeliveries().empty());
    EXPECT_EQ(process->GetProcessState(), EGPS_BONUS_DELIVERY);
    EXPECT_EQ(Info().mGoodBonuses, 0);
    Info().mPowerBonuses = 2;
    // The game is now outside EGPS_PLAY, so both power bonuses stay.
    process->UseGoodPowerBonuses(true);
    EXPECT_EQ(Info().mPowerBonuses, 2) << "outside play nothing is spent";
}

TEST_F(FieldEventsTest, AGameBonusIsPickedOnlyWhenOwnedInPlayAndOnlyOneOfTheThree)
{
    EnterPlay(0, 0);
    process->SetProcessState(EGPS_PLAY, 0);
    // A bonus that is not owned changes nothing.
    process->SelectGameBonus(EGBT_SHUFFLE);
    EXPECT_EQ(process->GetProcessState(), EGPS_PLAY);
    Info().mGameBonuses[EGBT_SHUFFLE] = 1;
    // -1, 3 and 1000 lie outside the three kinds and are ignored, even with a shuffle owned.
    for (int bad : {-1, 3, 1000})
        process->SelectGameBonus(bad);
    EXPECT_EQ(process->GetProcessState(), EGPS_PLAY);
    // An owned kind picked in play enters target picking with that kind selected.
    process->SelectGameBonus(EGBT_SHUFFLE);
    EXPECT_EQ(process->GetProcessState(), EGPS_GAME_BONUS_TARGET);
    EXPECT_EQ(process->GetSelectedGameBonus(), EGBT_SHUFFLE);
}

TEST_F(FieldEventsTest, TheHintBallCrossFadeGoesOnFromTheLevelItReached)
{
    EnterPlay(0, 0);
    // From idle, the cross-fade starts at 0.
    process->OnHintBallOn();
    EXPECT_EQ(process->GetHintGlowTime(), 0u) << "from idle";
    // 5000 ticks into a fade-in becomes 15000 ticks into the fade-out, the two summing to 20000.
    process->SetHintGlow(true, 5000);
    process->OnHintBallOut();
    EXPECT_EQ(process->GetHintGlowTime(), 15000u);
    // 25000 ticks into a fade-out gives a fade-in from 0.
    process->SetHintGlow(false, 25000);
    process->OnHintBallOn();
    EXPECT_EQ(process->GetHintGlowTime(), 0u);
}

// The mouse.
class PlayScreenMouse : public FieldEventsTest {
protected:
    void EnterWithCursor() { EnterPlay(0, 0); }
    void PickEraseColour()
    {
        // Two are owned, so a spent pick leaves one.
        Info().mGameBonuses[EGBT_ERASE_COLOR] = 2;
        process->SetProcessState(EGPS_PLAY, 0);
        process->SelectGameBonus(EGBT_ERASE_COLOR);
        ASSERT_EQ(process->GetProcessState(), EGPS_GAME_BONUS_TARGET);
    }
};

struct PointerCase {
    const char* name;
    unsigned bbWidth, bbHeight;
    float x, y;   // window pixels
    float xi, yi; // centred interface units
};

class PointerUnits : public PlayScreenMouse, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerUnits, TheCursorsTopLeftCornerFollowsThePointerInInterfaceUnits)
{
    const PointerCase& c = GetParam();
    EnterWithCursor();
    // The back-buffer size maps window pixels to the 640 x 480 interface as x * 640 / width - 320
    // and 240 - y * 480 / height. At 1280 x 1024, (320, 768) gives 160 - 320 = -160 and 240 - 360
    // = -120.
    D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    pp.BackBufferWidth = c.bbWidth;
    pp.BackBufferHeight = c.bbHeight;
    const auto cursor = Control<zov::UIObject>("mouse_cursor");
    for (EGameProcessState state : {EGPS_LEVEL_INTRO, EGPS_STAGE_COMPLETE}) {
        process->SetProcessState(state, 0);
        // In both states the move is not consumed, yet the cursor still follows it.
        EXPECT_FALSE(process->OnMouse(c.x, c.y, WM_MOUSEMOVE, 0));
        // The cursor sits offset from the pointer by its base width of 8 and height of 10.
        EXPECT_FLOAT_EQ(cursor->GetX(), c.xi + 8.0f);
        EXPECT_FLOAT_EQ(cursor->GetY(), c.yi - 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BackBuffers, PointerUnits,
    ::testing::Values(PointerCase{"centre_at_800", 800, 600, 400.0f, 300.0f, 0.0f, 0.0f},
                      PointerCase{"corner_at_800", 800, 600, 0.0f, 0.0f, -320.0f, 240.0f},
                      PointerCase{"quarter_at_1280", 1280, 1024, 320.0f, 768.0f, -160.0f, -120.0f}),
    [](const ::testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

struct TargetClickCase {
    const char* name;
    bool paused;
    unsigned message;
    bool spent; // the pick fired at the cell
    bool stillPicked;
};

class TargetClick : public PlayScreenMouse, public ::testing::WithParamInterface<TargetClickCase> {};

// The open diary pauses the game; its buttons lie over the field, and a
// click on them must not fire the pick at the egg below.
TEST_P(TargetClick, APickedBonusFiresAtTheCellOnlyWhileTheGameRuns)
{
    const TargetClickCase& c = GetParam();
    EnterWithCursor();
    PickEraseColour();
    const GameFieldCell& cell = *Cell(2, 2);
    Application::Instance()->PauseGame(c.paused);
    // The click lands at the cell's screen centre.
    const bool used = process->OnMouse(cell.GetScreenCenterX(), cell.GetScreenCenterY(), c.message, 0);
    // The pause is lifted right after the call so that the checks and later tests run unpaused.
    Application::Instance()->PauseGame(false);
    // The call is consumed when the pick fires or is cancelled; a paused click keeps the pick and
    // is not taken.
    EXPECT_EQ(used, c.spent || !c.stillPicked);
    EXPECT_EQ(process->GetProcessState(), c.stillPicked ? EGPS_GAME_BONUS_TARGET : EGPS_PLAY);
    EXPECT_EQ(process->GetSelectedGameBonus(), c.stillPicked ? EGBT_ERASE_COLOR : MAX_GAME_BONUSES);
    EXPECT_EQ(Info().mGameBonuses[EGBT_ERASE_COLOR], c.spent ? 1 : 2);
    // Only a fired erase colour costs one of the two bonuses and sets the field resolving.
    EXPECT_EQ(Field().GetState(), c.spent ? EFS_RESOLVE : EFS_IDLE);
}

// A right click while running cancels the pick without spending it, and a paused right click
// changes nothing.
INSTANTIATE_TEST_SUITE_P(PauseAndButtons, TargetClick,
                         ::testing::Values(TargetClickCase{"left_running", false, WM_LBUTTONDOWN, true, false},
                                           TargetClickCase{"left_paused", true, WM_LBUTTONDOWN, false, true},
                                           TargetClickCase{"right_running", false, WM_RBUTTONDOWN, false, false},
                                           TargetClickCase{"right_paused", true, WM_RBUTTONDOWN, false, true}),
                         [](const ::testing::TestParamInfo<TargetClickCase>& info) {
                             return std::string(info.param.name);
                         });

struct SpendCase {
    const char* name;
    EGameBonusType kind;
    int owned;
};

class SpentBonus : public PlayScreenMouse, public ::testing::WithParamInterface<SpendCase> {};

// The profile carries the counts from stage to stage and over a restart:
// a spent bonus must leave it too, or the next stage lights it again.
TEST_P(SpentBonus, ASpentGameBonusLeavesTheProfileAndStaysSpentAtTheNextStage)
{
    const SpendCase& c = GetParam();
    // The owned count goes into the profile before entering, and the play info must start from it.
    test::ProfileGuard::Mode().bonuses_count[c.kind] = c.owned;
    EnterWithCursor();
    ASSERT_EQ(Info().mGameBonuses[c.kind], c.owned);
    process->SetProcessState(EGPS_PLAY, 0);
    process->SelectGameBonus(c.kind);
    ASSERT_EQ(process->GetProcessState(), EGPS_GAME_BONUS_TARGET);
    const GameFieldCell& cell = *Cell(2, 2);
    ASSERT_TRUE(process->OnMouse(cell.GetScreenCenterX(), cell.GetScreenCenterY(), WM_LBUTTONDOWN, 0));
    // Spending lowers both the play count and the profile count.
    EXPECT_EQ(Info().mGameBonuses[c.kind], c.owned - 1);
    EXPECT_EQ(test::ProfileGuard::Mode().bonuses_count[c.kind], c.owned - 1);
    // StartLevel loads the counts again, and they must still show the spend.
    process->StartLevel(0, 1);
    EXPECT_EQ(Info().mGameBonuses[c.kind], c.owned - 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpentBonus,
                         ::testing::Values(SpendCase{"the_only_erase_colour", EGBT_ERASE_COLOR, 1},
                                           SpendCase{"one_of_three_shuffles", EGBT_SHUFFLE, 3},
                                           SpendCase{"one_of_two_magic_dusts", EGBT_MAGIC_DUST, 2}),
                         [](const ::testing::TestParamInfo<SpendCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PlayScreenMouse, ATargetClickBesideTheFieldChangesNothingAndARightClickCancels)
{
    EnterWithCursor();
    PickEraseColour();
    // (1,1) lies beside the field, so the left click is not taken and both the pick and the two
    // bonuses remain; a mouse move is not taken either.
    EXPECT_FALSE(process->OnMouse(1.0f, 1.0f, WM_LBUTTONDOWN, 0));
    EXPECT_EQ(process->GetProcessState(), EGPS_GAME_BONUS_TARGET);
    EXPECT_EQ(Info().mGameBonuses[EGBT_ERASE_COLOR], 2);
    EXPECT_FALSE(process->OnMouse(1.0f, 1.0f, WM_MOUSEMOVE, 0));
    // A right click, even beside the field, cancels the pick without spending.
    EXPECT_TRUE(process->OnMouse(1.0f, 1.0f, WM_RBUTTONDOWN, 0));
    EXPECT_EQ(process->GetProcessState(), EGPS_PLAY);
    EXPECT_EQ(process->GetSelectedGameBonus(), MAX_GAME_BONUSES);
    EXPECT_EQ(Info().mGameBonuses[EGBT_ERASE_COLOR], 2);
}

TEST_F(PlayScreenMouse, AShownHelpWindowTakesEveryClickAndPauseKeepsTheFieldOut)
{
    EnterWithCursor();
    PickEraseColour();
    Control<zov::UIObject>("game_process_help_window_composite")->SetRender(true);
    // While the help window renders, even a right click is refused and the pick survives.
    EXPECT_FALSE(process->OnMouse(1.0f, 1.0f, WM_RBUTTONDOWN, 0));
    EXPECT_EQ(process->GetProcessState(), EGPS_GAME_BONUS_TARGET);
    Control<zov::UIObject>("game_process_help_window_composite")->SetRender(false);

    process->SetProcessState(EGPS_PLAY, 0);
    const GameFieldCell& cell = *Cell(1, 1);
    // A left click on a field cell is refused while paused and taken once unpaused.
    Application::Instance()->PauseGame(true);
    EXPECT_FALSE(process->OnMouse(cell.GetScreenCenterX(), cell.GetScreenCenterY(), WM_LBUTTONDOWN, 0));
    Application::Instance()->PauseGame(false);
    EXPECT_TRUE(process->OnMouse(cell.GetScreenCenterX(), cell.GetScreenCenterY(), WM_LBUTTONDOWN, 0));
}

TEST_F(PlayScreenMouse, TheBonusBoardsViewportIsPutBackAfterTheCall)
{
    EnterWithCursor();
    // In the bonus board state, a click must leave the viewport at the play screen's 640 x 480.
    process->SetProcessState(EGPS_BONUS_LEVEL, 0);
    (void)process->OnMouse(10.0f, 10.0f, WM_LBUTTONDOWN, 0);
    EXPECT_EQ(zov::Viewport::Instance()->GetWidth(), 640u);
    EXPECT_EQ(zov::Viewport::Instance()->GetHeight(), 480u);
}

} // namespace
