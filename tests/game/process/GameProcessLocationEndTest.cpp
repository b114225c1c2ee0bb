/*
 * Tests the end of a location: the bonus level's end score, entering and ending the bonus level,
 * banking the location's score and next location into the saved profile, the ninth location's
 * finale, and the timed messages shown when the bonus board is stuck. LocationEndTest loads the
 * bonus-level texts once per process and gives direct access to the bonus board. It can also strip
 * that board down to a few eggs with no move left. Its destructor releases the state manager,
 * whose requested state the tests read. Most tests enter a location's fourth stage, activate the
 * bonus level, set the eggs remaining, then call EndBonusLevel or OnBonusLevelStuck.
 */
#include "PlayScreenFixture.h"

#include "game/app/StateManager.h"
#include "game/field/GameFieldCell.h"
#include "game/process/BonusLevel.h"

#include "engine/core/MessagesBook.h"

#include <filesystem>
#include <string>

namespace test {
namespace {

// Location index, eggs left, total cells and the expected end score.
struct EndScoreCase {
    int location, left, cells, score;
};

TEST(BonusLevelEndScore, GrowsAsTheBoardEmptiesAndDoublesWhenCleared)
{
    // The cases fit a base of 10000 times the location plus one, scaled by the share of cells
    // removed and rounded down, and doubled when no egg is left: (1 - 100/336) * 30000 = 21071.4
    // gives 21071, (1 - 20/336) * 10000 gives 9404, a full board gives 0, and an empty board at
    // location 8 gives 2 * 90000.
    const EndScoreCase cases[] = {
        {2, 100, 336, 21071}, {2, 0, 336, 60000}, {0, 20, 336, 9404},
        {0, 336, 336, 0},     {0, 0, 84, 20000},  {8, 0, 336, 180000},
    };
    for (const EndScoreCase& c : cases)
        EXPECT_EQ(GameProcess::BonusLevelEndScore(c.location, c.left, c.cells), c.score)
            << c.location << " " << c.left << " of " << c.cells;
}

// The shipped texts: another test may have added the shipped book first.
void AddBonusLevelTexts()
{
    // The flag keeps the book from being added twice across fixtures in one process.
    static bool added = false;
    if (added)
        return;
    added = true;
    const std::string text = "messages_book {\n"
                             " entry GP_bl_no_moves { text \"No moves left\" }\n"
                             " entry GP_bl_addscore { text \"Bonus +%.0f  (%d eggs left)\" }\n"
                             " entry GP_bl_press_next { text \"Press Next to go on\" }\n"
                             "}\n";
    zov::MessagesBook book;
    EXPECT_GE(book.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0);
    zov::BooksManager::Instance()->AddBook(book);
}

class LocationEndTest : public PlayScreenTest {
protected:
    LocationEndTest() { AddBonusLevelTexts(); }
    // Released after each test because the tests read the requested state index from this
    // singleton.
    ~LocationEndTest() override { StateManager::Instance()->Release(); }

    GameProcess::BonusLevel& Board() { return process->GetBonusLevel(); }

    // Only the given eggs, far apart and of different kinds: no move is left.
    void LeaveLoneEggs(int count)
    {
        // Every cell is cleared first, so no egg from the real board remains.
        for (int r = 0; r < GameProcess::BonusLevel::kRows; ++r)
            for (int c = 0; c < GameProcess::BonusLevel::kColumns; ++c)
                Board().SetCell(c, r, GameProcess::BonusLevel::CellPtr());
        for (int i = 0; i < count; ++i)
            Board().SetCell(2 * i, 0, GameFieldCell::Create(static_cast<EEggType>(i % 2)));
        // The remaining count is set by hand to match the eggs placed.
        Board().SetRemaining(count);
    }

