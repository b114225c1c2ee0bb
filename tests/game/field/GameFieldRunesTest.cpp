// Spending runes on the field: which clicks start one, the erase-colour
// chain with its trails and bursts, and the magic dust's emitters and hits.
#include "FieldTestUtil.h"

#include "support/FileTestUtil.h"

#include "game/effects/EffectsManager.h"
#include "game/effects/FX_DelayedJob.h"
#include "game/effects/FX_DustEmitter.h"
#include "game/effects/FX_EraseColorTrail.h"
#include "game/effects/FX_ParticleSystem.h"

#include "engine/core/Cmd.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"

#include <set>

namespace test {
namespace {

// A 9 x 7 stage in the rectangle 130..670 by 90..510 of an 800 x 600
// screen: cells of 60 pixels. Kind (c + 3r) mod 5 forms no group; a stone
// sits at column 4, row 3.
class RuneField : public FieldTest {
protected:
    void SetUp() override
    {
        std::string board;
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 9; ++c)
                board += std::string(1, kKindLetters[(c + 3 * r) % 5]) + (c == 4 && r == 3 ? "# " : " ");
            board += "\n";
        }
        LoadBoard(field, board, PlainStage(9, 7));
        field.SetRect(-270.0f, 210.0f, 270.0f, -210.0f);
    }
    void TearDown() override { EffectsManager::Instance()->Clear(); }
};

struct ClickCase {
    const char* name;
    float x, y;
    EGameBonusType kind;
    bool busy; // a press is held on the field
    bool started;
};

std::ostream& operator<<(std::ostream& out, const ClickCase& c)
{
    return out << c.name;
}

class RuneClicks : public RuneField, public ::testing::WithParamInterface<ClickCase> {};

// A refused click spends nothing: no state, mark or effect; an accepted one
// has started its rune's action.
TEST_P(RuneClicks, StartsTheRuneOnlyOnAnEggOfAnIdleField)
{
    const ClickCase& c = GetParam();
    if (c.busy) {
        ASSERT_TRUE(field.OnMouse(400.0f, 300.0f, 0x201, 1));
        field.Update(16);
        ASSERT_EQ(field.GetState(), EFS_DRAG);
    }
    const EFieldState before = field.GetState();
    EXPECT_EQ(field.ApplyGameBonus(c.x, c.y, c.kind), c.started);
    if (!c.started) {
        EXPECT_EQ(field.GetState(), before);
        EXPECT_TRUE(field.GetDestroyMask().none());
        EXPECT_EQ(EffectsManager::Instance()->GetCount(), 0u);
        return;
    }
    // Column 1, row 2 for every accepted click below but the last.
    switch (c.kind) {
    case EGBT_ERASE_COLOR:
        EXPECT_EQ(field.GetState(), EFS_RESOLVE);
        EXPECT_TRUE(field.GetDestroyMask()[field.IndexOf(1, 2)]);
        break;
    case EGBT_SHUFFLE:
        EXPECT_EQ(field.GetState(), EFS_SHUFFLE);
        EXPECT_EQ(field.GetShuffleRow(), static_cast<int>((c.y - 90.0f) / 60.0f));
        break;
    default:
        EXPECT_EQ(field.GetState(), EFS_IDLE);
        EXPECT_EQ(EffectsManager::Instance()->GetCount(), 10u);
        break;
    }
}

