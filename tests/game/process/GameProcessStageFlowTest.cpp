// The play screen's stage flow: the stage-complete timeline and its bonus,
// the speed trophy, the deliveries' order and timing, and the finale's
// wait on the script.
#include "game/process/PlayScreenFixture.h"

#include "support/FileTestUtil.h"

#include "platform/bass/AudioBackend.h"
#include "platform/bass/Bass.h"

#include "game/app/StateManager.h"
#include "game/field/GameField.h"
#include "game/field/GameFieldCell.h"

#include "engine/core/BooksManager.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MessagesBook.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"
#include "engine/media/SampleWaveFile.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIProgress.h"

#include <boost/function.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test::PlayScreenTest;
using test::ScreenRecordedEffect;

// Registers the stage-end message texts once per test process, however many fixtures are built.
void AddStageEndTexts()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    // Each %d entry takes one number; GP_no_moves takes none.
    const std::string text = "messages_book {\n"
                             " entry GP_stage_bonus { text \"Stage %d\" }\n"
                             " entry GP_combo_bonus { text \"Combo %d\" }\n"
                             " entry GP_eggs_bonus { text \"Eggs %d\" }\n"
                             " entry GP_total_bonus { text \"Total %d\" }\n"
                             " entry GP_no_moves { text \"Stuck\" }\n"
                             "}\n";
    zov::MessagesBook book;
    // A negative result means the book failed to load.
    EXPECT_GE(book.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0);
    zov::BooksManager::Instance()->AddBook(book);
}

// Screen requests made during the test are forgotten afterwards.
struct RequestGuard {
    // Releases any screen request on destruction, so a test that fails early still leaves none
    // pending.
    ~RequestGuard() { StateManager::Instance()->Release(); }
};

class StageFlowTest : public PlayScreenTest {
protected:
    // The texts must exist before any screen is made, so the labels can look them up.
    StageFlowTest() { AddStageEndTexts(); }

    // The stage's goal met with the field at rest.
    void CompleteStage()
    {
        // The goal counts as met only with progress at its target and the completion flag set.
        Info().mArcadeProgress = Info().mArcadeTarget;
        Info().mStageComplete = true;
    }
    // The help types the script was asked to show, in order.
    std::string Requests() { return String("requests"); }
    // Replaces the script's ShowHelpDelayed so each requested help type is appended to the global
    // requests as "type;".
    void RecordRequests()
    {
        ASSERT_EQ(Run("requests = '' function ShowHelpDelayed(t) requests = requests .. t .. ';' end"), "");
    }
    std::vector<boost::shared_ptr<ScreenRecordedEffect>> Labels() const { return effects.Named("fx_bonus_label"); }

    // Destroyed before the PlayScreenTest base, so screen requests are released before the
    // fixture's own teardown.
    RequestGuard requests;
};

// One stage-end case: where the stage is, the best multiplier and group, the update step and the
// expected bonus.
struct BonusCase {
    const char* name;
    int location, stage;
    int maxMultiplier, maxGroup;
    uint32_t dt;
    // 1100 + 1000 per location + 100 per stage: for location 8, stage 4 that is 1100 + 8000 + 400
    // = 9500.
    int stageBonus;
    int addedOnUpdate; // the update that passes 1.5 s
};

class StageBonus : public StageFlowTest, public ::testing::WithParamInterface<BonusCase> {};

// 1.5 s is 15000 ticks. With dt 1000, update 15 ends exactly at 15000 and update 16 passes it.
// With dt 7000, the times are 7000, 14000, then 21000 at update 3.
TEST_P(StageBonus, TheTotalIsAddedOnceInTheUpdateThatPassesOnePointFiveSeconds)
{
    const BonusCase& c = GetParam();
    Enter(c.location, c.stage);
    CompleteStage();
    Info().mMaxMultiplier = c.maxMultiplier;
    Info().mMaxGroup = c.maxGroup;
    const float before = Info().mScore;
    process->SetProcessState(EGPS_STAGE_COMPLETE, 0);
    // The first case gives 1100 + 300 + 500 = 1900.
    const int total = c.stageBonus + 100 * c.maxMultiplier + 100 * c.maxGroup;
    // Updates continue while the next step would still end below 75000, where the map would be
    // requested.
    for (int update = 1; process->GetStateTime() + c.dt < 75000; ++update) {
        process->Update(c.dt);
        // The score must stay put before the addition and hold the full total after it, so a
        // second addition also fails.
        const float expected = update < c.addedOnUpdate ? before : before + static_cast<float>(total);
        ASSERT_FLOAT_EQ(Info().mScore, expected) << "update " << update;
    }
    const auto labels = Labels();
    ASSERT_GE(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Get<std::wstring>("text"), test::BookText("GP_stage_bonus", {c.stageBonus}));
}

