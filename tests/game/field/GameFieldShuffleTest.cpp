// The shuffle: the wave from the clicked row, the refill of each row at its
// middle, what is left of bonuses, links and runes, and marks that come in
// the middle of it.
#include "FieldTestUtil.h"

#include "game/effects/EffectsManager.h"

#include <map>
#include <set>

namespace test {
namespace {

// Kind (c + 3r) mod 5 forms no group.
std::string PlainBoard()
{
    std::string board;
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c)
            board += std::string(1, kKindLetters[(c + 3 * r) % 5]) + " ";
        board += "\n";
    }
    return board;
}

class ShuffleTest : public FieldTest {
protected:
    void TearDown() override { EffectsManager::Instance()->Clear(); }

    // Frames of dt until the shuffle is over; the ticks it took, or 0.
    uint32_t RunShuffle(uint32_t dt)
    {
        uint32_t ticks = 0;
        while (field.GetState() == EFS_SHUFFLE && ticks < 100000) {
            field.Update(dt);
            ticks += dt;
        }
        return field.GetState() == EFS_SHUFFLE ? 0 : ticks;
    }
};

struct TimelineCase {
    const char* name;
    int row;
    uint32_t dt;
    uint32_t end;
};

std::ostream& operator<<(std::ostream& out, const TimelineCase& c)
{
    return out << c.name;
}

class ShuffleTimeline : public ShuffleTest, public ::testing::WithParamInterface<TimelineCase> {};

// Rows start 1500 ticks apart by distance from the clicked row and spin for
// 15000 each; every row gets new eggs once, in the frame it passes its middle.
TEST_P(ShuffleTimeline, EndsWhenTheFarthestRowHasSpunAndRefillsEachRowAtItsMiddle)
{
    const TimelineCase& c = GetParam();
    Load(PlainBoard());
    ASSERT_TRUE(field.ApplyGameBonus(X(4), Y(c.row), EGBT_SHUFFLE));
    // Held, so that no new egg is made where an old one was.
    std::map<int, std::set<Field::CellPtr>> known;
    for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 9; ++col)
            known[r].insert(field.GetCell(col, r));
    std::map<int, std::vector<uint32_t>> refills;
    uint32_t now = 0;
    while (field.GetState() == EFS_SHUFFLE && now < 100000) {
        field.Update(c.dt);
        now += c.dt;
        for (int r = 0; r < 7; ++r) {
            int fresh = 0;
            for (int col = 0; col < 9; ++col)
                fresh += known[r].insert(field.GetCell(col, r)).second;
            if (fresh > 0) {
                EXPECT_EQ(fresh, 9) << "row " << r << " at " << now;
                refills[r].push_back(now);
            }
        }
    }
    EXPECT_EQ(now, c.end);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(refills[r], std::vector<uint32_t>{1500u * std::abs(r - c.row) + 7500u}) << "row " << r;
}

const TimelineCase kTimelineCases[] = {
    {"FromTheTopRowInFramesOf100", 0, 100, 24000},
    {"FromTheTopRowInFramesOf500", 0, 500, 24000},
    {"FromTheMiddleRowInFramesOf100", 3, 100, 19500},
    {"FromTheMiddleRowInFramesOf500", 3, 500, 19500},
};

INSTANTIATE_TEST_SUITE_P(Waves, ShuffleTimeline, ::testing::ValuesIn(kTimelineCases),
                         [](const ::testing::TestParamInfo<TimelineCase>& info) { return info.param.name; });

// Stones, locks, links, wild eggs and runes all go: every egg is new, and
// new eggs get no bonus while the field shuffles, whatever the odds.
TEST_F(ShuffleTest, LeavesNoBonusNoLinkAndNoRuneWhenNoneIsAllowed)
{
    LocationConfig::StageConfig stage = PlainStage(9, 7);
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.bonus_config.bonus_probability[k * MAX_BONUSES + EBT_BOMB] = 1.0f;
    Load("P# S  O! C1 C1 P  S  G  C\n"
         "S  G  C  F  P  S  *  C  F\n"
         "G  C  F  P  S  G  C  F  P\n"
         "C  F  P# S  G  C  F  P  S\n"
         "F  P  S  G  O! F  P  S  G\n"
         "P  S  G  C  F  P  P2 G2 C\n"
         "S  G  C  F  P  S  G  C  F\n",
         &stage);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) {
            field.GetCell(c, r)->mGameBonus = EGBT_MAGIC_DUST;
            field.GetCell(c, r)->CreateRuneEffect();
        }
    ASSERT_EQ(field.GetLinks().size(), 2u);
    ASSERT_TRUE(field.Shuffle(3));
    // Links and locks go at once, other bonuses with their eggs.
    EXPECT_TRUE(field.GetLinks().empty());
    EXPECT_EQ(field.GetCell(2, 0)->GetBonus(), EBT_DEFAULT);
    EXPECT_EQ(field.GetCell(6, 1)->GetBonus(), EBT_DEFAULT);
    EXPECT_EQ(field.GetCell(0, 0)->GetBonus(), EBT_STONE);
    ASSERT_GT(RunShuffle(100), 0u);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c) {
            EXPECT_EQ(field.GetCell(c, r)->GetBonus(), EBT_DEFAULT) << c << "," << r;
            EXPECT_EQ(field.GetCell(c, r)->mGameBonus, MAX_GAME_BONUSES) << c << "," << r;
        }
    }
    EXPECT_TRUE(field.GetLinks().empty());
}