const ClickCase kClickCases[] = {
    {"NotWhileAPressIsHeld", 200.0f, 230.0f, EGBT_SHUFFLE, true, false},
    {"NotLeftOfTheField", 129.5f, 230.0f, EGBT_MAGIC_DUST, false, false},
    {"NotAboveTheField", 200.0f, 89.5f, EGBT_ERASE_COLOR, false, false},
    {"NotOnTheRightEdgePixel", 670.0f, 230.0f, EGBT_SHUFFLE, false, false},
    {"NotOnTheBottomEdgePixel", 200.0f, 510.0f, EGBT_MAGIC_DUST, false, false},
    {"NotEraseColourOnAStone", 4 * 60 + 160.0f, 3 * 60 + 120.0f, EGBT_ERASE_COLOR, false, false},
    {"NotAnUnknownRune", 200.0f, 230.0f, MAX_GAME_BONUSES, false, false},
    {"EraseColourOnAnEgg", 200.0f, 230.0f, EGBT_ERASE_COLOR, false, true},
    {"ShuffleOnAnEgg", 200.0f, 230.0f, EGBT_SHUFFLE, false, true},
    {"MagicDustOnAnEgg", 200.0f, 230.0f, EGBT_MAGIC_DUST, false, true},
    // The top-left pixel is the first cell's.
    {"ShuffleOnTheTopLeftPixel", 130.0f, 90.0f, EGBT_SHUFFLE, false, true},
};

