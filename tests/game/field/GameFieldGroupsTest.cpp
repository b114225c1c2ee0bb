/*
 * Tests drive a game field through the FieldTest fixture: boards are loaded from text, then the
 * tests check which eggs form groups, whether a bonus may be placed, the order of signals while
 * marked groups resolve, how eggs fall and cascade, which egg becomes a power egg, which turns
 * raise bad-bonus events and which neighbour a link picks. Each parameterized table pairs a case
 * struct with a fixture class and an instantiation that names every test after its case. SignalLog
 * turns the field's signals into text lines so that whole sequences can be compared at once. Most
 * tests load EvalonStage so that refilled eggs cannot complete a group.
 */
#include "FieldTestUtil.h"

#include <algorithm>
#include <cmath>

namespace test {
namespace {

// One FindGroups case: the board and the expected destroy mask are both rows separated by
// newlines, and an x in the mask marks a cell expected in a group.
struct GroupCase {
    const char* name;
    const char* board;
    const char* mask;
};

// Only the name is printed, so gtest failure output shows the case by name rather than as raw
// struct bytes.
std::ostream& operator<<(std::ostream& out, const GroupCase& c)
{
    return out << c.name;
}

class FindGroupsTable : public FieldTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(FindGroupsTable, MarksTheGroupsOfThreeOrMore)
{
    const GroupCase& c = GetParam();
    Load(c.board);
    // With true the destroy mask is filled, and the highlight test below shows that with true no
    // cell's highlight state switches.
    field.FindGroups(true);
    // Both sides go through MaskText with the field's size, so a mismatch prints as two readable
    // grids; the expected mask must have the board's shape.
    EXPECT_EQ(MaskText(field.GetDestroyMask(), field.GetColumns(), field.GetRows()),
              MaskText(MaskOf(c.mask), field.GetColumns(), field.GetRows()));
}

const GroupCase kGroupCases[] = {
    {"ThreeInARow", "P P P S\nS G C F\n", "x x x .\n. . . .\n"},
    {"TwoInARowAreNoGroup", "P P S G\nS G C F\n", ". . . .\n. . . .\n"},
    {"ThreeInAColumn", "P S\nP G\nP C\n", "x .\nx .\nx .\n"},
    {"AnAngleIsOneGroup", "P P S\nP G C\n", "x x .\nx . .\n"},
    {"AWildEggCompletesAPair", "P * P S\nS G C F\n", "x x x .\n. . . .\n"},
    {"AWildEggJoinsTheGroupsOfTwoKinds", "P P * S S\nS G C F G\n", "x x x x x\n. . . . .\n"},
    {"AWildEggBetweenTwoSinglesMakesNoGroup", "P * S G\nS G C F\n", ". . . .\n. . . .\n"},
    // Each egg touching the pair completes a group: here the Gotion eggs and the Cavor egg.
    {"TwoWildEggsCompleteAGroupWithAnyEgg", "P * * G\nS G C F\n", "x x x x\n. x x .\n"},
    {"AStoneBreaksARow", "P P P# P\nS G C F\n", ". . . .\n. . . .\n"},
    {"AStoneBetweenAPairAndAWildEggBreaksIt", "P P# * P\nS G C F\n", ". . . .\n. . . .\n"},
    {"DyingEggsJoinNoGroup", "P Px P P\nS G C F\n", ". . . .\n. . . .\n"},
    {"ADyingEggAtTheEndLeavesAPair", "P P Px S\nS G C F\n", ". . . .\n. . . .\n"},
    {"LockedEggsJoinGroups", "O! O! O S\nS G C F\n", "x x x .\n. . . .\n"},
    {"GroupsOfTwoKindsInOnePass", "P P P S\nS S S F\n", "x x x .\nx x x .\n"},
};

// The generator returns each case's name as its test name, so every name in the table must be
// unique and made only of letters and digits.
INSTANTIATE_TEST_SUITE_P(Field, FindGroupsTable, ::testing::ValuesIn(kGroupCases),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(FieldTest, FindGroupsLightsEggsEnteringAGroupAndDimsThoseLeavingIt)
{
    Load("P P P S\nS G C F\n");
    field.FindGroups(false);
    // Cell (0,0) is in the P row group and lights up, while the S at (3,0) joins no group and
    // stays idle.
    EXPECT_EQ(field.GetCell(0, 0)->mState, ECS_HIGHLIGHT_ON);
    EXPECT_EQ(field.GetCell(3, 0)->mState, ECS_IDLE);
    // Broken up: the lit eggs go dark, the others are not called.
    field.SetCell(1, 0, GameFieldCell::Create(EET_GOTION));
    field.FindGroups(false);
    EXPECT_EQ(field.GetCell(0, 0)->mState, ECS_HIGHLIGHT_OFF);
    EXPECT_EQ(field.GetCell(3, 0)->mState, ECS_IDLE);
    // Kept highlights: nothing switches.
    field.SetCell(1, 0, GameFieldCell::Create(EET_PHUKTU));
    // Restoring the row gives the group back, but with true the state stays ECS_HIGHLIGHT_OFF
    // while the destroy mask still fills.
    field.FindGroups(true);
    EXPECT_EQ(field.GetCell(0, 0)->mState, ECS_HIGHLIGHT_OFF);
    EXPECT_TRUE(field.GetDestroyMask().any());
}

// The column and row name the cell that would take the bonus; allowed is the expected answer of
// CanPlaceBonus.
struct PlaceCase {
    const char* name;
    const char* board;
    int column, row;
    EEggBonusType bonus;
    bool allowed;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c)
{
    return out << c.name;
}

class CanPlaceBonusTable : public FieldTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CanPlaceBonusTable, AllowsOnlyBonusesThatCompleteNoGroup)
{
    const PlaceCase& c = GetParam();
    Load(c.board);
    const std::string before = BoardText(field);
    EXPECT_EQ(field.CanPlaceBonus(c.column, c.row, c.bonus), c.allowed);
    // CanPlaceBonus must be a pure query: the board text must be unchanged afterwards, so any
    // trial placement it makes has to be undone.
    EXPECT_EQ(BoardText(field), before);
}

const PlaceCase kPlaceCases[] = {
    {"AWildEggBesideAPairIsRefused", "P P S\nG C F\n", 2, 0, EBT_REFLECT, false},
    {"AWildEggBelowAPairIsRefused", "P G\nP C\nS F\n", 0, 2, EBT_REFLECT, false},
    {"AWildEggBetweenSinglesIsAllowed", "P S G\nG C F\n", 1, 0, EBT_REFLECT, true},
    {"AWildEggTouchingAWildEggIsRefused", "* S G\nG C F\n", 1, 0, EBT_REFLECT, false},
    {"RemovingAStoneThatWouldCompleteAGroupIsRefused", "P P P#\nG C F\n", 2, 0, EBT_DEFAULT, false},
    {"RemovingALoneStoneIsAllowed", "P S P#\nG C F\n", 2, 0, EBT_DEFAULT, true},
    {"RemovingALockIsAllowed", "O O O!\nG C F\n", 2, 0, EBT_DEFAULT, true},
    {"OtherBonusesBesideAPairAreAllowed", "P P S\nG C F\n", 2, 0, EBT_BOMB, true},
    {"ADyingEggTakesNoBonus", "P S Fx\nG C F\n", 2, 0, EBT_STONE, false},
    {"ADyingStoneIsNotRevivedByTheStoneTest", "P P P#x\nG C F\n", 2, 0, EBT_DEFAULT, false},
};

INSTANTIATE_TEST_SUITE_P(Field, CanPlaceBonusTable, ::testing::ValuesIn(kPlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// The field's signals written down in order.
class SignalLog {
public:
    // Each connection is held as a scoped_connection, so destroying the log disconnects the
    // lambdas that capture this.
    explicit SignalLog(Field& field)
    {
        // Positions are rounded to whole units. For example, a group at columns 1, 2, 3, 3 and
        // rows 2, 2, 2, 1 has a mean centre of (312.5, 237.5), which logs as 313,238.
        mConnections.emplace_back(field.mGroupDestroyedSignal.connect([this](int size, float x, float y) {
            lines.push_back("group " + std::to_string(size) + " at " + std::to_string(std::lround(x)) + "," +
                            std::to_string(std::lround(y)));
        }));
        mConnections.emplace_back(field.mHelpMessageSignal.connect(
            [this](EHelpMessageType help) { lines.push_back("help " + std::to_string(help)); }));
        mConnections.emplace_back(field.mCascadeSignal.connect([this] { lines.push_back("cascade"); }));
        mConnections.emplace_back(field.mTurnEndedSignal.connect([this] { lines.push_back("turn ended"); }));
        // Destroyed cells are only counted, so that per-cell signals do not interleave with the
        // group lines that the tables compare.
        mConnections.emplace_back(field.mCellDestroyedSignal.connect([this](const GameFieldCell*) { ++destroyed; }));
        // The signal passes the row first, but the line writes column,row to match the x,y order
        // of the group lines.
        mConnections.emplace_back(field.mBonusEventSignal.connect(
            [this](int row, int column, EEggBonusType bonus, EEggBonusClass bonusClass) {
                lines.push_back("bonus " + std::to_string(bonus) + " class " + std::to_string(bonusClass) + " at " +
                                std::to_string(column) + "," + std::to_string(row));
            }));
    }

    std::vector<std::string> lines;
    int destroyed = 0;

private:
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// A stage whose new eggs are all Evalon, a kind the boards below leave out.
LocationConfig::StageConfig EvalonStage()
{
    // Every weight in egg_probability is zeroed first, so that Evalon, at weight 1, is the only
    // kind that can be drawn.
    LocationConfig::StageConfig stage = PlainStage(1, 1);
    for (float& p : stage.egg_probability)
        p = 0.0f;
    stage.egg_probability[EET_EVALON] = 1.0f;
    return stage;
}

struct ResolveCase {
    const char* name;
    const char* board;
    // The expected log lines, in the order the signals are raised.
    std::vector<std::string> signals;
};

std::ostream& operator<<(std::ostream& out, const ResolveCase& c)
{
    return out << c.name;
}

class ResolveTable : public FieldTest, public ::testing::WithParamInterface<ResolveCase> {};

// The first resolve pass, up to the fall. Cell centres are (200 + 50
// column, 150 + 50 row) pixels, here also interface units.
TEST_P(ResolveTable, SignalsTheGroupsInOrder)
{
    const ResolveCase& c = GetParam();
    const LocationConfig::StageConfig stage = EvalonStage();
    Load(c.board, &stage);
    SignalLog log(field);
    // With false the group is found without setting the destroy mask directly. The update loop
    // then carries it through resolve, and the loop stops after 100 frames so that a stuck state
    // fails the test instead of hanging.
    field.FindGroups(false);
    for (int frame = 0; frame < 100 && field.GetState() != EFS_FALL; ++frame)
        field.Update(100);
    EXPECT_EQ(field.GetState(), EFS_FALL);
    EXPECT_EQ(log.lines, c.signals);
}

// Example: a group of three P eggs at columns 0 to 2 of row 0 has mean column 1 and row 0, which
// gives 250,150. "help 30" appears only where a pass takes more than half the board, as with 3 + 4
// = 7 of 12 eggs.
const ResolveCase kResolveCases[] = {
    {"OneGroupAtItsMeanCentre", "P P P S\nS G C F\n", {"group 3 at 250,150"}},
    {"TwoGroupsInRowOrderOfTheirFirstEggs", "S G C F\nP P P S\nG S S S\n",
     {"group 3 at 250,200", "group 4 at 313,238", "help 30"}},
    {"AWildEggCountsInTheGroupsOfBothKinds", "P P * S S\nS G C F G\n", {"group 3 at 250,150", "group 3 at 350,150"}},
    {"AMarkedWildEggFirstInRowOrderMakesNoGroupOfItsOwn", "* P P\nS G C\n", {"group 3 at 250,150"}},
    {"EightEggsEarnTheTrophyBeforeTheirSignal", "P P P P\nP P P P\nS G C F\n", {"help 22", "group 8 at 275,175", "help 30"}},
    {"ThreeLocksInOneGroupEarnTheLockTrophy", "O! O! O! S\nS G C F\n", {"help 23", "group 3 at 250,150"}},
};

INSTANTIATE_TEST_SUITE_P(Field, ResolveTable, ::testing::ValuesIn(kResolveCases),
                         [](const ::testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

// One marked egg; the one new egg (Evalon) cannot complete a group.
TEST_F(FieldTest, FallenEggsThatFormAGroupCascade)
{
    const LocationConfig::StageConfig stage = EvalonStage();
    Load("S P C\nG P M\nP F P\nF S F\n", &stage);
    SignalLog log(field);
    // Column 1 of row 2 holds the F. Once it goes, the two P eggs above it drop into rows 1 and 2.
    // Together with the P eggs at (0,2) and (2,2), they form the cascading group of four with mean
    // centre (250, 237.5).
    field.MarkForDestroy(1, 2);
    // The loop stops as soon as three lines are logged, so the check does not depend on what comes
    // after the cascade's group.
    for (int frame = 0; frame < 200 && log.lines.size() < 3; ++frame)
        field.Update(100);
    const std::vector<std::string> expected = {"group 1 at 250,250", "cascade", "group 4 at 250,238"};
    EXPECT_EQ(log.lines, expected);
    // A cascade continues the same turn, so the turn count is still 0.
    EXPECT_EQ(field.GetTurnCount(), 0);
}

TEST_F(FieldTest, ALandingWithoutGroupsEndsTheTurn)
{
    const LocationConfig::StageConfig stage = EvalonStage();
    Load("S P C\nG P M\nG F S\nF S F\n", &stage);
    SignalLog log(field);
    // After column 1 falls, row 2 reads G P S and column 1 reads E P P S, so no group of three
    // forms and the turn ends.
    field.MarkForDestroy(1, 2);
    EXPECT_GT(UpdateUntilIdle(100), 0);
    const std::vector<std::string> expected = {"group 1 at 250,250", "turn ended"};
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(field.GetTurnCount(), 1);
    // BoardText separates rows with " / "; the E at the top of column 1 is the refilled Evalon
    // egg.
    EXPECT_EQ(BoardText(field), "S E C / G P M / G P S / F S F");
}

struct PowerCase {
    const char* name;
    const char* board;
    // Where the power egg is left, or -1.
    int column, row;
    bool disabled;
};

std::ostream& operator<<(std::ostream& out, const PowerCase& c)
{
    return out << c.name;
}

class PowerEggTable : public FieldTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerEggTable, KeepsTheFirstPlainEggInVisitingOrder)
{
    const PowerCase& c = GetParam();
    LocationConfig::StageConfig stage = EvalonStage();
    // Power eggs are enabled with Phuktu mapped to a bomb. The table's disabled flag switches
    // Phuktu off, so a bomb on exactly the expected cell marks the power egg.
    stage.bonus_config.allow_power_egg = true;
    stage.bonus_config.power_egg_bonus[EET_PHUKTU] = EBT_BOMB;
    stage.disabled_power_eggs[EET_PHUKTU] = c.disabled;
    Load(c.board, &stage);
    SignalLog log(field);
    field.FindGroups(false);
    // The first frame finds the marks, the second resolves them.
    field.Update(100);
    field.Update(100);
    // After two frames the field must still be resolving, so the power egg is checked before any
    // fall.
    ASSERT_EQ(field.GetState(), EFS_RESOLVE);
    for (int r = 0; r < field.GetRows(); ++r) {
        for (int col = 0; col < field.GetColumns(); ++col) {
            const Field::CellPtr& cell = field.GetCell(col, r);
            const bool power = col == c.column && r == c.row;
            // Every cell is checked, so a bomb anywhere other than the expected cell fails the
            // test, and the power egg must not be dying.
            EXPECT_EQ(cell->GetBonus() == EBT_BOMB, power) << col << "," << r;
            if (power) {
                EXPECT_FALSE(Field::IsDying(*cell));
            }
        }
    }
    // The group's signal counts the power egg too.
    ASSERT_FALSE(log.lines.empty());
    // Only the first eight characters are compared, so the group's size is checked but its
    // position is not.
    EXPECT_EQ(log.lines[0].substr(0, 8), "group 4 ");
}

// A digit after a letter gives that egg a bonus. P1 therefore cannot become the power egg, and the
// choice passes on: rightward in a row, but downward first when a square offers both.
const PowerCase kPowerCases[] = {
    {"FourPlainEggsKeepTheirSeed", "P P P P\nS G C F\n", 0, 0, false},
    {"ASeedWithABonusPassesThePowerToTheNextEgg", "P1 P P P\nG1 G C F\n", 1, 0, false},
    {"ASquareIsVisitedDownwardsFirst", "P1 P S\nP P G\nG1 C F\n", 0, 1, false},
    {"ADisabledKindMakesNoPowerEgg", "P P P P\nS G C F\n", -1, -1, true},
};

INSTANTIATE_TEST_SUITE_P(Field, PowerEggTable, ::testing::ValuesIn(kPowerCases),
                         [](const ::testing::TestParamInfo<PowerCase>& info) { return std::string(info.param.name); });

struct FallCase {
    const char* name;
    // Cells marked, as a mask over the 3 x 5 board below.
    const char* marks;
    // Fall offsets of every cell at the first frame of the fall, in cells.
    const char* offsets;
    // Ticks from the first frame of the fall until every egg has landed.
    uint32_t fallTime;
};

std::ostream& operator<<(std::ostream& out, const FallCase& c)
{
    return out << c.name;
}

class FallTable : public FieldTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTable, DropsEachEggByTheGapsBelowIt)
{
    const FallCase& c = GetParam();
    const LocationConfig::StageConfig stage = EvalonStage();
    const char* board = "P S G\n"
                        "S G C\n"
                        "G C P\n"
                        "C P S\n"
                        "P S G\n";
    Load(board, &stage);
    const CellMask marks = MaskOf(c.marks);
    // Mask indices run row by row over the 3-wide board, so index % 3 is the column and index / 3
    // is the row.
    for (int index = 0; index < 15; ++index)
        if (marks[index])
            field.MarkForDestroy(index % 3, index / 3);
    // The wait after the last mark, then the shift.
    uint32_t waited = 0;
    while (field.GetState() == EFS_RESOLVE && waited < 20000) {
        field.Update(100);
        waited += 100;
    }
    ASSERT_EQ(field.GetState(), EFS_FALL);
    // The fall must not start before kMarkWait ticks have passed since the marks.
    EXPECT_GT(waited, Field::kMarkWait);
    std::string offsets;
    for (int index = 0; index < 15; ++index)
        offsets += std::string(index % 3 ? " " : index ? " / " : "") +
                   std::to_string(static_cast<int>(field.GetFallOffset(index)));
    EXPECT_EQ(offsets, c.offsets);
    // 125 ticks a frame fall 1/16 of a cell exactly.
    uint32_t fell = 0;
    while (field.GetState() == EFS_FALL && fell < 20000) {
        field.Update(125);
        fell += 125;
    }
    // At 125 ticks a frame, one cell of fall takes 16 frames, or 2000 ticks. The total time
    // follows the largest offset in a column: two cells take 4000 and three take 6000.
    EXPECT_EQ(fell, c.fallTime);
    for (int index = 0; index < 15; ++index)
        EXPECT_EQ(field.GetFallOffset(index), 0.0f);
}

// Example: in OneGap, only column 1 above the mark falls one cell, and the new egg enters one cell
// above row 0.
const FallCase kFallCases[] = {
    {"OneGap", ". . .\n. . .\n. x .\n. . .\n. . .\n", "0 1 0 / 0 1 0 / 0 1 0 / 0 0 0 / 0 0 0", 2000},
    // The eggs above the upper gap fall two cells, the one between the gaps
    // one, and the two new eggs start two cells above their slots.
    {"GapsInRowsTwoAndFour", ". . .\n. . .\nx . .\n. . .\nx . .\n", "2 0 0 / 2 0 0 / 2 0 0 / 2 0 0 / 1 0 0", 4000},
    {"ThreeGapsTogether", ". . .\n. . .\n. . x\n. . x\n. . x\n", "0 0 3 / 0 0 3 / 0 0 3 / 0 0 3 / 0 0 3", 6000},
    {"GapsInTwoColumns", "x . .\n. . .\n. . .\n. x .\n. x .\n", "1 2 0 / 0 2 0 / 0 2 0 / 0 2 0 / 0 2 0", 4000},
};

INSTANTIATE_TEST_SUITE_P(Field, FallTable, ::testing::ValuesIn(kFallCases),
                         [](const ::testing::TestParamInfo<FallCase>& info) { return std::string(info.param.name); });

TEST_F(FieldTest, TheColumnsShiftOnlyWhenNoMarkArrivedForTheWait)
{
    const LocationConfig::StageConfig stage = EvalonStage();
    Load("P S G\nS G C\nG C P\n", &stage);
    field.MarkForDestroy(0, 2);
    for (int frame = 0; frame < 30; ++frame)
        field.Update(100);
    // A delayed mark 3000 ticks later restarts the wait.
    field.MarkForDestroy(2, 2);
    uint32_t waited = 0;
    while (field.GetState() == EFS_RESOLVE && waited < 20000) {
        field.Update(100);
        waited += 100;
    }
    EXPECT_EQ(field.GetState(), EFS_FALL);
    // Exactly one frame past kMarkWait from the second mark: the 3000 ticks that passed before it
    // do not count toward the wait.
    EXPECT_EQ(waited, Field::kMarkWait + 100);
    // A mark on a dying egg is ignored.
    Load("P S G\nS Gx C\nG C P\n", &stage);
    field.MarkForDestroy(1, 1);
    EXPECT_TRUE(field.GetDestroyMask().none());
}

TEST_F(FieldTest, MoreThanHalfTheFieldInOnePassEarnsTheTrophyAtTheShift)
{
    const LocationConfig::StageConfig stage = EvalonStage();
    Load("P S G C\nS G C P\nG C P S\n", &stage);
    SignalLog log(field);
    // 7 of 12: more than 12 / 2.
    for (int index = 0; index < 7; ++index)
        field.MarkForDestroy(index % 4, index / 4);
    // Large frames are used here, and no frame cap is set, so the loop relies on the resolve
    // ending.
    while (field.GetState() == EFS_RESOLVE)
        field.Update(1000);
    EXPECT_EQ(log.destroyed, 7);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "help 30"), log.lines.end());
}

struct BadTurnCase {
    const char* name;
    int every;
    std::vector<int> turns;
};

std::ostream& operator<<(std::ostream& out, const BadTurnCase& c)
{
    return out << c.name;
}

class BadBonusTurnTable : public FieldTest, public ::testing::WithParamInterface<BadTurnCase> {};

// Every Cavor egg turns into a link at a bad-bonus turn (probability 1);
// the events are only raised, the eggs do not change.
TEST_P(BadBonusTurnTable, RaisesEventsOnlyOnTheTurnsThatAreMultiples)
{
    const BadTurnCase& c = GetParam();
    LocationConfig::StageConfig stage = EvalonStage();
    // With bad_bonus_turn set to the case's interval and link probability 1, each bad-bonus turn
    // raises an event for every Cavor egg. The stone and lock probabilities are zeroed so that
    // only links are drawn.
    stage.bad_bonus_turn = c.every;
    stage.link_egg_probability = 1.0f;
    stage.stone_egg_probability = 0.0f;
    stage.lock_egg_probability = 0.0f;
    Load("P S G P S G P S G\n"
         "G P S G P S G P S\n"
         "C F C F C F C F C\n",
         &stage);
    SignalLog log(field);
    std::vector<int> eventTurns;
    // New eggs (Evalon) enter in columns 0, 3 and 6 of the top row only.
    for (int turn = 1; turn <= 10; ++turn) {
        log.lines.clear();
        // Turns cycle the mark through columns 0, 3 and 6 of row 0. Each mark removes one egg and
        // refills it with Evalon, so no group forms and every mark ends exactly one turn.
        field.MarkForDestroy(3 * ((turn - 1) % 3), 0);
        ASSERT_GT(UpdateUntilIdle(1000), 0);
        ASSERT_EQ(field.GetTurnCount(), turn);
        int events = 0;
        for (const std::string& line : log.lines)
            events += line.compare(0, 8, "bonus 6 ") == 0;
        if (events > 0) {
            // Row 2 holds a C at columns 0, 2, 4, 6 and 8, so each event turn raises five events.
            EXPECT_EQ(events, 5) << "turn " << turn;
            eventTurns.push_back(turn);
        }
    }
    EXPECT_EQ(eventTurns, c.turns);
    // The events do not change the eggs: the Cavor egg at (0,2) still has no bonus after ten
    // turns.
    EXPECT_EQ(field.GetCell(0, 2)->GetBonus(), EBT_DEFAULT);
}

const BadTurnCase kBadTurnCases[] = {
    {"EveryFifthTurn", 5, {5, 10}},
    {"EveryThirdTurn", 3, {3, 6, 9}},
    {"NoneWhenZero", 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Field, BadBonusTurnTable, ::testing::ValuesIn(kBadTurnCases),
                         [](const ::testing::TestParamInfo<BadTurnCase>& info) { return std::string(info.param.name); });

struct PartnerCase {
    const char* name;
    int column, row;
    // The value every draw answers: 0 gives -1, 1 gives 0, 2 gives +1.
    int draw;
    // The partner, or -1 for none.
    int partnerColumn, partnerRow;
};

std::ostream& operator<<(std::ostream& out, const PartnerCase& c)
{
    return out << c.name;
}

class LinkPartnerTable : public FieldTest, public ::testing::WithParamInterface<PartnerCase> {};

TEST_P(LinkPartnerTable, LinksANeighbourInsideTheStage)
{
    const PartnerCase& c = GetParam();
    // Cavor eggs take links; the dying egg is no partner.
    Load("C C C C\n"
         "C C C C\n"
         "C C Cx C\n");
    // All 16 draws answer the same value, and the hook is cleared right after ApplyBonus so that
    // later rand calls are not scripted.
    savedRand.Script(std::vector<int>(16, c.draw));
    // ApplyBonus takes the row before the column, unlike GetCell, and links store cells by index
    // row * 4 + column.
    field.ApplyBonus(c.row, c.column, EBT_LINK, EEBC_BAD);
    plat::SetRandHook(std::function<int()>());
    const Field::CellPtr& cell = field.GetCell(c.column, c.row);
    if (c.partnerColumn < 0) {
        EXPECT_TRUE(field.GetLinks().empty());
        EXPECT_EQ(cell->GetBonus(), EBT_DEFAULT);
        return;
    }
    ASSERT_EQ(field.GetLinks().size(), 1u);
    EXPECT_EQ(field.GetLinks()[0].first, c.row * 4 + c.column);
    EXPECT_EQ(field.GetLinks()[0].second, c.partnerRow * 4 + c.partnerColumn);
    EXPECT_EQ(cell->GetBonus(), EBT_LINK);
}

// Example: from (0,0), draw 0 steps by -1,-1, which leaves the stage; the step turns to +1,+1, and
// the partner is (1,1), index 5.
const PartnerCase kPartnerCases[] = {
    {"TopLeftUpLeftTurnsDownRight", 0, 0, 0, 1, 1},
    {"TopLeftStraightTurnsRight", 0, 0, 1, 1, 0},
    {"TopLeftDownRight", 0, 0, 2, 1, 1},
    {"BottomRightDownRightTurnsUpLeft", 3, 2, 2, 2, 1},
    {"TopRightStraightTurnsLeft", 3, 0, 1, 2, 0},
    {"LeftEdgeUpLeftTurnsUpRight", 0, 1, 0, 1, 0},
    {"RightEdgeStraightTurnsLeft", 3, 1, 1, 2, 1},
    {"TopEdgeUpLeftTurnsDownLeft", 2, 0, 0, 1, 1},
    {"MiddleUpLeft", 1, 1, 0, 0, 0},
    {"MiddleStraightIsRight", 1, 1, 1, 2, 1},
    {"ADyingNeighbourIsNoPartner", 1, 1, 2, -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Field, LinkPartnerTable, ::testing::ValuesIn(kPartnerCases),
                         [](const ::testing::TestParamInfo<PartnerCase>& info) { return std::string(info.param.name); });

TEST_F(FieldTest, ABonusLandingOnADyingEggLeavesItDying)
{
    Load("P S F\nG C Fx\n");
    // Row 1, column 2 is the dying Fx egg. It takes no stone and stays dying, while the live F
    // above it at row 0 does take the stone.
    field.ApplyBonus(1, 2, EBT_STONE, EEBC_BAD);
    EXPECT_TRUE(Field::IsDying(*field.GetCell(2, 1)));
    EXPECT_EQ(field.GetCell(2, 1)->GetBonus(), EBT_DEFAULT);
    field.ApplyBonus(0, 2, EBT_STONE, EEBC_BAD);
    EXPECT_EQ(field.GetCell(2, 0)->GetBonus(), EBT_STONE);
}

} // namespace
} // namespace test
