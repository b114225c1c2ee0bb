/*
 * Tests how the field fills its slots. Creating a cell picks a kind from the stage's odds,
 * starting a stage fills the board, and refilling a row settles for the smallest group when every
 * kind completes one. Runes and power or good bonuses go only where the stage allows them, and
 * random stages played over many seeds must keep the board whole, finish every turn and repeat
 * exactly for a repeated seed. The tests share the FieldTest fixture's field and scripted random
 * source; a script is installed before the call that draws and the hook is cleared straight after
 * it.
 */
#include "FieldTestUtil.h"

#include "support/FileTestUtil.h"

#include "game/effects/EffectsManager.h"

#include <algorithm>
#include <deque>
#include <random>
#include <tuple>

namespace test {
namespace {

// Scans every captured line's text, not its level; with an empty prefix this is true as soon as
// anything was logged.
bool LoggedStartingWith(LogCapture& log, const std::string& prefix)
{
    for (const auto& line : log.Lines())
        if (line.second.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// Walks rows, then columns, and stops at the first empty slot; GetCell takes the column first.
bool BoardIsFull(const Field& field)
{
    for (int r = 0; r < field.GetRows(); ++r)
        for (int c = 0; c < field.GetColumns(); ++c)
            if (!field.GetCell(c, r))
                return false;
    return true;
}

// The odds per kind in kind order, the value every random draw returns, and the kind the cell must
// get.
struct RouletteCase {
    const char* name;
    std::vector<float> odds;
    int draw;
    EEggType kind;
};

std::ostream& operator<<(std::ostream& out, const RouletteCase& c)
{
    return out << c.name;
}

class EggRouletteTable : public FieldTest, public ::testing::WithParamInterface<RouletteCase> {};

TEST_P(EggRouletteTable, TakesTheKindWhoseOddsTheDrawFallsIn)
{
    const RouletteCase& c = GetParam();
    LocationConfig::StageConfig stage = PlainStage(3, 3);
    // Kinds past the listed odds get zero and so can never be drawn.
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k < static_cast<int>(c.odds.size()) ? c.odds[k] : 0.0f;
    field.SetStageConfig(stage);
    // Every draw answers the same, so the kind's draw is this one whatever
    // else draws.
    savedRand.Script(std::vector<int>(64, c.draw));
    field.CreateCell(1, 1);
    // The hook is emptied right after the one creation the script was for, so later draws in the
    // fixture are not scripted.
    plat::SetRandHook(std::function<int()>());
    ASSERT_TRUE(field.GetCell(1, 1));
    EXPECT_EQ(field.GetCell(1, 1)->mKind, c.kind);
}

// Draws run from 0 to 32767, so even odds split at 16384: 16383 still lands in the first half and
// 16384 in the second. The last case shows that a zero-odds kind between two others is skipped, so
// the top draw lands on the third listed kind.
const RouletteCase kRouletteCases[] = {
    {"DrawZeroTakesTheFirstKind", {0.5f, 0.5f}, 0, EET_PHUKTU},
    {"DrawJustBelowHalfTakesTheFirstKind", {0.5f, 0.5f}, 16383, EET_PHUKTU},
    {"DrawJustAboveHalfTakesTheSecondKind", {0.5f, 0.5f}, 16384, EET_SILVECUR},
    {"TheHighestDrawTakesTheLastKindThatCanAppear", {0.5f, 0.5f}, 32767, EET_SILVECUR},
    {"TheHighestDrawSkipsKindsWithoutOdds", {0.5f, 0.0f, 0.5f, 0.0f}, 32767, EET_GOTION},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Field, EggRouletteTable, ::testing::ValuesIn(kRouletteCases),
                         [](const ::testing::TestParamInfo<RouletteCase>& info) {
                             return std::string(info.param.name);
                         });

struct FillCase {
    const char* name;
    std::vector<float> odds;
    int columns, rows;
    // Silvecur eggs drawn wild.
    bool wild;
    // Whether some egg had to complete a group.
    bool grouped;
};

std::ostream& operator<<(std::ostream& out, const FillCase& c)
{
    return out << c.name;
}

class StageFillTable : public FieldTest, public ::testing::WithParamInterface<FillCase> {};

// Too few kinds cannot fill a field without groups: the fill still ends,
// with every slot filled, and says so once.
TEST_P(StageFillTable, EndsWithEverySlotFilled)
{
    const FillCase& c = GetParam();
    LocationConfig::StageConfig stage = PlainStage(c.columns, c.rows);
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k < static_cast<int>(c.odds.size()) ? c.odds[k] : 0.0f;
    // The bonus table is flattened, one row of MAX_BONUSES per kind. Moving all of Silvecur's
    // share from the default bonus to the reflect bonus makes every Silvecur egg wild.
    if (c.wild) {
        float* silvecur = stage.bonus_config.bonus_probability + EET_SILVECUR * MAX_BONUSES;
        silvecur[EBT_DEFAULT] = 0.0f;
        silvecur[EBT_REFLECT] = 1.0f;
    }
    LogCapture log;
    field.StartStage(stage);
    EXPECT_TRUE(BoardIsFull(field));
    EXPECT_EQ(LoggedStartingWith(log, "New field: "), c.grouped);
    // Marking with FindGroups fills the destroy mask. The mask is checked only for fills that
    // needed no group, because a forced group is meant to stay.
    field.FindGroups(true);
    if (!c.grouped) {
        EXPECT_TRUE(field.GetDestroyMask().none()) << BoardText(field);
    }
    // No two wild eggs touch.
    for (int r = 0; r < field.GetRows(); ++r)
        for (int col = 0; col + 1 < field.GetColumns(); ++col)
            EXPECT_FALSE(field.GetCell(col, r)->GetBonus() == EBT_REFLECT &&
                         field.GetCell(col + 1, r)->GetBonus() == EBT_REFLECT);
}

// Three kinds are enough to fill both a 9 x 7 and a 2 x 2 field without groups, while one or two
// kinds force one. Odds of 0, 0.5 and 0.5 leave only wild Silvecur and Gotion eggs.
const FillCase kFillCases[] = {
    {"OneKind", {1.0f}, 9, 7, false, true},
    {"TwoKinds", {0.5f, 0.5f}, 9, 7, false, true},
    {"ThreeKinds", {0.25f, 0.25f, 0.5f}, 9, 7, false, false},
    {"OneKindOnTheSmallestStage", {1.0f}, 2, 2, false, true},
    {"ThreeKindsOnTheSmallestStage", {0.3f, 0.3f, 0.4f}, 2, 2, false, false},
    {"FiveKindsWithEverySilvecurEggWild", {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, 9, 7, true, false},
    {"OnlyWildEggsAndOneOtherKind", {0.0f, 0.5f, 0.5f}, 9, 7, true, true},
};

INSTANTIATE_TEST_SUITE_P(Field, StageFillTable, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

struct RefillCase {
    const char* name;
    const char* board;
    // The row's first egg, for which no kind fits.
    const char* firstEgg;
    // The new eggs that had to complete a group.
    int grouped;
};

std::ostream& operator<<(std::ostream& out, const RefillCase& c)
{
    return out << c.name;
}

class RefillRowTable : public FieldTest, public ::testing::WithParamInterface<RefillCase> {};

// Row 1 is refilled from three kinds (Phuktu, Silvecur, Gotion); its
// first slot has a pair of each kind around it.
TEST_P(RefillRowTable, SettlesForTheSmallestGroupWhenEveryKindIsBlocked)
{
    const RefillCase& c = GetParam();
    LocationConfig::StageConfig stage = PlainStage(1, 1);
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k < 3 ? 1.0f / 3.0f : 0.0f;
    Load(c.board, &stage);
    LogCapture log;
    field.RefillRow(1);
    EXPECT_TRUE(BoardIsFull(field));
    EXPECT_TRUE(LoggedStartingWith(log, "Row 1: " + std::to_string(c.grouped) + " new eggs complete a group"));
    // The letter right after the first " / " in the board text is the refilled row's first egg.
    EXPECT_EQ(BoardText(field).substr(BoardText(field).find(" / ") + 3, 1), c.firstEgg);
}

// Groups count touching eggs, not only eggs in a line. In the first board, slot (0, 1) touches a P
// that touches another P, an S beside another S, and a G beside another G, so every kind completes
// a group of three.
const RefillCase kRefillCases[] = {
    // Every kind completes a group of three: the lowest kind is taken.
    {"PairsOfEveryKindAround", "P P S\nE G G\nS S P\n", "P", 1},
    // Beside two touching wild eggs any egg completes a group: Silvecur the
    // smallest (three), Phuktu and Gotion four.
    {"BesideTwoTouchingWildEggs", "* * P\nE E E\nG S P\n", "S", 2},
    // Phuktu makes four, Silvecur three, Gotion four.
    {"TheSmallestGroupWins", "P P P S\nE G G P\nS S G P\n", "S", 2},
};

INSTANTIATE_TEST_SUITE_P(Field, RefillRowTable, ::testing::ValuesIn(kRefillCases),
                         [](const ::testing::TestParamInfo<RefillCase>& info) { return std::string(info.param.name); });

TEST_F(FieldTest, RunesComeOnlyFromTheAllowedOnes)
{
    // Every egg on a two-row board has no rune until PutGameBonus gives it one.
    Load("P S G\nS G C\n");
    LocationConfig::StageConfig stage = PlainStage(3, 2);
    stage.allow_game_bonus_shuffle = true;
    field.SetStageConfig(stage);
    for (int c = 0; c < 3; ++c) {
        field.PutGameBonus(c, 0, false);
        EXPECT_EQ(field.GetCell(c, 0)->mGameBonus, EGBT_SHUFFLE);
    }
    // With the plain stage no rune is allowed, and MAX_GAME_BONUSES stands for no rune at all.
    field.SetStageConfig(PlainStage(3, 2));
    field.PutGameBonus(0, 1, false);
    EXPECT_EQ(field.GetCell(0, 1)->mGameBonus, MAX_GAME_BONUSES);
}

TEST_F(FieldTest, PowerBonusesGoOnlyToKindsThatHaveOne)
{
    LocationConfig::StageConfig stage = PlainStage(3, 3);
    stage.bonus_config.allow_power_egg = true;
    stage.bonus_config.power_egg_bonus[EET_GOTION] = EBT_BOMB;
    Load("P S G\nS G P\nG P S\n", &stage);
    // Each event is stored as row, column, bonus, class, in the signal's order.
    std::vector<std::tuple<int, int, int, int>> events;
    boost::signals2::scoped_connection connection(field.mBonusEventSignal.connect(
        [&](int row, int column, EEggBonusType bonus, EEggBonusClass bonusClass) {
            events.emplace_back(row, column, bonus, bonusClass);
        }));
    // The board holds three Gotion eggs but there are twenty events, so cells repeat. Gotion is
    // the only kind given a power bonus, so every event must land on a Gotion egg with a bomb.
    field.UseGoodPowerBonuses(true, 20);
    ASSERT_EQ(events.size(), 20u);
    for (const auto& e : events) {
        // The signal gives the row first and GetCell wants the column first, hence the swapped
        // tuple fields.
        EXPECT_EQ(field.GetCell(std::get<1>(e), std::get<0>(e))->mKind, EET_GOTION);
        EXPECT_EQ(std::get<2>(e), EBT_BOMB);
        EXPECT_EQ(std::get<3>(e), EEBC_POWER);
    }
}

TEST_F(FieldTest, GoodBonusesClearStonesAndLocksFirstThenGiveRunes)
{
    // The marked eggs lie on the diagonal, and the good bonuses reach them in row order.
    Load("P# S G\nS O! P\nG P F#\n");
    std::vector<std::tuple<int, int, int, int>> events;
    boost::signals2::scoped_connection connection(field.mBonusEventSignal.connect(
        [&](int row, int column, EEggBonusType bonus, EEggBonusClass bonusClass) {
            events.emplace_back(row, column, bonus, bonusClass);
        }));
    field.UseGoodPowerBonuses(false, 3);
    const std::vector<std::tuple<int, int, int, int>> cleared = {
        {0, 0, EBT_DEFAULT, EEBC_GOOD}, {1, 1, EBT_DEFAULT, EEBC_GOOD}, {2, 2, EBT_DEFAULT, EEBC_GOOD}};
    EXPECT_EQ(events, cleared);

    // With nothing left to clear and magic dust allowed, every good bonus turns into a rune event.
    Load("P S G\nS G P\nG P S\n");
    LocationConfig::StageConfig stage = PlainStage(3, 3);
    stage.allow_game_bonus_magic_dust = true;
    field.SetStageConfig(stage);
    events.clear();
    field.UseGoodPowerBonuses(false, 3);
    ASSERT_EQ(events.size(), 3u);
    for (const auto& e : events)
        EXPECT_EQ(std::get<2>(e), Field::kRuneEvent);
}

// Random stages: sizes, kinds, their odds and the bonuses of new eggs. As
// the stage configuration asks, at least five kinds, of similar odds; and no
// stones among new eggs, which only bonus actions break. With fewer or
// lopsided kinds, or a board filling up with stones, new eggs complete
// groups with nearly every fall and a turn cascades for a very long time.
LocationConfig::StageConfig RandomStage(std::mt19937& rng)
{
    // Columns run from 2 to 9 and rows from 2 to 7.
    LocationConfig::StageConfig stage = PlainStage(2 + rng() % 8, 2 + rng() % 6);
    const int kinds = LocationConfig::StageConfig::kMinEggKinds + rng() % (MAX_EGGS - 4);
    float total = 0.0f;
    for (int k = 0; k < MAX_EGGS; ++k) {
        // Weights of 2 or 3 are normalised below, so no kind is more than one and a half times as
        // likely as another.
        stage.egg_probability[k] = k < kinds ? 2.0f + rng() % 2 : 0.0f;
        total += stage.egg_probability[k];
    }
    for (float& p : stage.egg_probability)
        p /= total;
    const EEggBonusType extras[] = {EBT_REFLECT, EBT_LOCK, EBT_LINK, EBT_BOMB};
    for (int k = 0; k < MAX_EGGS; ++k) {
        float* row = stage.bonus_config.bonus_probability + k * MAX_BONUSES;
        for (EEggBonusType bonus : extras) {
            // Each extra bonus has a one-in-four chance of 0.05 to 0.2, taken from the default's
            // share so the row's total is unchanged.
            row[bonus] = (rng() % 4 == 0) ? 0.05f * (1 + rng() % 4) : 0.0f;
            row[EBT_DEFAULT] -= row[bonus];
        }
    }
    stage.bonus_config.allow_power_egg = rng() % 2 == 0;
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.bonus_config.power_egg_bonus[k] = rng() % 2 ? EBT_BOMB : EBT_DEFAULT;
    stage.bad_bonus_turn = rng() % 3;
    stage.link_egg_probability = 0.2f;
    stage.stone_egg_probability = 0.2f;
    stage.lock_egg_probability = 0.2f;
    stage.allow_game_bonus_shuffle = rng() % 2 == 0;
    return stage;
}

int KindCount(const LocationConfig::StageConfig& stage)
{
    // Counts the kinds with positive odds.
    return static_cast<int>(std::count_if(std::begin(stage.egg_probability), std::end(stage.egg_probability),
                                          [](float p) { return p > 0.0f; }));
}

class FieldProperties : public FieldTest {
protected:
    // Plays a few turns of random drags; the signals and the board after
    // each turn, as text. Checks the properties on the way; false when one fails.
    bool Play(unsigned seed, std::vector<std::string>& record)
    {
        // A field of its own: its clocks start from construction.
        Field field;
        // The stage and drags come from rng, while the field draws through plat's generator.
        // Seeding both makes a seed's whole game repeat.
        std::mt19937 rng(seed);
        plat::srand(seed);
        const LocationConfig::StageConfig stage = RandomStage(rng);
        field.StartStage(stage);
        // The field's top left is at (-225, 175), with y falling downwards by one kCell per row.
        field.SetRect(-225.0f, 175.0f, -225.0f + kCell * field.GetColumns(), 175.0f - kCell * field.GetRows());

        bool bonusEggs = false;
        bool stones = false;
        for (const Field::CellPtr& cell : field.GetCells()) {
            bonusEggs |= cell && cell->GetBonus() == EBT_REFLECT;
            stones |= cell && cell->GetBonus() == EBT_STONE;
        }
        const int kinds = KindCount(field.GetStageConfig());
        field.FindGroups(true);
        // A fresh board must start without groups when there are at least three kinds and no wild
        // eggs, or at least five kinds and no stones.
        if ((kinds >= 3 && !bonusEggs) || (kinds >= 5 && !stones)) {
            EXPECT_TRUE(field.GetDestroyMask().none()) << "seed " << seed << ": " << BoardText(field);
        }

        int destroyed = 0;
        // Bonus events raised during a turn wait here and are applied at the start of the next
        // turn.
        std::deque<std::tuple<int, int, EEggBonusType, EEggBonusClass>> events;
        std::vector<boost::signals2::scoped_connection> connections;
        connections.emplace_back(
            field.mCellDestroyedSignal.connect([&](const GameFieldCell*) { ++destroyed; }));
        connections.emplace_back(field.mGroupDestroyedSignal.connect([&](int size, float x, float y) {
            record.push_back("group " + std::to_string(size) + " " + std::to_string(x) + " " + std::to_string(y));
        }));
        connections.emplace_back(field.mCascadeSignal.connect([&] { record.push_back("cascade"); }));
        connections.emplace_back(field.mBonusEventSignal.connect(
            [&](int row, int column, EEggBonusType bonus, EEggBonusClass bonusClass) {
                events.emplace_back(row, column, bonus, bonusClass);
            }));

        const int turns = 6;
        for (int turn = 0; turn < turns; ++turn) {
            // Deliver the bonus events of the last turn, as the play screen does.
            while (!events.empty()) {
                const auto e = events.front();
                events.pop_front();
                // PutGameBonus takes the column first and ApplyBonus takes the row first.
                if (std::get<2>(e) == Field::kRuneEvent)
                    field.PutGameBonus(std::get<1>(e), std::get<0>(e), true);
                else
                    field.ApplyBonus(std::get<0>(e), std::get<1>(e), std::get<2>(e), std::get<3>(e));
            }
            if (turn == 3)
                field.UseGoodPowerBonuses(rng() % 2 == 0, 2);

            const bool row = rng() % 2 == 0;
            const int column = rng() % field.GetColumns();
            const int line = rng() % field.GetRows();
            // A drag covers 0.6, 1.1, 1.6, 2.1 or 2.6 cells, in either direction.
            const float cells = (0.6f + 0.5f * (rng() % 5)) * (rng() % 2 ? 1.0f : -1.0f);
            std::vector<Field::CellPtr> previous(field.GetCells().begin(), field.GetCells().end());
            int created = 0;
            destroyed = 0;
            // Counts any cell pointer missing from the previous frame's snapshot as new, then
            // keeps the current snapshot for the next frame. It returns false as soon as a slot is
            // empty.
            auto frame = [&](uint32_t dt) {
                field.Update(dt);
                std::vector<Field::CellPtr> current(field.GetCells().begin(), field.GetCells().end());
                for (const Field::CellPtr& cell : current)
                    if (cell && std::find(previous.begin(), previous.end(), cell) == previous.end())
                        ++created;
                previous.swap(current);
                return BoardIsFull(field);
            };
            // A stage with wild eggs or stones may start with groups, and
            // bonus events may have marked cells: the field resolves first.
            for (int wait = 0; wait < 3000 && field.GetState() != EFS_IDLE; ++wait)
                if (!frame(100))
                    return false;
            created = 0;
            destroyed = 0;
            // The values 0x201, 0x200 and 0x202 are the left-press, move and left-release mouse
            // messages.
            EXPECT_TRUE(field.OnMouse(X(column), Y(line), 0x201, 1));
            if (!frame(16))
                return false;
            const float dx = row ? cells * kCell : 0.0f;
            const float dy = row ? 0.0f : cells * kCell;
            // The drag moves halfway first and then the whole way, one frame apart.
            field.OnMouse(X(column) + dx / 2, Y(line) + dy / 2, 0x200, 1);
            if (!frame(16))
                return false;
            field.OnMouse(X(column) + dx, Y(line) + dy, 0x200, 1);
            if (!frame(16))
                return false;
            field.OnMouse(X(column) + dx, Y(line) + dy, 0x202, 0);
            // A release with marks leaves the field idle until its next frame.
            int frames = 0;
            const int limit = 3000;
            do {
                // Frames of 10 to 309 ticks vary the timing the field must cope with.
                if (!frame(10 + rng() % 300)) {
                    ADD_FAILURE() << "seed " << seed << ": an empty slot";
                    return false;
                }
                ++frames;
            } while (field.GetState() != EFS_IDLE && frames < limit);
            if (field.GetState() != EFS_IDLE) {
                ADD_FAILURE() << "seed " << seed << ": turn " << turn << " not idle after " << limit << " frames, state "
                              << field.GetState() << ": " << BoardText(field);
                return false;
            }
            // Each cell destroyed during the turn must be replaced by exactly one new cell; both
            // counts were reset just before the press.
            EXPECT_EQ(created, destroyed) << "seed " << seed << " turn " << turn;
            record.push_back("turn " + std::to_string(turn) + ": " + BoardText(field));
        }
        return true;
    }
};

TEST_F(FieldProperties, RandomStagesAndDragsKeepTheBoardWholeAndEndEveryTurn)
{
    // The loop stops at the first seed whose play fails, because the failure has already been
    // reported.
    const unsigned seeds = 150;
    int groups = 0;
    int cascades = 0;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        std::vector<std::string> record;
        if (!Play(seed, record))
            break;
        for (const auto& line : record) {
            groups += line.compare(0, 5, "group") == 0;
            cascades += line == "cascade";
        }
        // Leftover effects are cleared so they cannot carry into the next seed.
        EffectsManager::Instance()->Clear();
    }
    // The drags did form groups, and falls formed more.
    EXPECT_GT(groups, 400);
    EXPECT_GT(cascades, 50);
}

TEST_F(FieldProperties, OneSeedTwiceGivesTheSameSignalsAndBoards)
{
    for (unsigned seed : {7u, 19u}) {
        std::vector<std::string> first;
        std::vector<std::string> second;
        // Each play builds its own field, and the effects are cleared between the two runs, so
        // both start from the same state.
        ASSERT_TRUE(Play(seed, first));
        EffectsManager::Instance()->Clear();
        ASSERT_TRUE(Play(seed, second));
        EffectsManager::Instance()->Clear();
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, second) << "seed " << seed;
    }
}

} // namespace
} // namespace test