INSTANTIATE_TEST_SUITE_P(Clicks, RuneClicks, ::testing::ValuesIn(kClickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

// The erase colour on a small board of 50-pixel cells from (175, 125), with
// a burst that lives a second, so that each one can be seen arrive.
class EraseColour : public FieldTest {
protected:
    void SetUp() override
    {
        folder.Write("resources/effects/fx_erase_color.ps",
                     "particle_system { is_2d 1 update_period 100\n"
                     " subsystem { max_particles 1 spawn_count 1 lifetime 10000 life_variation 0 } }\n");
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
        // What an earlier fixture's eggs handed over as they went.
        EffectsManager::Instance()->Clear();
    }
    void TearDown() override { EffectsManager::Instance()->Clear(); }

    // What the effects do, frame by frame, until nothing is left.
    struct Seen {
        std::vector<std::pair<zov::Vec2, zov::Vec2>> trails; // start, end in interface units
        std::vector<uint32_t> trailTimes, burstTimes;
        std::vector<CellIndex> marks;
    };
    Seen Run(uint32_t dt = 100)
    {
        Seen seen;
        std::set<boost::shared_ptr<Effect>> known;
        EffectsManager* effects = EffectsManager::Instance();
        CellMask marked;
        for (uint32_t now = 0; now < 200000; now += dt) {
            for (size_t i = 0; i < effects->GetSlotCount(); ++i) {
                const boost::shared_ptr<Effect>& effect = effects->GetSlot(i);
                if (!effect || !known.insert(effect).second)
                    continue;
                if (const auto* trail = dynamic_cast<const FX_EraseColorTrail*>(effect.get())) {
                    seen.trails.emplace_back(trail->GetCurve().front(), trail->GetCurve().back());
                    seen.trailTimes.push_back(now);
                } else if (dynamic_cast<const FX_ParticleSystem*>(effect.get())) {
                    seen.burstTimes.push_back(now);
                }
            }
            const CellMask mask = field.GetDestroyMask();
            for (CellIndex index = 0; index < kFieldSlots; ++index)
                if (mask[index] && !marked[index])
                    seen.marks.push_back(index);
            marked = mask;
            if (effects->GetCount() == 0)
                break;
            effects->Update(dt);
        }
        return seen;
    }

    // The centre of a cell in interface units, which are pixels here.
    static zov::Vec2 At(int column, int row) { return zov::Vec2(X(column), Y(row)); }

    ScratchFolder folder{"erase_colour"};
};

// Nearest first from the clicked egg, each egg first sending a trail to
// itself; the stone of the kind, nearer than any, is passed over.
TEST_F(EraseColour, MarksEveryEggOfTheKindNearestFirst)
{
    Load("P S P\n"
         "G P# C\n"
         "P F P\n");
    ASSERT_TRUE(field.ApplyGameBonus(X(0), Y(0), EGBT_ERASE_COLOR));
    const Seen seen = Run();
    EXPECT_EQ(seen.marks, (std::vector<CellIndex>{0, 2, 8, 6}));
    const std::vector<std::pair<zov::Vec2, zov::Vec2>> trails = {
        {At(0, 0), At(0, 0)}, {At(0, 0), At(2, 0)}, {At(2, 0), At(2, 0)}, {At(2, 0), At(2, 2)},
        {At(2, 2), At(2, 2)}, {At(2, 2), At(0, 2)}, {At(0, 2), At(0, 2)}};
    ASSERT_EQ(seen.trails.size(), trails.size());
    for (size_t i = 0; i < trails.size(); ++i) {
        EXPECT_NEAR(seen.trails[i].first.x, trails[i].first.x, 0.01f) << i;
        EXPECT_NEAR(seen.trails[i].first.y, trails[i].first.y, 0.01f) << i;
        EXPECT_NEAR(seen.trails[i].second.x, trails[i].second.x, 0.01f) << i;
        EXPECT_NEAR(seen.trails[i].second.y, trails[i].second.y, 0.01f) << i;
    }
    EXPECT_EQ(field.GetCell(1, 1)->GetBonus(), EBT_STONE);
    EXPECT_FALSE(field.GetDestroyMask()[4]);
}

TEST_F(EraseColour, EachBurstStartsThreeHundredMillisecondsAfterItsTrail)
{
    Load("P S P\n"
         "G P# C\n"
         "P F P\n");
    ASSERT_TRUE(field.ApplyGameBonus(X(0), Y(0), EGBT_ERASE_COLOR));
    const Seen seen = Run();
    ASSERT_EQ(seen.burstTimes.size(), seen.trailTimes.size());
    // Seen between frames of 100 ticks: within one frame of 3000.
    for (size_t i = 0; i < seen.trailTimes.size(); ++i) {
        EXPECT_GE(seen.burstTimes[i] - seen.trailTimes[i], 3000u) << i;
        EXPECT_LE(seen.burstTimes[i] - seen.trailTimes[i], 3100u) << i;
    }
}

TEST_F(EraseColour, ALoneEggEndsTheChainAfterItsFirstStep)
{
    Load("P S G\n"
         "G C S\n");
    ASSERT_TRUE(field.ApplyGameBonus(X(0), Y(0), EGBT_ERASE_COLOR));
    const Seen seen = Run();
    EXPECT_EQ(seen.marks, (std::vector<CellIndex>{0}));
    ASSERT_EQ(seen.trails.size(), 1u);
    EXPECT_NEAR(seen.trails[0].second.x, X(0), 0.01f);
}

TEST_F(EraseColour, WithEffectsOffMarksOnlyTheClickedEgg)
{
    zov::Cmd::Instance()->FindVar("g_effects")->SetValue("0");
    Load("P S P\n"
         "G P C\n");
    ASSERT_TRUE(field.ApplyGameBonus(X(0), Y(0), EGBT_ERASE_COLOR));
    EXPECT_EQ(EffectsManager::Instance()->GetCount(), 0u);
    EXPECT_EQ(MaskText(field.GetDestroyMask(), 3, 2), "x . . / . . .");
}

class MagicDust : public RuneField {};

// Five draws each: time, direction x and y, speed, gravity.
TEST_F(MagicDust, TenEmittersTakeTheirFlightFromFiveDrawsEach)
{
    std::vector<int> draws;
    for (int i = 0; i < 10; ++i)
        for (int d : {1000 * i, 32767, i % 2 ? 0 : 16383, 32767 * (i % 2), 0})
            draws.push_back(d);
    // What the rune loads on its first use in a process draws numbers of its
    // own: one unscripted use first, then a fresh board.
    ASSERT_TRUE(field.ApplyGameBonus(130.0f, 90.0f, EGBT_MAGIC_DUST));
    EffectsManager::Instance()->Clear();
    SetUp();
    savedRand.Script(draws);
    ASSERT_TRUE(field.ApplyGameBonus(130.0f, 90.0f, EGBT_MAGIC_DUST));
    plat::SetRandHook(std::function<int()>());
    EffectsManager* effects = EffectsManager::Instance();
    std::vector<const FX_DustEmitter*> emitters;
    for (size_t i = 0; i < effects->GetSlotCount(); ++i)
        if (const auto* dust = dynamic_cast<const FX_DustEmitter*>(effects->GetSlot(i).get()))
            emitters.push_back(dust);
    ASSERT_EQ(emitters.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const FX_DustEmitter& dust = *emitters[i];
        // The top-left egg's centre.
        EXPECT_FLOAT_EQ(dust.GetPosition().x, 160.0f) << i;
        EXPECT_FLOAT_EQ(dust.GetPosition().y, 120.0f) << i;
        // Direction (16383.5, y) normalised; speed 200 or 350; the upward
        // bias of half the speed after normalising.
        const float dy = (i % 2 ? 0.0f : 16383.0f) - 16383.5f;
        const float length = std::sqrt(16383.5f * 16383.5f + dy * dy);
        const float speed = i % 2 ? 350.0f : 200.0f;
        EXPECT_NEAR(dust.GetVelocity().x, 16383.5f / length * speed, 0.01f * speed) << i;
        EXPECT_NEAR(dust.GetVelocity().y, (dy / length - 0.5f) * speed, 0.01f * speed) << i;
    }
    // Time and gravity show in the flight: after one second of the first
    // emitter (gravity 350), its fall speed has grown by 35 units.
    const float vy = emitters[0]->GetVelocity().y;
    const_cast<FX_DustEmitter*>(emitters[0])->Update(1000);
    EXPECT_NEAR(emitters[0]->GetVelocity().y - vy, 35.0f, 0.01f);
}

struct HitCase {
    const char* name;
    float x, y; // interface units, which are pixels here
    CellIndex marked; // -1: nothing
};

std::ostream& operator<<(std::ostream& out, const HitCase& c)
{
    return out << c.name;
}

class DustHits : public RuneField, public ::testing::WithParamInterface<HitCase> {};

TEST_P(DustHits, MarkOnlyAnEggOfTheStageThatIsNeitherStoneNorDying)
{
    const HitCase& c = GetParam();
    field.GetCell(8, 6)->StartDestroy();
    field.OnMagicDustHit(c.x, c.y);
    if (c.marked < 0) {
        EXPECT_TRUE(field.GetDestroyMask().none());
        EXPECT_EQ(field.GetState(), EFS_IDLE);
        return;
    }
    EXPECT_EQ(field.GetState(), EFS_RESOLVE);
    EXPECT_EQ(field.GetDestroyMask().count(), 1u);
    EXPECT_TRUE(field.GetDestroyMask()[c.marked]);
}

const HitCase kHitCases[] = {
    {"TheTopLeftCorner", 130.0f, 90.0f, 0},
    {"TheTopRightCornerInside", 669.9f, 90.0f, 8},
    {"TheBottomLeftCornerInside", 130.0f, 509.9f, 54},
    {"TheMiddleOfAnEgg", 250.0f, 300.0f, 3 * 9 + 2},
    {"NothingOnTheRightEdge", 670.0f, 300.0f, -1},
    {"NothingOnTheBottomEdge", 300.0f, 510.0f, -1},
    {"NothingLeftOfTheField", 129.9f, 300.0f, -1},
    {"NothingBelowTheField", 300.0f, 520.0f, -1},
    {"NothingOnAStone", 4 * 60 + 160.0f, 3 * 60 + 120.0f, -1},
    {"NothingOnADyingEgg", 660.0f, 500.0f, -1},
};

INSTANTIATE_TEST_SUITE_P(Hits, DustHits, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

class LateRune : public FieldTest {
protected:
    void TearDown() override { EffectsManager::Instance()->Clear(); }
};

// A trail or dust that arrives after a smaller stage began, or on an empty
// slot, finds nothing to mark.
TEST_F(LateRune, CallbacksOutsideTheStageOrOnAnEmptySlotDoNothing)
{
    Load("P . G\n"
         "G C S\n");
    field.StartEraseColor(5, 5);
    field.StartEraseColor(1, 0);
    field.OnMagicDustHit(X(1), Y(0));
    EXPECT_TRUE(field.GetDestroyMask().none());
    EXPECT_EQ(field.GetState(), EFS_IDLE);
    EXPECT_EQ(EffectsManager::Instance()->GetCount(), 0u);
}

} // namespace
} // namespace test
