// The nine kinds: which bonuses each accepts, which bad bonus it draws at a
// bad-bonus turn, the Clifur stone and the Glorus lock phase by phase, and
// the limits on touch bursts.
#include "game/field/CellTestUtil.h"

#include "game/effects/EffectsManager.h"
#include "game/field/CavorCell.h"
#include "game/field/ClifurCell.h"
#include "game/field/GlorusCell.h"
#include "game/field/PhuktuCell.h"

#include "platform/host/Platform.h"
#include <functional>
#include <ostream>
#include <set>
#include <vector>

namespace {

// One kind and the set of bonuses it takes; the test checks every bonus from EBT_BOMB up to
// MAX_BONUSES against this set.
struct AcceptCase {
    std::string name;
    EEggType kind;
    std::set<int> accepted; // empty: every bonus
};

// Lets gtest print a case by its name instead of as raw struct bytes.
void PrintTo(const AcceptCase& c, std::ostream* os)
{
    *os << c.name;
}

class KindAcceptance : public test::EffectsClearingTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(KindAcceptance, SetsOnlyTheBonusesOfItsKind)
{
    const AcceptCase& c = GetParam();
    for (int b = EBT_BOMB; b < MAX_BONUSES; ++b) {
        // A fresh egg for each bonus, so the state left by one bonus cannot affect the check of
        // the next.
        const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(c.kind);
        // This update puts 1234 on the state clock before any set, so the checks below can show
        // that neither a taken nor a refused bonus resets it.
        cell->Update(1234);
        const bool accepts = c.accepted.empty() || c.accepted.count(b) > 0;
        const EEggBonusType bonus = static_cast<EEggBonusType>(b);
        EXPECT_EQ(cell->SetBonus(bonus), accepts) << EggBonusNames[b];
        EXPECT_EQ(cell->mState, accepts ? ECS_BONUS : ECS_IDLE) << EggBonusNames[b];
        EXPECT_EQ(cell->GetBonus(), accepts ? bonus : EBT_DEFAULT) << EggBonusNames[b];
        EXPECT_EQ(cell->GetStateTime(), 1234u);
        // Clearing is always taken and leaves the clock alone too.
        EXPECT_TRUE(cell->SetBonus(EBT_DEFAULT));
        EXPECT_EQ(cell->mState, ECS_IDLE);
        EXPECT_EQ(cell->GetBonus(), EBT_DEFAULT);
        EXPECT_EQ(cell->GetStateTime(), 1234u);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindAcceptance,
                         ::testing::Values(AcceptCase{"PhuktuTakesEveryBonus", EET_PHUKTU, {}},
                                           AcceptCase{"SilvecurTakesOnlyReflect", EET_SILVECUR, {EBT_REFLECT}},
                                           AcceptCase{"GotionTakesEveryBonus", EET_GOTION, {}},
                                           AcceptCase{"CavorTakesEveryBonus", EET_CAVOR, {}},
                                           AcceptCase{"ClifurTakesEveryBonus", EET_CLIFUR, {}},
                                           AcceptCase{"MiVoHaTakesOnlyTheBomb", EET_MIVOHA, {EBT_BOMB}},
                                           AcceptCase{"GlorusTakesTheLockAndItsDestroyer",
                                                      EET_GLORUS,
                                                      {EBT_LOCK, EBT_LOCK_DESTROY}},
                                           AcceptCase{"KideurTakesEveryBonus", EET_KIDEUR, {}},
                                           AcceptCase{"EvalonTakesOnlyLighting", EET_EVALON, {EBT_LIGHTING}}),
                         [](const ::testing::TestParamInfo<AcceptCase>& info) { return info.param.name; });

// A bad-bonus turn: the answer and how many of the C library's draws it took.
struct TurnCase {
    std::string name;
    EEggType kind;
    std::function<void(GameFieldCell&)> prepare;
    float probabilityOffset; // added to the first draw's value r
    EEggBonusType expected;
    // 0 when the kind answers without drawing and 1 when it draws once.
    int draws;
};

void PrintTo(const TurnCase& c, std::ostream* os)
{
    *os << c.name;
}

class TurnBonus : public test::EffectsClearingTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnBonus, DrawsOnceAndComparesWithTheStageProbability)
{
    const TurnCase& c = GetParam();
    // The first two draws of this seed are read ahead. The stage probabilities are set to the
    // first draw's value r plus the offset. After re-seeding, the next draw shows how many draws
    // GetTurnBonus took: the first draw if it took none, the second if it took one.
    const unsigned seed = 20260;
    plat::srand(seed);
    const int first = plat::rand();
    const int second = plat::rand();
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(c.kind);
    c.prepare(*cell);
    LocationConfig::StageConfig stage;
    const float r = static_cast<float>(first) / 32767.0f;
    stage.link_egg_probability = stage.stone_egg_probability = stage.lock_egg_probability = r + c.probabilityOffset;
    plat::srand(seed);
    EXPECT_EQ(cell->GetTurnBonus(stage), c.expected);
    EXPECT_EQ(plat::rand(), c.draws == 0 ? first : second);
}

void Idle(GameFieldCell&)
{
}

void Blinking(GameFieldCell& cell)
{
    // A blink picture of 100000 ticks keeps the egg blinking while the turn is taken, and the
    // update by the state's end time moves it into the blink.
    cell.SetPictureLength(GameFieldCell::EP_BLINK, 100000);
    cell.Update(cell.GetStateEndTime());
    ASSERT_EQ(cell.mState, ECS_BLINK);
}

std::function<void(GameFieldCell&)> Carrying(EEggBonusType bonus)
{
    // An ASSERT inside the lambda records a fatal failure if the kind refuses the bonus, so a case
    // cannot pass silently with an idle egg.
    return [bonus](GameFieldCell& cell) { ASSERT_TRUE(cell.SetBonus(bonus)); };
}

// A thousandth above or below r, which moves the probability just off the draw's value.
const float kAbove = 0.001f, kBelow = -0.001f;

// With offset 0 the egg stays, so a Cavor turns to a link only when the probability is strictly
// above r. Clifur and Glorus draw even while blinking or carrying a bonus, but then keep what they
// have. An egg that already holds its destroyer draws nothing, and so do Phuktu and Evalon.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TurnBonus,
    ::testing::Values(
        TurnCase{"CavorJustAboveBecomesALink", EET_CAVOR, Idle, kAbove, EBT_LINK, 1},
        TurnCase{"CavorAtTheProbabilityStays", EET_CAVOR, Idle, 0.0f, EBT_DEFAULT, 1},
        TurnCase{"CavorJustBelowStays", EET_CAVOR, Idle, kBelow, EBT_DEFAULT, 1},
        TurnCase{"CavorWithABombStillBecomesALink", EET_CAVOR, Carrying(EBT_BOMB), kAbove, EBT_LINK, 1},
        TurnCase{"CavorBlinkingStillBecomesALink", EET_CAVOR, Blinking, kAbove, EBT_LINK, 1},
        TurnCase{"CavorLinkDestroyerDrawsNothing", EET_CAVOR, Carrying(EBT_LINK_DESTROY), kAbove, EBT_LINK_DESTROY,
                 0},
        TurnCase{"ClifurIdleJustAboveTurnsToStone", EET_CLIFUR, Idle, kAbove, EBT_STONE, 1},
        TurnCase{"ClifurIdleJustBelowStays", EET_CLIFUR, Idle, kBelow, EBT_DEFAULT, 1},
        TurnCase{"ClifurBlinkingDrawsButStays", EET_CLIFUR, Blinking, kAbove, EBT_DEFAULT, 1},
        TurnCase{"ClifurWithABonusDrawsButKeepsIt", EET_CLIFUR, Carrying(EBT_BOMB), kAbove, EBT_BOMB, 1},
        TurnCase{"ClifurStoneDestroyerDrawsNothing", EET_CLIFUR, Carrying(EBT_STONE_DESTROY), kAbove,
                 EBT_STONE_DESTROY, 0},
        TurnCase{"GlorusIdleJustAboveLocks", EET_GLORUS, Idle, kAbove, EBT_LOCK, 1},
        TurnCase{"GlorusIdleJustBelowStays", EET_GLORUS, Idle, kBelow, EBT_DEFAULT, 1},
        TurnCase{"GlorusBlinkingDrawsButStays", EET_GLORUS, Blinking, kAbove, EBT_DEFAULT, 1},
        TurnCase{"GlorusLockedDrawsAndStaysLocked", EET_GLORUS, Carrying(EBT_LOCK), kAbove, EBT_LOCK, 1},
        TurnCase{"GlorusLockDestroyerDrawsNothing", EET_GLORUS, Carrying(EBT_LOCK_DESTROY), kAbove,
                 EBT_LOCK_DESTROY, 0},
        TurnCase{"PhuktuDrawsNothing", EET_PHUKTU, Carrying(EBT_BOMB), kAbove, EBT_BOMB, 0},
        TurnCase{"EvalonDrawsNothing", EET_EVALON, Idle, kAbove, EBT_DEFAULT, 0}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

class ClifurStone : public test::EffectsClearingTest {};
class GlorusLock : public test::EffectsClearingTest {};
class CellLinkTouch : public test::EffectsClearingTest {};

// A bonus set, set again and cleared: whether the kind wears a glow, whether
// the second set replaces it, and whether clearing keeps it or hands it to
// the effects manager to fade out.
struct GlowCase {
    std::string name;
    EEggType kind;
    EEggBonusType bonus;
    bool glows;
    // Read only when glows is set: whether a second set of the same bonus puts a new effect in the
    // cell.
    bool replacedBySecondSet;
    // When this is false, a glowing kind gives up its glow on clearing and the manager takes it.
    bool keptOnClearing;
};

void PrintTo(const GlowCase& c, std::ostream* os)
{
    *os << c.name;
}

class KindGlow : public test::EffectsClearingTest, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(KindGlow, IsMadeKeptReplacedOrReleasedAsTheKindWants)
{
    const GlowCase& c = GetParam();
    EffectsManager* manager = EffectsManager::Instance();
    // Emptied first, so the counts below see only this cell's hand-overs.
    manager->Clear();
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(c.kind);
    ASSERT_TRUE(cell->SetBonus(c.bonus));
    const boost::shared_ptr<Effect> first = cell->GetBonusEffect();
    EXPECT_EQ(static_cast<bool>(first), c.glows);
    ASSERT_TRUE(cell->SetBonus(c.bonus));
    if (c.glows) {
        EXPECT_EQ(cell->GetBonusEffect() != first, c.replacedBySecondSet);
    }
    EXPECT_EQ(manager->GetCount(), 0u) << "a replaced glow is dropped, not handed over";
    ASSERT_TRUE(cell->SetBonus(EBT_DEFAULT));
    EXPECT_EQ(static_cast<bool>(cell->GetBonusEffect()), c.glows && c.keptOnClearing);
    // One effect in the manager when a glow is released on clearing, and none when the glow is
    // kept or there was none.
    EXPECT_EQ(manager->GetCount(), c.glows && !c.keptOnClearing ? 1u : 0u);
}

// The MiVoHa bomb and the Glorus lock destroyer make a new glow at every set, and the other kinds
// keep their first glow. The Cavor and Clifur destroyers, the MiVoHa bomb and Kideur keep the glow
// when cleared; Phuktu, Silvecur, Gotion and both Glorus glows pass it to the manager.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindGlow,
    ::testing::Values(GlowCase{"PhuktuKeepsItsFirstGlowAndDropsItWhenCleared", EET_PHUKTU, EBT_BOMB, true, false, false},
                      GlowCase{"SilvecurReflectGlows", EET_SILVECUR, EBT_REFLECT, true, false, false},
                      GlowCase{"GotionPowerGlows", EET_GOTION, EBT_ROW_DESTROY, true, false, false},
                      GlowCase{"CavorLinkDestroyerGlowsAndKeepsIt", EET_CAVOR, EBT_LINK_DESTROY, true, false, true},
                      GlowCase{"CavorLinkHasNoGlow", EET_CAVOR, EBT_LINK, false, false, false},
                      GlowCase{"ClifurStoneDestroyerGlowsAndKeepsIt", EET_CLIFUR, EBT_STONE_DESTROY, true, false, true},
                      GlowCase{"ClifurStoneHasNoGlow", EET_CLIFUR, EBT_STONE, false, false, false},
                      GlowCase{"MiVoHaBombMakesANewFireAtEverySet", EET_MIVOHA, EBT_BOMB, true, true, true},
                      GlowCase{"GlorusLockIsColdOnce", EET_GLORUS, EBT_LOCK, true, false, false},
                      GlowCase{"GlorusLockDestroyerGlowsAnewAtEverySet", EET_GLORUS, EBT_LOCK_DESTROY, true, true, false},
                      GlowCase{"KideurKeepsItsGlow", EET_KIDEUR, EBT_BOMB, true, false, true},
                      GlowCase{"EvalonWearsNoGlow", EET_EVALON, EBT_LIGHTING, false, false, false}),
    [](const ::testing::TestParamInfo<GlowCase>& info) { return info.param.name; });

TEST_F(GlorusLock, ADestroyedEggHandsItsGlowAndRuneOverAndPlaysOn)
{
    EffectsManager* manager = EffectsManager::Instance();
    manager->Clear();
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(EET_GLORUS);
    ASSERT_TRUE(cell->SetBonus(EBT_LOCK_DESTROY));
    // A game bonus is set so that CreateRuneEffect makes a rune; StartDestroy then empties both
    // slots of the cell, and the manager ends up holding the two effects.
    cell->mGameBonus = EGBT_MAGIC_DUST;
    cell->CreateRuneEffect();
    ASSERT_TRUE(cell->GetRuneEffect());
    cell->StartDestroy();
    EXPECT_FALSE(cell->GetBonusEffect());
    EXPECT_FALSE(cell->GetRuneEffect());
    EXPECT_EQ(manager->GetCount(), 2u);
}

TEST_F(ClifurStone, ABombEggsBurstLivesInTheCellForOneUpdate)
{
    EffectsManager* manager = EffectsManager::Instance();
    manager->Clear();
    const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(EET_CLIFUR);
    ASSERT_TRUE(cell->SetBonus(EBT_BOMB));
    // The burst stays in the cell until the next Update, which hands it to the manager: zero
    // effects before that update and one after it.
    cell->StartDestroy();
    ASSERT_TRUE(cell->GetBoomEffect());
    EXPECT_EQ(manager->GetCount(), 0u);
    cell->Update(1);
    EXPECT_FALSE(cell->GetBoomEffect());
    EXPECT_EQ(manager->GetCount(), 1u);
}

// The stone, step by step: phase, its clock and the animation time.
TEST_F(ClifurStone, GrowsAtHalfSpeedStaysOnItsLastFrameAndCrumblesBackwards)
{
    ClifurCell cell;
    EXPECT_EQ(cell.GetStonePhase(), ESP_STEADY);
    ASSERT_TRUE(cell.SetBonus(EBT_STONE));
    EXPECT_EQ(cell.GetStonePhase(), ESP_APPEARING);
    EXPECT_EQ(cell.GetStoneTime(), 0u);
    // The clock runs at half speed on whole ticks: 10001 ticks give 5000, shown as 5000 / 10000 =
    // 0.5.
    cell.Update(10001);
    EXPECT_EQ(cell.GetStoneTime(), 5000u);
    EXPECT_FLOAT_EQ(cell.GetAnimationTime(), 0.5f);
    // 4999 more ticks reach 9999, the end of the appearing phase.
    cell.Update(9998);
    EXPECT_EQ(cell.GetStoneTime(), 9999u);
    EXPECT_EQ(cell.GetStonePhase(), ESP_STEADY) << "reaching 9999 while appearing turns steady";
    EXPECT_FLOAT_EQ(cell.GetAnimationTime(), 0.9999f);
    cell.Update(5000);
    EXPECT_EQ(cell.GetStonePhase(), ESP_STEADY);
    EXPECT_FLOAT_EQ(cell.GetAnimationTime(), 0.9999f);
    // Setting the stone again on a stone egg restarts nothing.
    ASSERT_TRUE(cell.SetBonus(EBT_STONE));
    EXPECT_EQ(cell.GetStonePhase(), ESP_STEADY);

    ASSERT_TRUE(cell.SetBonus(EBT_DEFAULT));
    EXPECT_EQ(cell.mState, ECS_IDLE);
    EXPECT_EQ(cell.GetStonePhase(), ESP_VANISHING);
    EXPECT_EQ(cell.GetStoneTime(), 0u);
    // Crumbling runs the picture backwards: 4000 ticks make 2000 on the stone clock, shown as 1 -
    // 0.2 = 0.8.
    cell.Update(4000);
    EXPECT_EQ(cell.GetStoneTime(), 2000u);
    EXPECT_FLOAT_EQ(cell.GetAnimationTime(), 0.8f);
    // 8000 more ticks would pass 10000, but the clock stops at 9999 and the stone turns steady,
    // leaving 1 - 0.9999.
    cell.Update(16000);
    EXPECT_EQ(cell.GetStoneTime(), 9999u);
    EXPECT_EQ(cell.GetStonePhase(), ESP_STEADY);
    EXPECT_NEAR(cell.GetAnimationTime(), 0.0001f, 1e-6f);
}

TEST_F(ClifurStone, ClearingAnEggWithoutABonusStartsNoCrumbling)
{
    // A new Clifur has never held a bonus, so clearing it starts no vanishing phase.
    ClifurCell cell;
    ASSERT_TRUE(cell.SetBonus(EBT_DEFAULT));
    EXPECT_EQ(cell.GetStonePhase(), ESP_STEADY);
}

TEST_F(GlorusLock, ClosesAndOpensInOneSecondOfItsHalfSpeedClock)
{
    GlorusCell cell;
    EXPECT_EQ(cell.GetLockPhase(), ELP_STEADY);
    ASSERT_TRUE(cell.SetBonus(EBT_LOCK));
    EXPECT_EQ(cell.GetLockPhase(), ELP_CLOSING);
    cell.Update(10001);
    EXPECT_EQ(cell.GetLockTime(), 5000u);
    EXPECT_FLOAT_EQ(cell.GetAnimationTime(), 0.5f);
    // 5000 more ticks reach exactly 10000, which still counts as closing.
    cell.Update(10000);
    EXPECT_EQ(cell.GetLockTime(), 10000u);
    EXPECT_EQ(cell.GetLockPhase(), ELP_CLOSING) << "the lock turns steady only above 10000";
    // Two ticks add one, making 10001, which ends the closing; the clock is not held at a limit,
    // so the picture shows 1.0001.
    cell.Update(2);
    EXPECT_EQ(cell.GetLockPhase(), ELP_STEADY);
    EXPECT_FLOAT_EQ(cell.GetAnimationTime(), 1.0001f);

    ASSERT_TRUE(cell.SetBonus(EBT_DEFAULT));
    EXPECT_EQ(cell.mState, ECS_IDLE);
    EXPECT_EQ(cell.GetLockPhase(), ELP_OPENING);
    // 4000 ticks make 2000 on the lock clock, shown as 0.2: the opening picture counts forward,
    // not backwards as the stone's does.
    cell.Update(4000);
    // Still opening although idle: the clock drives the opening picture.
    EXPECT_FLOAT_EQ(cell.GetAnimationTime(), 0.2f);
    // 8002 more ticks make 10002, past 10000, so the lock turns steady.
    cell.Update(16004);
    EXPECT_EQ(cell.GetLockPhase(), ELP_STEADY);
}

TEST_F(GlorusLock, TouchBurstsComeAtMostEveryTwoThousandTicks)
{
    GlorusCell cell;
    cell.OnLockTouch();
    EXPECT_EQ(cell.GetTouchTime(), 0u) << "the first touch always shows";
    // At 1999 ticks since the last burst a touch is ignored and the clock keeps running; one more
    // tick reaches 2000, and the next touch resets the clock to 0.
    cell.Update(1999);
    cell.OnLockTouch();
    EXPECT_EQ(cell.GetTouchTime(), 1999u);
    cell.Update(1);
    cell.OnLockTouch();
    EXPECT_EQ(cell.GetTouchTime(), 0u);
}

TEST_F(CellLinkTouch, BurstsComeAtMostEveryFiveThousandTicks)
{
    PhuktuCell cell;
    // The link touch clock starts at 10000, already past the 5000 limit, so the first touch shows
    // at once; 4999 ticks is too soon, while 5000 is enough.
    EXPECT_EQ(cell.GetLinkTouchTime(), 10000u);
    cell.OnLinkTouch();
    EXPECT_EQ(cell.GetLinkTouchTime(), 0u);
    cell.Update(4999);
    cell.OnLinkTouch();
    EXPECT_EQ(cell.GetLinkTouchTime(), 4999u);
    cell.Update(1);
    cell.OnLinkTouch();
    EXPECT_EQ(cell.GetLinkTouchTime(), 0u);
}

} // namespace