    std::wstring LabelText(const ScreenRecordedEffect& label) { return label.Get<std::wstring>("text"); }
};

TEST_F(LocationEndTest, ActivationStartsTheBoardOfTheLocation)
{
    Enter(2, 4);
    process->ActivateBonusLevel();
    EXPECT_EQ(process->GetProcessState(), EGPS_BONUS_LEVEL_INTRO);
    EXPECT_EQ(process->GetStateTime(), 0u);
    EXPECT_TRUE(process->IsEndPending());
    EXPECT_EQ(Board().GetColumns(), process->GetLocationConfig().bonus_level.columns);
    EXPECT_EQ(Board().GetRows(), process->GetLocationConfig().bonus_level.rows);
    // The board starts full.
    EXPECT_EQ(Board().GetRemaining(), Board().GetColumns() * Board().GetRows());
}

TEST_F(LocationEndTest, EndingTheBonusLevelAddsItsScoreOnceAndRequestsTheMap)
{
    Enter(2, 4);
    process->ActivateBonusLevel();
    // Location 2's board has 160 cells, which the expected score relies on.
    ASSERT_EQ(Board().GetColumns() * Board().GetRows(), 160);
    Board().SetRemaining(40);
    Info().mScore = 1000.0f;
    process->EndBonusLevel();
    // e = 30000; three quarters of the board removed.
    EXPECT_FLOAT_EQ(Info().mScore, 23500.0f);
    // The profile gets the same total as an integer: 1000 + 22500 = 23500.
    EXPECT_EQ(ProfileGuard::Mode().score, 23500);
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_GAME_MAP);
    // A second call adds nothing.
    process->EndBonusLevel();
    EXPECT_FLOAT_EQ(Info().mScore, 23500.0f) << "the end counts once";
}

TEST_F(LocationEndTest, TheNinthLocationGoesToTheFinaleNotTheMap)
{
    // The script stub appends each help id passed to ShowHelpDelayed.
    ASSERT_EQ(Run("requested = '' function ShowHelpDelayed(t) requested = requested .. t .. ';' end"), "");
    Enter(8, 4);
    process->ActivateBonusLevel();
    Board().SetRemaining(0);
    process->EndBonusLevel();
    // No state is requested; the finale is pending instead.
    EXPECT_EQ(StateManager::Instance()->GetRequestedIndex(), EGS_MAX_STATES);
    EXPECT_TRUE(process->IsFinalePending());
    // Exactly one help request is made, with id 26.
    EXPECT_EQ(String("requested"), "26;");
    // 180000 is the doubled end score alone, 2 * 90000.
    EXPECT_FLOAT_EQ(Info().mScore, 180000.0f);
}

struct LocationBankCase {
    const char* name;
    int location;
    int left; // eggs left on the board
    int nextLocation, nextStage;
    int bankedScore; // the profile's score after the end
};

class LocationBank : public LocationEndTest, public ::testing::WithParamInterface<LocationBankCase> {};

// A location's last stage, its picture game and its bonus level are one
// step: until the bonus level ends the profile keeps the score it had when
// the stage began, so that a close anywhere in between replays the stage
// without counting it twice. The ninth location's step is the game's end.
TEST_P(LocationBank, TheBonusLevelsEndBanksTheLocationWithItsScoreAndTheNextLocation)
{
    const LocationBankCase& c = GetParam();
    const std::string folder = SavingProfilesFolder();
    // The profile's banked score before the location.
    ProfileGuard::Mode().score = 1000;
    Enter(c.location, 4);
    Info().mScore = 4000.0f; // with the last stage's points and bonus
    // Removed so that a saved file read later can only come from this end.
    std::filesystem::remove(folder + "/profiles.dat");
    process->ActivateBonusLevel();
    // The destroyed group adds 773 to the running score, as the expected totals show, but nothing
    // to the profile.
    Info().OnBonusGroupDestroyed(10, 300.0f, 200.0f);
    EXPECT_EQ(ProfileGuard::Mode().score, 1000) << "a group on the board is not banked alone";
    const LocationConfig::BonusLevelConfig& board = process->GetLocationConfig().bonus_level;
    Board().SetRemaining(c.left);
    process->EndBonusLevel();
    const int end = GameProcess::BonusLevelEndScore(c.location, c.left, board.rows * board.columns);
    EXPECT_FLOAT_EQ(Info().mScore, 4000.0f + 773.0f + static_cast<float>(end));
    EXPECT_EQ(ProfileGuard::Mode().location, c.nextLocation);
    EXPECT_EQ(ProfileGuard::Mode().stage, c.nextStage);
    EXPECT_EQ(ProfileGuard::Mode().score, c.bankedScore);
    // When nothing is banked, the saved file is not checked.
    if (c.bankedScore == 1000)
        return;
    const PlayerProfile::GameModeData saved = SavedMode(folder);
    EXPECT_EQ(saved.location, c.nextLocation);
    EXPECT_EQ(saved.stage, c.nextStage);
    EXPECT_EQ(saved.score, c.bankedScore);
}

INSTANTIATE_TEST_SUITE_P(
    Locations, LocationBank,
    ::testing::Values(LocationBankCase{"third_location", 2, 40, 3, 0, 4000 + 773 + 22500},
                      LocationBankCase{"eighth_location_cleared", 7, 0, 8, 0, 4000 + 773 + 160000},
                      LocationBankCase{"ninth_location_waits_for_the_game_end", 8, 0, 8, 4, 1000}),
    [](const ::testing::TestParamInfo<LocationBankCase>& info) { return std::string(info.param.name); });

TEST_F(LocationEndTest, AHintUsedEarnsNoTrophyAtTheGameEnd)
{
    ASSERT_EQ(Run("requested = 0 function ShowHelpDelayed(t) requested = requested + 1 end"), "");
    Enter(8, 4);
    ProfileGuard::Mode().hint_used = true;
    process->CheckGameComplete();
    // No help is shown when a hint was used, yet the finale still follows.
    EXPECT_EQ(Number("requested"), 0.0);
    EXPECT_TRUE(process->IsFinalePending());
}

TEST_F(LocationEndTest, ABoardWithMovesShowsNoMessages)
{
    Enter(2, 4);
    process->ActivateBonusLevel();
    // Two same-kind eggs side by side leave a move, so the stuck check shows nothing.
    Board().SetCell(0, 0, GameFieldCell::Create(EET_PHUKTU));
    Board().SetCell(1, 0, GameFieldCell::Create(EET_PHUKTU));
    // Recorded effects are cleared so only those made by OnBonusLevelStuck count.
    effects.made.clear();
    process->OnBonusLevelStuck();
    EXPECT_TRUE(effects.made.empty());
}

TEST_F(LocationEndTest, AStuckBoardShowsNoMovesThenTheScoreThenPressNext)
{
    Enter(2, 4);
    process->ActivateBonusLevel();
    LeaveLoneEggs(2);
    effects.made.clear();
    process->OnBonusLevelStuck();
    // The label and a delayed job of the same length.
    ASSERT_EQ(effects.made.size(), 2u);
    ScreenRecordedEffect& noMoves = *effects.made[0];
    EXPECT_EQ(noMoves.mName, "fx_bonus_label");
    EXPECT_EQ(LabelText(noMoves), L"No moves left");
    EXPECT_FLOAT_EQ(noMoves.Get<zov::Vec2>("position").x, 320.0f);
    EXPECT_FLOAT_EQ(noMoves.Get<zov::Vec2>("position").y, 240.0f);
    EXPECT_FLOAT_EQ(noMoves.Get<float>("size"), 0.8f);
    EXPECT_EQ(noMoves.Get<unsigned>("total_time"), 40000u);
    ScreenRecordedEffect& wait = *effects.made[1];
    EXPECT_EQ(wait.mName, "fx_delayed_job");
    EXPECT_EQ(wait.Get<unsigned>("total_time"), 40000u);

    // Calling the job's callback runs the next step as if its time had run out.
    wait.Get<boost::function0<void>>("callback")();
    ASSERT_EQ(effects.made.size(), 4u);
    ScreenRecordedEffect& score = *effects.made[2];
    // (1 - 2/160) * 30000 = 29625.
    EXPECT_EQ(LabelText(score), L"Bonus +29625  (2 eggs left)");
    EXPECT_FLOAT_EQ(score.Get<float>("size"), 0.6f);
    EXPECT_EQ(score.Get<unsigned>("total_time"), 60000u);
    // The second delayed job lasts as long as the score label.
    EXPECT_EQ(effects.made[3]->Get<unsigned>("total_time"), 60000u);

    // Its callback shows the last label and makes no further job.
    effects.made[3]->Get<boost::function0<void>>("callback")();
    ASSERT_EQ(effects.made.size(), 5u);
    EXPECT_EQ(LabelText(*effects.made[4]), L"Press Next to go on");
    EXPECT_EQ(effects.made[4]->Get<unsigned>("total_time"), 40000u);
}

TEST_F(LocationEndTest, AnEmptiedBoardSkipsNoMovesAndShowsTheDoubledScore)
{
    Enter(2, 4);
    process->ActivateBonusLevel();
    LeaveLoneEggs(0);
    effects.made.clear();
    process->OnBonusLevelStuck();
    // With no egg left the no-moves label is skipped, and only the job is made.
    ASSERT_EQ(effects.made.size(), 1u);
    EXPECT_EQ(effects.made[0]->mName, "fx_delayed_job");
    effects.made[0]->Get<boost::function0<void>>("callback")();
    ASSERT_GE(effects.made.size(), 2u);
    // The doubled score: 2 * 30000.
    EXPECT_EQ(LabelText(*effects.made[1]), L"Bonus +60000  (0 eggs left)");
}

TEST_F(LocationEndTest, TheDeveloperEventEntersTheBonusLevel)
{
    Enter(0, 4);
    // The event name alone moves the process into the bonus-level intro.
    process->ProcessEvent("bonus_level");
    EXPECT_EQ(process->GetProcessState(), EGPS_BONUS_LEVEL_INTRO);
}

} // namespace
} // namespace test