INSTANTIATE_TEST_SUITE_P(Stages, StageBonus,
                         ::testing::Values(BonusCase{"first_stage_dt_1000", 0, 0, 3, 5, 1000, 1100, 16},
                                           BonusCase{"first_stage_dt_7000", 0, 0, 3, 5, 7000, 1100, 3},
                                           BonusCase{"last_stage_of_the_game", 8, 4, 12, 9, 1000, 9500, 16}),
                         [](const ::testing::TestParamInfo<BonusCase>& info) {
                             return std::string(info.param.name);
                         });

// One moment of closing during a stage end, and what the profile must hold then.
struct BankCase {
    const char* name;
    int location, stage;
    uint32_t closedAfter; // ticks of the stage end before the game is closed
    int nextLocation, nextStage;
    bool banked; // the stage's points are in the profile
};

class StageBank : public StageFlowTest, public ::testing::WithParamInterface<BankCase> {};

// What a close saves is the current profile: at every moment of the stage
// end it holds the stage either banked with its points and the next stage,
// or neither, so that a restart never replays a counted stage. A location's
// last stage is banked with its bonus level.
TEST_P(StageBank, AStageIsBankedWithItsPointsAndTheNextStageAsOneSavedStep)
{
    const BankCase& c = GetParam();
    // Profiles are saved to a scratch folder, so profiles.dat can be read back.
    const std::string folder = test::SavingProfilesFolder();
    test::ProfileGuard::Mode().score = 5000;
    Enter(c.location, c.stage);
    RecordRequests();
    Info().mScore += 250.0f; // the stage's own eggs
    Info().mMaxMultiplier = 2;
    Info().mMaxGroup = 4;
    // With multiplier 2 and group 4: at location 0, stage 0 the total is 1100 + 200 + 400 = 1700,
    // so a banked stage scores 5000 + 250 + 1700 = 6950.
    const int total = 1100 + 1000 * c.location + 100 * c.stage + 200 + 400;
    // With the old file gone, the saved mode read below can only come from this stage end.
    std::filesystem::remove(folder + "/profiles.dat");
    process->SetProcessState(EGPS_PLAY, 0);
    CompleteStage();
    // A single update in play sees the goal and moves to the stage end.
    process->Update(1000);
    ASSERT_EQ(process->GetProcessState(), EGPS_STAGE_COMPLETE);
    // Stops at the case's moment, or earlier if the stage end hands over to another state.
    while (process->GetStateTime() < c.closedAfter && process->GetProcessState() == EGPS_STAGE_COMPLETE)
        process->Update(1000);

    const PlayerProfile::GameModeData& mode = test::ProfileGuard::Mode();
    EXPECT_EQ(mode.location, c.nextLocation);
    EXPECT_EQ(mode.stage, c.nextStage);
    EXPECT_EQ(mode.score, c.banked ? 5000 + 250 + total : 5000);
    // An unbanked last stage keeps its location, stage and 5000 score, and nothing else is
    // checked.
    if (!c.banked)
        return;
    EXPECT_EQ(mode.reached_location, c.nextLocation);
    EXPECT_EQ(mode.reached_stage, c.nextStage);
    // The file must agree with the profile in memory, so a restart resumes at the next stage.
    const PlayerProfile::GameModeData saved = test::SavedMode(folder);
    EXPECT_EQ(saved.location, c.nextLocation);
    EXPECT_EQ(saved.stage, c.nextStage);
    EXPECT_EQ(saved.score, 5000 + 250 + total);
}

// A closedAfter of 0 checks the profile right after the goal is met. The last two cases close a
// last stage before and after the labels.
INSTANTIATE_TEST_SUITE_P(Closes, StageBank,
                         ::testing::Values(BankCase{"at_the_goal", 0, 0, 0, 0, 1, true},
                                           BankCase{"before_the_bonus_shows", 0, 0, 10000, 0, 1, true},
                                           BankCase{"during_the_labels", 0, 2, 40000, 0, 3, true},
                                           BankCase{"while_the_map_comes", 1, 3, 76000, 1, 4, true},
                                           BankCase{"last_stage_during_the_labels", 2, 4, 40000, 2, 4, false},
                                           BankCase{"last_stage_at_the_picture_game", 2, 4, 80000, 2, 4, false}),
                         [](const ::testing::TestParamInfo<BankCase>& info) {
                             return std::string(info.param.name);
                         });

