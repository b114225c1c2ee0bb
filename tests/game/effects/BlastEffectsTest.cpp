// Row and column blasts: where the heads are, when they are clamped and
// their trails stopped, the glow's alpha and the finish.
#include "game/field/CellTestUtil.h"

#include "game/effects/EffectParticles.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/FX_Blast.h"

#include <ostream>

namespace {

// Each case names one blast, the params it is made with, and the time it is driven to. It then
// gives the two trail heads expected at that time, whether each trail has stopped emitting, and
// the alpha of the glow.
struct BlastCase {
    std::string name;
    std::string effect;
    EffectParams params;
    uint32_t time;
    zov::Vec2 firstHead, secondHead;
    bool firstStopped, secondStopped;
    // Only values from -1 to 255 are meaningful: 0–255 is the alpha of the first glow quad, and -1
    // means the render queues no quads at all.
    int glowAlpha; // -1: none
};

void PrintTo(const BlastCase& c, std::ostream* os)
{
    *os << c.name;
}

// A vertical column at x 100: top at 50, middle at 200, bottom at 400. The middle is 150 from the
// top and 200 from the bottom, so the two heads reach their ends at different times.
EffectParams Column()
{
    EffectParams p;
    p["top_point"] = zov::Vec2(100.0f, 50.0f);
    p["middle_point"] = zov::Vec2(100.0f, 200.0f);
    p["bottom_point"] = zov::Vec2(100.0f, 400.0f);
    return p;
}

// A horizontal row at y 300: left end 280 units from the middle at 300, right end 400 units from
// it. The cases read the travel as speed × time / 10000; at speed 500 and time 5000 that is 250
// units each way, giving 50 and 550.
EffectParams Row(float speed)
{
    EffectParams p;
    p["left_point"] = zov::Vec2(20.0f, 300.0f);
    p["middle_point"] = zov::Vec2(300.0f, 300.0f);
    p["right_point"] = zov::Vec2(700.0f, 300.0f);
    p["speed"] = speed;
    return p;
}

class BlastHeads : public test::CellDeviceTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(BlastHeads, TravelClampAndGlow)
{
    const BlastCase& c = GetParam();
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(c.effect);
    ASSERT_TRUE(effect);
    effect->Init(c.params);
    effect->SetParams(c.params);
    const FX_Blast& blast = dynamic_cast<const FX_Blast&>(*effect);
    // The explosion's emitter sits at the middle point's x. Only row params carry left_point, so
    // that key tells the two blasts apart: 300 for a row, 100 for a column.
    EXPECT_EQ(effect_particles::GetEmitter(blast.GetExplosion()).x, c.params.count("left_point") ? 300.0f : 100.0f);
    // Steps of 500 run up to the first multiple of 500 at or past the case's time; 10500 takes 21
    // updates. The blast must not report itself finished at any step before 20000.
    for (uint32_t t = 0; t < c.time; t += 500)
        EXPECT_FALSE(effect->Update(500));
    const zov::Vec3 first = effect_particles::GetEmitter(blast.GetFirstTrail());
    const zov::Vec3 second = effect_particles::GetEmitter(blast.GetSecondTrail());
    EXPECT_FLOAT_EQ(first.x, c.firstHead.x);
    EXPECT_FLOAT_EQ(first.y, c.firstHead.y);
    EXPECT_FLOAT_EQ(second.x, c.secondHead.x);
    EXPECT_FLOAT_EQ(second.y, c.secondHead.y);
    // A trail stops emitting once its head is clamped at its end. In the zero-speed row it also
    // stops past 10000 ticks, though its head never left the middle.
    EXPECT_EQ(blast.GetFirstTrail().mStopEmission, c.firstStopped);
    EXPECT_EQ(blast.GetSecondTrail().mStopEmission, c.secondStopped);
    (void)TakeQuads();
    effect->Render();
    const std::vector<test::Quad> glows = TakeQuads();
    // The glow cases follow a fade from 10000 over 10000 ticks. With alpha 255 × (1 − (time −
    // 10000) / 10000), 15000 gives 127, 10500 gives 242, and 20000 draws nothing.
    if (c.glowAlpha < 0) {
        EXPECT_TRUE(glows.empty());
        return;
    }
    ASSERT_EQ(glows.size(), 2u);
    EXPECT_EQ(glows[0].color.a, c.glowAlpha);
    // Apart from this red channel, the two blasts' glows are checked with the same values.
    EXPECT_EQ(glows[0].color.r, c.effect == "fx_col_destroy" ? 0xCA : 0xC9);
    EXPECT_EQ(glows[0].width, 180.0f);
    // The second of the two glow quads is drawn at the second trail's head.
    EXPECT_EQ(glows[1].x, c.secondHead.x);
}

INSTANTIATE_TEST_SUITE_P(
    Blasts, BlastHeads,
    ::testing::Values(
        BlastCase{"ColumnTopHeadClampedHalfWay", "fx_col_destroy", Column(), 5000, zov::Vec2(100, 50),
                  zov::Vec2(100, 375), true, false, 255},
        BlastCase{"ColumnAtItsEnds", "fx_col_destroy", Column(), 10000, zov::Vec2(100, 50), zov::Vec2(100, 400),
                  true, true, 255},
        BlastCase{"ColumnGlowHalfFaded", "fx_col_destroy", Column(), 15000, zov::Vec2(100, 50), zov::Vec2(100, 400),
                  true, true, 127},
        BlastCase{"ColumnGlowGone", "fx_col_destroy", Column(), 20000, zov::Vec2(100, 50), zov::Vec2(100, 400), true,
                  true, -1},
        BlastCase{"RowHalfWay", "fx_row_destroy", Row(500.0f), 5000, zov::Vec2(50, 300), zov::Vec2(550, 300), false,
                  false, 255},
        BlastCase{"RowClampedAtItsEnds", "fx_row_destroy", Row(500.0f), 10000, zov::Vec2(20, 300),
                  zov::Vec2(700, 300), true, true, 255},
        BlastCase{"RowWithoutSpeedStaysInTheMiddle", "fx_row_destroy", Row(0.0f), 10000, zov::Vec2(300, 300),
                  zov::Vec2(300, 300), false, false, 255},
        BlastCase{"RowWithoutSpeedStopsPastItsTravel", "fx_row_destroy", Row(0.0f), 10500, zov::Vec2(300, 300),
                  zov::Vec2(300, 300), true, true, 242}),
    [](const ::testing::TestParamInfo<BlastCase>& info) { return info.param.name; });

// Made without any points and updated straight to 20000 ticks, neither blast has ended yet; one
// more tick finishes it.
TEST(BlastFinish, BothBlastsFinishAfterTwentyThousandTicksWithoutParticles)
{
    for (const char* name : {"fx_col_destroy", "fx_row_destroy"}) {
        const boost::shared_ptr<Effect> blast = EffectsManager::Instance()->Create(name);
        ASSERT_TRUE(blast);
        EffectParams none;
        blast->Init(none);
        EXPECT_FALSE(blast->Update(20000)) << name;
        EXPECT_TRUE(blast->Update(1)) << name;
    }
}

} // namespace