// Every egg is placed back in its slot, uncut, when the wave is over.
TEST_F(ShuffleTest, EndsWithEveryEggInItsSlot)
{
    Load(PlainBoard());
    ASSERT_TRUE(field.Shuffle(6));
    ASSERT_GT(RunShuffle(167), 0u);
    EXPECT_EQ(field.GetDragAxis(), EDA_NONE);
    EXPECT_TRUE(field.GetDragLines().none());
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c) {
            const GameFieldCell& cell = *field.GetCell(c, r);
            EXPECT_FLOAT_EQ(cell.GetX(), X(c)) << c << "," << r;
            EXPECT_FLOAT_EQ(cell.GetY(), Y(r)) << c << "," << r;
            EXPECT_FLOAT_EQ(cell.GetWidth(), kCell) << c << "," << r;
        }
    }
}

// With one kind no refill can avoid a group: what stands at the end is
// resolved from the idle field.
TEST_F(ShuffleTest, AGroupLeftAtTheEndResolvesFromIdle)
{
    LocationConfig::StageConfig stage = PlainStage(9, 7);
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k == 0 ? 1.0f : 0.0f;
    Load(PlainBoard(), &stage);
    ASSERT_TRUE(field.Shuffle(0));
    ASSERT_GT(RunShuffle(500), 0u);
    EXPECT_EQ(field.GetState(), EFS_IDLE);
    EXPECT_EQ(field.GetDestroyMask().count(), 63u);
    field.Update(16);
    EXPECT_EQ(field.GetState(), EFS_RESOLVE);
}

// A late mark (a delayed job, dust from an earlier rune) would stop the rows
// half spun: it waits, in order, and marks whatever egg then holds its slot.
TEST_F(ShuffleTest, AMarkArrivingMidWaveWaitsForTheEnd)
{
    Load(PlainBoard());
    ASSERT_TRUE(field.Shuffle(0));
    for (int frame = 0; frame < 50; ++frame)
        field.Update(100);
    field.MarkForDestroy(2, 3);
    field.MarkForDestroy(7, 0);
    EXPECT_EQ(field.GetState(), EFS_SHUFFLE);
    EXPECT_EQ(field.GetHeldMarks(), (std::vector<std::pair<int, int>>{{2, 3}, {7, 0}}));
    EXPECT_EQ(RunShuffle(100), 24000u - 5000u);
    EXPECT_EQ(field.GetState(), EFS_RESOLVE);
    EXPECT_TRUE(field.GetDestroyMask()[field.IndexOf(2, 3)]);
    EXPECT_TRUE(field.GetDestroyMask()[field.IndexOf(7, 0)]);
    EXPECT_TRUE(field.GetHeldMarks().empty());
}

struct StageChangeCase {
    const char* name;
    uint32_t spun; // ticks of the first shuffle before the stage changes
    std::vector<std::pair<int, int>> marks;
};

std::ostream& operator<<(std::ostream& out, const StageChangeCase& c)
{
    return out << c.name;
}

class ShuffleStageChange : public ShuffleTest, public ::testing::WithParamInterface<StageChangeCase> {};

// Marks held by a shuffle belong to its field: a new stage neither keeps
// them for its own next shuffle nor goes on with the old wave's clock.
TEST_P(ShuffleStageChange, ANewStageStartsWithNoHeldMarkAndTheNextShuffleBurstsNothing)
{
    const StageChangeCase& c = GetParam();
    Load(PlainBoard());
    ASSERT_TRUE(field.Shuffle(3));
    field.Update(c.spun);
    for (const auto& mark : c.marks)
        field.MarkForDestroy(mark.first, mark.second);
    ASSERT_EQ(field.GetHeldMarks(), c.marks);

    field.StartStage(PlainStage(9, 7));
    EXPECT_TRUE(field.GetHeldMarks().empty());
    EXPECT_EQ(field.GetShuffleTime(), 0u);
    EXPECT_EQ(field.GetState(), EFS_IDLE);

    // Only a held mark ends a shuffle resolving: groups the refills made
    // wait for the idle field.
    Load(PlainBoard());
    ASSERT_TRUE(field.Shuffle(0));
    ASSERT_GT(RunShuffle(100), 0u);
    EXPECT_EQ(field.GetState(), EFS_IDLE);
}

const StageChangeCase kStageChangeCases[] = {
    {"no_mark_early", 100, {}},
    {"one_mark_mid_wave", 5000, {{4, 3}}},
    {"two_marks_near_the_end", 18000, {{0, 0}, {8, 6}}},
};

INSTANTIATE_TEST_SUITE_P(Marks, ShuffleStageChange, ::testing::ValuesIn(kStageChangeCases),
                         [](const ::testing::TestParamInfo<StageChangeCase>& info) {
                             return std::string(info.param.name);
                         });

// While rows spin, the spinning ones stand shifted and cut at the edge, and
// rows that have not started stand in their slots.
TEST_F(ShuffleTest, RowsNotYetStartedKeepTheirPlace)
{
    Load(PlainBoard());
    ASSERT_TRUE(field.Shuffle(0));
    field.Update(1000);
    // Row 0 has spun sin(pi / 15) of a cell; row 1 starts at 1500.
    const float offset = field.GetShuffleOffset(0);
    EXPECT_NEAR(offset, 0.2079f, 0.001f);
    EXPECT_FLOAT_EQ(field.GetCell(0, 0)->GetX(), X(0) + kCell * offset);
    EXPECT_FLOAT_EQ(field.GetCell(8, 0)->GetWidth(), kCell * (1.0f - offset));
    EXPECT_FLOAT_EQ(field.GetCell(0, 1)->GetX(), X(0));
    EXPECT_FLOAT_EQ(field.GetShuffleOffset(1), 0.0f);
}

} // namespace
} // namespace test