// Location 1, stage 2 with multiplier 4 and group 6.
TEST_F(StageFlowTest, TheFourLabelsComeAtTheirSecondsAndAllEndAtEight)
{
    Enter(1, 2);
    CompleteStage();
    Info().mMaxMultiplier = 4;
    Info().mMaxGroup = 6;
    process->SetProcessState(EGPS_STAGE_COMPLETE, 0);
    struct Expected {
        uint32_t at;
        const char* key;
        int value;
        float y, size;
        uint32_t totalTime;
    };
    // 1100 + 1000 for location 1 + 200 for stage 2 = 2300. The total adds 100 × 4 + 100 × 6 =
    // 1000.
    const int bonus = 1100 + 1000 + 200;
    // Rows around the field's centre, (280, 260) in the fixture's interface.
    const Expected expected[] = {{16000, "GP_stage_bonus", bonus, 185.0f, 0.8f, 65000},
                                 {26000, "GP_combo_bonus", 4, 235.0f, 0.8f, 55000},
                                 {36000, "GP_eggs_bonus", 6, 285.0f, 0.8f, 45000},
                                 {46000, "GP_total_bonus", bonus + 1000, 335.0f, 1.0f, 35000}};
    size_t seen = 0;
    // After each update, the label count must equal the number of start times passed, so no label
    // comes early or twice.
    for (uint32_t t = 1000; t <= 74000; t += 1000) {
        process->Update(1000);
        while (seen < 4 && expected[seen].at <= t)
            ++seen;
        ASSERT_EQ(Labels().size(), seen) << "at " << t;
    }
    const auto labels = Labels();
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(labels[i]->Get<std::wstring>("text"), test::BookText(expected[i].key, {expected[i].value}));
        const zov::Vec2 at = labels[i]->Get<zov::Vec2>("position");
        EXPECT_FLOAT_EQ(at.x, 280.0f);
        EXPECT_FLOAT_EQ(at.y, expected[i].y);
        EXPECT_FLOAT_EQ(labels[i]->Get<float>("size"), expected[i].size);
        EXPECT_EQ(labels[i]->Get<uint32_t>("total_time"), expected[i].totalTime);
    }
    // The bar's burn effect is started exactly once over the whole stage end.
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_arcade_progress_burn.ps").size(), 1u);
}

// A window size and a field placeholder position for the label placement tests.
struct FieldPlace {
    const char* name;
    unsigned windowWidth, windowHeight;
    // Centred units have 0 at the viewport's centre and y pointing up.
    float fieldX, fieldY; // the placeholder's centre, centred units
};

class LabelsOnTheField : public StageFlowTest, public ::testing::WithParamInterface<FieldPlace> {
protected:
    // The play screen entered with its field placeholder at the case's place
    // and the back buffer of the case's window.
    void EnterWithField()
    {
        const FieldPlace& c = GetParam();
        // The back buffer is resized before the screen is made, so the screen reads the case's
        // window size.
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        pp.BackBufferWidth = c.windowWidth;
        pp.BackBufferHeight = c.windowHeight;
        std::vector<test::ControlSpec> controls = test::PlayControls();
        for (test::ControlSpec& control : controls)
            if (control.name == "gp_field_dummy")
                control.body = "base.x " + std::to_string(c.fieldX) + " base.y " + std::to_string(c.fieldY) +
                               " base.width 225 base.height 175";
        ASSERT_EQ(Make(controls), 0);
        // Entered from the map screen.
        ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
    }
    // A label's centre and the field's, in window pixels.
    static zov::Vec2 Pixels(const zov::Vec2& viewportPoint)
    {
        // The interface viewport is 640 × 480; each axis is scaled to the window separately.
        return zov::Vec2(viewportPoint.x * static_cast<float>(GetParam().windowWidth) / 640.0f,
                         viewportPoint.y * static_cast<float>(GetParam().windowHeight) / 480.0f);
    }
    static zov::Vec2 FieldPixels()
    {
        // Centred units to viewport units. For (-70, -10): (250, 250), which is (400, 400) at 1024
        // × 768.
        return Pixels(zov::Vec2(GetParam().fieldX + 320.0f, 240.0f - GetParam().fieldY));
    }
};

TEST_P(LabelsOnTheField, TheStageEndNoMovesAndPraiseLabelsAreCentredOnTheFieldPlaceholder)
{
    EnterWithField();
    CompleteStage();
    process->SetProcessState(EGPS_STAGE_COMPLETE, 0);
    // 50 seconds of updates, long enough for all four stage-end labels.
    for (int update = 0; update < 50; ++update)
        process->Update(1000);
    process->OnNoMoves();
    // A turn ending with multiplier 5 adds the praise label after the no-moves one.
    Info().mMultiplier = 5;
    Info().OnTurnEnded();
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 6u) << "four stage-end labels, no moves, praise";
    const zov::Vec2 field = FieldPixels();
    for (size_t i = 0; i < labels.size(); ++i) {
        const zov::Vec2 at = Pixels(labels[i]->Get<zov::Vec2>("position"));
        EXPECT_NEAR(at.x, field.x, 0.01f) << "label " << i;
        // The stage-end rows are spread vertically, so only the last two labels must match the
        // field's height.
        if (i >= 4) {
            EXPECT_NEAR(at.y, field.y, 0.01f) << "label " << i;
        }
    }
    // The stage-end rows stand around the field's middle, top to bottom.
    const float rowsMiddle =
        (Pixels(labels[0]->Get<zov::Vec2>("position")).y + Pixels(labels[3]->Get<zov::Vec2>("position")).y) * 0.5f;
    EXPECT_NEAR(rowsMiddle, field.y, 0.01f);
}

TEST_P(LabelsOnTheField, AComboIsDrawnHalfWayToTheFieldsCentre)
{
    EnterWithField();
    // The cascade's label is placed relative to this last position.
    Info().mLastLabelPos = zov::Vec2(100.0f, 60.0f);
    Info().OnCascade();
    const auto combos = effects.Named("fx_score_label");
    ASSERT_EQ(combos.size(), 1u);
    // Half way from the last label, moved by 100 units in some direction, to the centre.
    const zov::Vec2 field(GetParam().fieldX + 320.0f, 240.0f - GetParam().fieldY);
    // The label moves 100 units from the last position before halving, so it lands 50 units from
    // the plain halfway point in any direction.
    const zov::Vec2 halfWay = (Info().mLastLabelPos + field) * 0.5f;
    const zov::Vec2 drift = combos[0]->Get<zov::Vec2>("position") - halfWay;
    EXPECT_NEAR(std::sqrt(drift.x * drift.x + drift.y * drift.y), 50.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LabelsOnTheField,
                         ::testing::Values(FieldPlace{"shipped_field_800x600", 800, 600, -70.0f, -10.0f},
                                           FieldPlace{"shipped_field_1024x768", 1024, 768, -70.0f, -10.0f},
                                           FieldPlace{"shipped_field_1280x1024", 1280, 1024, -70.0f, -10.0f},
                                           FieldPlace{"field_right_and_low_1024x768", 1024, 768, 60.0f, -40.0f}),
                         [](const ::testing::TestParamInfo<FieldPlace>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StageFlowTest, TheArcadeBarFadesFromOnePointFiveSecondsAndIsEmptyAtThree)
{
    Enter(0, 0);
    CompleteStage();
    process->SetProcessState(EGPS_STAGE_COMPLETE, 0);
    const auto bar = Control<zov::UIProgress>("gp_arcade_progress");
    // Cumulative times are 1.5 s, 2.25 s and 3 s. Alpha goes 255, 127 (half of 255, truncated),
    // then 0.
    const uint32_t steps[] = {15000, 7500, 7500};
    const int alphas[] = {255, 127, 0};
    for (int i = 0; i < 3; ++i) {
        process->Update(steps[i]);
        // The alpha is the colour's top byte.
        EXPECT_EQ(bar->GetColor().value >> 24, static_cast<uint32_t>(alphas[i])) << "step " << i;
    }
    EXPECT_FLOAT_EQ(bar->GetProgressValue(), 0.0f);
}

TEST_F(StageFlowTest, TheMapIsRequestedAfterSevenPointFiveSecondsOnceTheCooldownHasRunOut)
{
    Enter(0, 0);
    CompleteStage();
    process->SetProcessState(EGPS_STAGE_COMPLETE, 0);
    // The cooldown of 100000 outlasts the stage end's 75000 ticks, so it decides when the map is
    // asked for.
    process->SetHelpCooldown(100000);
    for (int update = 1; update <= 99; ++update) {
        process->Update(1000);
        // EGS_MAX_STATES means no screen has been requested.
        ASSERT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAX_STATES) << "update " << update;
    }
    process->Update(1000);
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_GAME_MAP);
    EXPECT_EQ(process->GetProcessState(), EGPS_STAGE_COMPLETE);
    // After the request is released, a later update must not ask again.
    StateManager::Instance()->Release();
    process->Update(1000);
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAX_STATES) << "asked once";
}

TEST_F(StageFlowTest, TheLocationsLastStageLeadsToThePictureGameInsteadOfTheMap)
{
    Enter(0, 4);
    CompleteStage();
    process->SetProcessState(EGPS_STAGE_COMPLETE, 0);
    // 90 seconds of updates, well past the map's time for other stages, still request no screen.
    for (int update = 0; update < 90; ++update)
        process->Update(1000);
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAX_STATES);
}

struct CompletionCase {
    const char* name;
    EGameProcessState from;
    // Stage time at 2000 ticks under the limit, or exactly at the limit, which gives no trophy.
    bool underStageTime;
    bool trophy;
};

class StageCompletion : public StageFlowTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(StageCompletion, TheSpeedTrophyComesOnlyFromPlayUnderTheStageTime)
{
    const CompletionCase& c = GetParam();
    Enter(0, 0);
    RecordRequests();
    // A held shuffle bonus is picked in play, so the completion starts from the target-choosing
    // state.
    if (c.from == EGPS_GAME_BONUS_TARGET) {
        Info().mGameBonuses[EGBT_SHUFFLE] = 1;
        process->SetProcessState(EGPS_PLAY, 0);
        process->SelectGameBonus(EGBT_SHUFFLE);
    }
    process->SetProcessState(c.from, 0);
    const uint32_t limit = process->GetStageConfig()->stage_time;
    process->SetStageTime(c.underStageTime ? limit - 2000 : limit);
    CompleteStage();
    process->Update(1000);
    EXPECT_EQ(process->GetProcessState(), EGPS_STAGE_COMPLETE);
    EXPECT_EQ(Requests(), c.trophy ? "29;" : "");
    // MAX_GAME_BONUSES stands for no selection.
    EXPECT_EQ(process->GetSelectedGameBonus(), MAX_GAME_BONUSES) << "a pick is dropped";
}

INSTANTIATE_TEST_SUITE_P(
    Completions, StageCompletion,
    ::testing::Values(CompletionCase{"play_in_time", EGPS_PLAY, true, true},
                      CompletionCase{"play_too_slow", EGPS_PLAY, false, false},
                      CompletionCase{"picked_bonus_in_time", EGPS_GAME_BONUS_TARGET, true, false}),
    [](const ::testing::TestParamInfo<CompletionCase>& info) { return std::string(info.param.name); });

TEST_F(StageFlowTest, AGoalMetWhileTheFieldIsBusyWaitsForTheFieldInPlay)
{
    Enter(0, 0);
    process->SetProcessState(EGPS_PLAY, 0);
    // A press held on the field keeps it busy.
    const GameProcess::GameField::CellPtr& cell = process->GetField().GetCell(1, 1);
    // A held left-button press on a cell keeps the field out of its idle state.
    ASSERT_TRUE(
        process->GetField().OnMouse(cell->GetScreenCenterX(), cell->GetScreenCenterY(), WM_LBUTTONDOWN, 0));
    process->Update(100);
    ASSERT_NE(process->GetField().GetState(), EFS_IDLE);
    CompleteStage();
    process->Update(100);
    // The met goal is not acted on while the field is busy.
    EXPECT_EQ(process->GetProcessState(), EGPS_PLAY);
}

// Deliveries: three records queued a, b, c in three cells.
class Deliveries : public StageFlowTest {
protected:
    void Queue()
    {
        Enter(0, 0);
        process->SetProcessState(EGPS_PLAY, 0);
        // Bonus events a, b and c are queued in cells (0,0), (1,1) and (2,2), with the bad, good
        // and power categories.
        process->OnBonusEvent(0, 0, EBT_BOMB, EEBC_BAD);                                 // a
        process->OnBonusEvent(1, 1, static_cast<EEggBonusType>(MAX_BONUSES), EEBC_GOOD); // b
        process->OnBonusEvent(2, 2, EBT_BOMB, EEBC_POWER);                               // c
        // The bad glass glows so its fade can be checked when a leaves.
        process->SetGlassGlow(EEBC_BAD, GameProcess::GlowFade{0.0f, 0.75f, 20000});
    }
    std::vector<boost::shared_ptr<ScreenRecordedEffect>> Trails() const
    {
        return effects.Named("fx_particle_trail");
    }
};

// The update in play enters the delivery state; the state time is then reset so update counts
// start at 0.
TEST_F(Deliveries, LeaveLastInFirstOutEveryThirdUpdateAndTheStateEndsOnTheTwentyFirst)
{
    Queue();
    process->Update(1000);
    ASSERT_EQ(process->GetProcessState(), EGPS_BONUS_DELIVERY);
    process->SetProcessState(EGPS_BONUS_DELIVERY, 0);
    std::vector<int> departures;
    int ended = 0;
    // A departure is an update that shrinks the delivery queue; the loop stops at the first update
    // whose state differs.
    for (int update = 1; update <= 30 && ended == 0; ++update) {
        const size_t before = process->GetDeliveries().size();
        process->Update(1000);
        if (process->GetDeliveries().size() < before)
            departures.push_back(update);
        if (process->GetProcessState() != EGPS_BONUS_DELIVERY)
            ended = update;
    }
    // One departure every 3000 ticks, last queued first: c, b, then a.
    EXPECT_EQ(departures, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(ended, 21);
    EXPECT_EQ(process->GetProcessState(), EGPS_PLAY);
    const auto trails = Trails();
    ASSERT_EQ(trails.size(), 3u);
    EXPECT_EQ(trails[0]->Get<std::string>("ps_file"), "resources\\effects\\fx_power_bonus_trail.ps");
    EXPECT_EQ(trails[1]->Get<std::string>("ps_file"), "resources\\effects\\fx_good_bonus_trail.ps");
    EXPECT_EQ(trails[2]->Get<std::string>("ps_file"), "resources\\effects\\fx_bad_bonus_trail.ps");
    // The last one, a, starts the fade of its glass.
    EXPECT_FLOAT_EQ(process->GetGlassGlow(EEBC_BAD).mFrom, 0.75f);
    EXPECT_FLOAT_EQ(process->GetGlassGlow(EEBC_BAD).mTo, 0.0f);
}

TEST_F(Deliveries, TrailsFlyFromTheGlassHalvesToTheCellsAndLandTheirBonus)
{
    Queue();
    process->SetProcessState(EGPS_BONUS_DELIVERY, 0);
    for (int update = 0; update < 9; ++update)
        process->Update(1000);
    const auto trails = Trails();
    ASSERT_EQ(trails.size(), 3u);
    // The glass at (250, 0): power from its centre, good 57 above, bad 57 below.
    const float startY[] = {240.0f, 240.0f - 57.0f, 240.0f + 57.0f};
    const int cells[] = {2, 1, 0};
    GameProcess::GameField& field = process->GetField();
    for (int i = 0; i < 3; ++i) {
        const zov::Vec2 start = trails[i]->Get<zov::Vec2>("start_position");
        EXPECT_FLOAT_EQ(start.x, 570.0f);
        EXPECT_FLOAT_EQ(start.y, startY[i]);
        const GameProcess::GameField::CellPtr& cell = field.GetCell(cells[i], cells[i]);
        const zov::Vec2 finish = trails[i]->Get<zov::Vec2>("finish_position");
        // In this fixture the cells' screen centres are twice the trail's units.
        EXPECT_FLOAT_EQ(finish.x, cell->GetScreenCenterX() / 2.0f);
        EXPECT_FLOAT_EQ(finish.y, cell->GetScreenCenterY() / 2.0f);
        EXPECT_EQ(trails[i]->Get<uint32_t>("lifetime"), 10000u);
    }
    // b, a good rune, puts a game bonus into its cell; a lands as a bad bonus.
    field.GetCell(1, 1)->mGameBonus = MAX_GAME_BONUSES;
    trails[1]->Get<boost::function0<void>>("callback")();
    EXPECT_NE(field.GetCell(1, 1)->mGameBonus, MAX_GAME_BONUSES);
    // The burst count is taken first, so exactly one new burst shows that a landed.
    const size_t badBursts = effects.WithFile("resources\\effects\\fx_bad_bonus_trail_boom.ps").size();
    trails[2]->Get<boost::function0<void>>("callback")();
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_bad_bonus_trail_boom.ps").size(), badBursts + 1);
}

TEST_F(Deliveries, APickedGameBonusIsStillPickedWhenTheDeliveriesEnd)
{
    Enter(0, 0);
    // An erase-color pick is made in play before a delivery interrupts it.
    Info().mGameBonuses[EGBT_ERASE_COLOR] = 1;
    process->SetProcessState(EGPS_PLAY, 0);
    process->SelectGameBonus(EGBT_ERASE_COLOR);
    process->OnBonusEvent(0, 0, EBT_BOMB, EEBC_BAD);
    process->Update(1000);
    ASSERT_EQ(process->GetProcessState(), EGPS_BONUS_DELIVERY);
    for (int update = 0; update < 20; ++update)
        process->Update(1000);
    // When the deliveries end, the screen goes back to choosing a target, not to play.
    EXPECT_EQ(process->GetProcessState(), EGPS_GAME_BONUS_TARGET);
    EXPECT_EQ(process->GetSelectedGameBonus(), EGBT_ERASE_COLOR);
}

TEST_F(StageFlowTest, TheLevelIntroOpensIntoPlayAfterThreeSecondsWithItsCaptionAndSparkles)
{
    Enter(1, 3);
    EXPECT_EQ(process->GetProcessState(), EGPS_LEVEL_INTRO);
    process->Update(1000);
    // Location 1, stage 3 is captioned with 2 and 4.
    EXPECT_EQ(process->GetCaption(), test::BookText("SYS_level", {2, 4}));
    ASSERT_TRUE(process->GetLevelTextEffect());
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_level_text_sparks.ps").size(), 1u);
    const size_t in = effects.WithFile("resources\\effects\\fx_credits_in.ps").size();
    // Each credits pass starts as many star effects as plain ones.
    EXPECT_EQ(effects.WithFile("resources\\effects\\fx_credits_stars_in.ps").size(), in)
        << "two passes of the same count";
    // 30 updates of 1000 ticks make the 3 s; the intro still holds after 29 of them.
    for (int update = 0; update < 29; ++update)
        process->Update(1000);
    EXPECT_EQ(process->GetProcessState(), EGPS_LEVEL_INTRO);
    process->Update(1000);
    EXPECT_EQ(process->GetProcessState(), EGPS_PLAY);
    EXPECT_FALSE(process->GetLevelTextEffect());
}

TEST_F(StageFlowTest, AnOpenHelpWindowHoldsTheWholeScreenStill)
{
    Enter(0, 0);
    process->SetHelpCooldown(0);
    // Showing the help window's composite counts as an open window.
    Control<zov::UIObject>("game_process_help_window_composite")->SetRender(true);
    process->Update(40000);
    EXPECT_EQ(process->GetProcessState(), EGPS_LEVEL_INTRO);
    // Neither the state nor the cooldown advances while the window is open.
    EXPECT_EQ(process->GetHelpCooldown(), 0);
}

TEST_F(StageFlowTest, TheCooldownStopsJustBelowTheFinalesMarkInsteadOfWrapping)
{
    Enter(0, 0);
    process->SetHelpCooldown(0);
    // 70 hours in ticks would take the cooldown well below the lowest 32-bit int. It is held at
    // -35001, one below the -35000 used as the finale's mark.
    for (int hour = 0; hour < 70; ++hour)
        process->Update(36000000);
    EXPECT_EQ(process->GetHelpCooldown(), -35001);
    EXPECT_TRUE(process->CanLeave(EGS_GAME_MAP));
}

struct FinaleCase {
    const char* name;
    // Lua run before the updates to set wait_for_help_window.
    const char* script; // sets wait_for_help_window
    bool starts;
    bool warned;
};

class FinaleWait : public StageFlowTest, public ::testing::WithParamInterface<FinaleCase> {};

TEST_P(FinaleWait, OnlyTheBooleanTrueHoldsTheFinaleBackAndAnythingElseIsReportedOnce)
{
    const FinaleCase& c = GetParam();
    Enter(0, 0);
    ASSERT_EQ(Run(c.script), "");
    // The cooldown at the finale's mark and a finale pending, so the next updates decide whether
    // it starts.
    process->SetHelpCooldown(-35000);
    process->SetFinalePending(true);
    process->Update(1000);
    process->Update(1000);
    EXPECT_EQ(process->GetProcessState() == EGPS_FINALE, c.starts);
    int warnings = 0;
    // Level 2 lines naming the flag count as warnings. Two updates still give one warning, so a
    // bad value is reported once.
    for (const auto& line : log.Lines())
        warnings += line.first == 2 && line.second.find("wait_for_help_window") != std::string::npos;
    EXPECT_EQ(warnings, c.warned ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, FinaleWait,
                         ::testing::Values(FinaleCase{"false", "wait_for_help_window = false", true, false},
                                           FinaleCase{"true", "wait_for_help_window = true", false, false},
                                           FinaleCase{"never_set", "wait_for_help_window = nil", true, true},
                                           FinaleCase{"a_number", "wait_for_help_window = 1", true, true}),
                         [](const ::testing::TestParamInfo<FinaleCase>& info) {
                             return std::string(info.param.name);
                         });

// The sound calls of the timelines, on the manual output.
class StageFlowSounds : public StageFlowTest {
protected:
    // The sound setting is saved so the destructor can restore it.
    StageFlowSounds() : mSoundOn(zov::snd_on->GetValue())
    {
        // Samples cached while sound was off hold no wave.
        zov::g_sampleCache.Clear();
        zov::g_sampleWaveCache.Clear();
        zov::snd_on->SetValue("1");
        // The manual output lets the audio calls be recorded without a sound device.
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Manual);
        EXPECT_EQ(zov::Audio::Instance()->Init(), zov::ZOV_OK);
    }
    ~StageFlowSounds() override
    {
        // Journal first, then the screen and its samples, then the caches, before BASS is freed
        // and the backend and setting are restored.
        plat::audio::SetCallJournal(nullptr);
        process.reset();
        zov::g_sampleCache.Clear();
        zov::g_sampleWaveCache.Clear();
        BASS_Free();
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Automatic);
        zov::snd_on->SetValue(mSoundOn);
    }
    // The calls of one update.
    std::vector<std::string> Calls(uint32_t dt)
    {
        std::vector<std::string> journal;
        plat::audio::SetCallJournal(&journal);
        process->Update(dt);
        plat::audio::SetCallJournal(nullptr);
        return journal;
    }
    static int Plays(const std::vector<std::string>& calls)
    {
        int plays = 0;
        for (const std::string& call : calls)
            plays += call.rfind("BASS_ChannelPlay(", 0) == 0;
        return plays;
    }
    // True if any attribute slide call ends with the given argument text.
    static bool Slides(const std::vector<std::string>& calls, const std::string& tail)
    {
        for (const std::string& call : calls)
            if (call.rfind("BASS_ChannelSlideAttributes(", 0) == 0 && call.size() >= tail.size() &&
                call.compare(call.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }

private:
    std::string mSoundOn;
};

TEST_F(StageFlowSounds, TheStageEndClosesTheGatesFirstAndSoundsTheBonusAtOnePointFiveSeconds)
{
    Enter(0, 0);
    CompleteStage();
    process->SetProcessState(EGPS_STAGE_COMPLETE, 0);
    for (uint32_t t = 1000; t <= 20000; t += 1000) {
        const int plays = Plays(Calls(1000));
        // One play at the first update, for the gates closing. Another at 16000, the first update
        // past 1.5 s, for the bonus.
        EXPECT_EQ(plays, t == 1000 || t == 16000 ? 1 : 0) << "at " << t;
    }
}

TEST_F(StageFlowSounds, TheBigGatesOpenAtHalfASecondAndTheirClosingSoundFadesOutFromTwoAndAHalf)
{
    Enter(0, 4);
    process->SetProcessState(EGPS_ASSEMBLE_IMAGE_INTRO, 0);
    for (uint32_t t = 1000; t <= 41000; t += 1000) {
        SCOPED_TRACE(t);
        const std::vector<std::string> calls = Calls(1000);
        // Plays come in the updates ending at 6000 and 26000. The slide that fades the closing
        // sound starts at 26000, and the composites swap from 21000.
        EXPECT_EQ(Plays(calls), t == 6000 || t == 26000 ? 1 : 0);
        EXPECT_EQ(Slides(calls, ", -1, 0, -101, 800)"), t == 26000);
        const bool shown = t >= 21000;
        EXPECT_EQ(Control<zov::UIObject>("game_process_assemble_image_composite")->GetRender(), shown);
        EXPECT_EQ(Control<zov::UIObject>("game_process_stage_composite")->GetRender(), !shown);
    }
    // 41 seconds of updates bring the intro to the picture game itself.
    EXPECT_EQ(process->GetProcessState(), EGPS_ASSEMBLE_IMAGE);
}

TEST_F(StageFlowTest, TheBonusLevelIntroShowsTheBoardAndNamesItAtTwoSeconds)
{
    const std::string text = "messages_book {\n entry SYS_bonus_level { text \"Bonus\" }\n}\n";
    zov::MessagesBook book;
    ASSERT_GE(book.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0);
    zov::BooksManager::Instance()->AddBook(book);
    Enter(3, 4);
    // OnBonusLevel records the location it is called with; -1 means not called yet.
    ASSERT_EQ(Run("bonus_at = -1 function OnBonusLevel(location) bonus_at = location end"), "");
    process->SetProcessState(EGPS_BONUS_LEVEL_INTRO, 0);
    for (int update = 0; update < 20; ++update)
        process->Update(1000);
    // Not called after 20000 ticks; the next update, passing 2 s, calls it with location 3.
    EXPECT_EQ(Number("bonus_at"), -1.0);
    process->Update(1000);
    EXPECT_EQ(Number("bonus_at"), 3.0);
    EXPECT_TRUE(Control<zov::UIObject>("game_process_bonus_composite")->GetRender());
    EXPECT_FALSE(Control<zov::UIObject>("game_process_stage_composite")->GetRender());
    EXPECT_EQ(Control<zov::UILabel>("gp_level_label")->GetText(), test::BookText("SYS_bonus_level", {}));
    EXPECT_EQ(zov::Viewport::Instance()->GetWidth(), 640u) << "the viewport is put back";
    // Another 20 updates end the intro in the active bonus level.
    for (int update = 0; update < 20; ++update)
        process->Update(1000);
    EXPECT_EQ(process->GetProcessState(), EGPS_BONUS_LEVEL);
    EXPECT_TRUE(process->IsBonusLevelActive());
}

} // namespace
