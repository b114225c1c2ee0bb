// The bolts, streams, link and link-destroy trail on the recording device:
// callbacks and finishing updates, visible points, fade alphas, widths at
// fixed times, the stop and the glow swell.
#include "game/field/CellTestUtil.h"

#include "game/effects/EffectsManager.h"
#include "game/effects/FX_Bolt.h"
#include "game/effects/FX_LinkDestroyTrail.h"
#include "game/effects/FX_Stream.h"

#include <boost/function.hpp>

#include <ostream>

namespace {

class BeamEffects : public test::CellDeviceTest {
protected:
    boost::shared_ptr<Effect> Make(const std::string& name, const EffectParams& params)
    {
        boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(name);
        EXPECT_TRUE(effect) << name;
        if (effect) {
            effect->Init(params);
            effect->SetParams(params);
        }
        return effect;
    }

    // The queued triangles' vertices since the last flush; the queue is emptied.
    std::vector<zov::DrawTools::TriVertex> TakeTris()
    {
        const zov::DrawTools::TriVertex* v = Tools().GetTriVertices();
        std::vector<zov::DrawTools::TriVertex> tris(v, v + Tools().GetTriVertexCount());
        (void)TakeQuads();
        return tris;
    }
};

// A bolt driven in steps of dt: when its callback runs and when it ends.
struct BoltCase {
    std::string name;
    std::string effect;
    uint32_t callbackAt;
    uint32_t finishedAt;
};

void PrintTo(const BoltCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoltTiming : public BeamEffects, public ::testing::WithParamInterface<BoltCase> {};

TEST_P(BoltTiming, CallsBackOnceAtAQuarterAndFinishesAfterItsTime)
{
    const BoltCase& c = GetParam();
    int calls = 0;
    uint32_t calledAt = 0;
    uint32_t time = 0;
    EffectParams params;
    params["start_point"] = zov::Vec2(0.0f, 0.0f);
    params["end_point"] = zov::Vec2(100.0f, 0.0f);
    params["callback"] = boost::function0<void>([&] {
        ++calls;
        calledAt = time;
    });
    const boost::shared_ptr<Effect> bolt = Make(c.effect, params);
    ASSERT_TRUE(bolt);
    bool finished = false;
    while (!finished && time < 20000) {
        time += 100;
        finished = bolt->Update(100);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledAt, c.callbackAt);
    EXPECT_EQ(time, c.finishedAt);
}

INSTANTIATE_TEST_SUITE_P(Bolts, BoltTiming,
                         ::testing::Values(BoltCase{"Electro", "fx_electro", 2600, 10100},
                                           BoltCase{"EraseColorTrail", "fx_erase_color_trail", 1600, 6100}),
                         [](const ::testing::TestParamInfo<BoltCase>& info) { return info.param.name; });

TEST_F(BeamEffects, TheFirstUpdateBuildsTheStrandsWhoseEndsStayOnTheCurve)
{
    plat::srand(77);
    EffectParams params;
    params["start_point"] = zov::Vec2(100.0f, 300.0f);
    params["end_point"] = zov::Vec2(500.0f, 200.0f);
    const boost::shared_ptr<Effect> effect = Make("fx_electro", params);
    const FX_Bolt& bolt = dynamic_cast<const FX_Bolt&>(*effect);
    const std::vector<zov::Vec2>& curve = bolt.GetCurve();
    ASSERT_EQ(curve.size(), 20u);
    EXPECT_FLOAT_EQ(curve.front().x, 100.0f);
    EXPECT_FLOAT_EQ(curve.back().y, 200.0f);
    EXPECT_EQ(bolt.GetStrand(0)[10], curve[10]) << "before the first update the strands lie on the curve";
    (void)effect->Update(1);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NE(bolt.GetStrand(j)[10], curve[10]) << "strand " << j;
        EXPECT_EQ(bolt.GetStrand(j).front(), curve.front());
        EXPECT_NEAR(bolt.GetStrand(j).back().x, curve.back().x, 1e-3f);
        EXPECT_NEAR(bolt.GetStrand(j).back().y, curve.back().y, 1e-3f);
    }
}

// What a bolt draws at a time: strips per strand, their alphas, glows.
struct BoltFrameCase {
    std::string name;
    std::string effect;
    uint32_t time;
    int segments;             // per strand
    int strandAlphas[3];      // near ends
    int leadingAlpha;         // far end of strand 0's leading segment
    int sprites;              // glows and tip
};

void PrintTo(const BoltFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoltFrame : public BeamEffects, public ::testing::WithParamInterface<BoltFrameCase> {};

TEST_P(BoltFrame, ShowsItsVisiblePointsWithTheirAlphas)
{
    const BoltFrameCase& c = GetParam();
    EffectParams params;
    params["start_point"] = zov::Vec2(100.0f, 100.0f);
    params["end_point"] = zov::Vec2(600.0f, 100.0f);
    const boost::shared_ptr<Effect> bolt = Make(c.effect, params);
    (void)bolt->Update(c.time);
    (void)TakeTris();
    bolt->Render();
    const int sprites = Tools().GetSpriteVertexCount() / 4;
    const std::vector<zov::DrawTools::TriVertex> tris = TakeTris();
    ASSERT_EQ(static_cast<int>(tris.size()), 3 * c.segments * 6);
    for (int j = 0; j < 3; ++j) {
        const zov::DrawTools::TriVertex& first = tris[j * c.segments * 6];
        EXPECT_EQ(first.color >> 24, static_cast<uint32_t>(c.strandAlphas[j])) << "strand " << j;
    }
    // The leading segment's far corners (C and D) of strand 0.
    const zov::DrawTools::TriVertex* leading = &tris[(c.segments - 1) * 6];
    EXPECT_EQ(leading[2].color >> 24, static_cast<uint32_t>(c.leadingAlpha));
    EXPECT_EQ(leading[5].color >> 24, static_cast<uint32_t>(c.leadingAlpha));
    EXPECT_EQ(sprites, c.sprites);
}

INSTANTIATE_TEST_SUITE_P(
    Bolts, BoltFrame,
    ::testing::Values(
        // nf = 10: 10 points, 9 segments; glows on points 3 to 9 and the tip.
        BoltFrameCase{"ElectroAtAnEighthShowsTenPoints", "fx_electro", 1250, 9, {255, 159, 127}, 0, 8},
        // nf = 10.4: the leading segment's far end at 0.4 of its alpha.
        BoltFrameCase{"ElectroJustPastAnEighthFadesItsLeadingEnd", "fx_electro", 1300, 9, {255, 159, 127}, 102, 8},
        // Whole: 19 segments, 17 glows, no tip.
        BoltFrameCase{"ElectroHeldWhole", "fx_electro", 5000, 19, {255, 159, 127}, 0, 17},
        // q = 0.5 in the last quarter.
        BoltFrameCase{"ElectroFadingAtHalf", "fx_electro", 8750, 19, {127, 79, 63}, 0, 17},
        BoltFrameCase{"EraseColorTrailHasNoGlows", "fx_erase_color_trail", 3000, 19, {191, 159, 127}, 0, 0}),
    [](const ::testing::TestParamInfo<BoltFrameCase>& info) { return info.param.name; });

TEST_F(BeamEffects, TheEraseColorTrailWidensTowardItsEnd)
{
    EffectParams params;
    params["start_point"] = zov::Vec2(100.0f, 100.0f);
    params["end_point"] = zov::Vec2(600.0f, 100.0f);
    plat::srand(3);
    const boost::shared_ptr<Effect> bolt = Make("fx_erase_color_trail", params);
    (void)bolt->Update(3000);
    (void)TakeTris();
    bolt->Render();
    const std::vector<zov::DrawTools::TriVertex> tris = TakeTris();
    ASSERT_EQ(tris.size(), 3u * 19 * 6);
    // Segment i of 19 visible points: half-width 15 × i / 19; A and B are 2 × that apart.
    auto width = [&tris](int i) {
        const zov::DrawTools::TriVertex &a = tris[i * 6], &b = tris[i * 6 + 1];
        return zov::Vec2(a.x - b.x, a.y - b.y).Length();
    };
    EXPECT_NEAR(width(0), 0.0f, 1e-3f);
    EXPECT_NEAR(width(10), 2.0f * 15.0f * 10.0f / 19.0f, 0.2f);
    EXPECT_NEAR(width(18), 2.0f * 15.0f * 18.0f / 19.0f, 0.3f);
}

// A stream's layers at a time: the near half-width of layer 0 and the
// alpha of each layer's middle. Widths carry the engine's approximate
// normalisation (within 1 %).
struct StreamCase {
    std::string name;
    std::string effect;
    std::vector<std::pair<uint32_t, bool>> steps; // update by, then stop (or glow for the link)
    float nearHalfWidth;
    int alphas[3];
    bool drawn;
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class StreamFrame : public BeamEffects, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamFrame, LayersHaveTheirWidthAndAlpha)
{
    const StreamCase& c = GetParam();
    EffectParams params;
    // Screen pixels at 800 x 600 over the 800 x 600 interface: the same in units.
    params["first_pos"] = zov::Vec2(100.0f, 300.0f);
    params["second_pos"] = zov::Vec2(500.0f, 300.0f);
    const boost::shared_ptr<Effect> stream = Make(c.effect, params);
    for (const auto& step : c.steps) {
        (void)stream->Update(step.first);
        if (step.second) {
            if (c.effect == "fx_link") {
                EffectParams glow;
                glow["rotation_glow"] = true;
                stream->SetParams(glow);
            } else {
                stream->Stop();
            }
        }
    }
    (void)TakeTris();
    stream->Render();
    const std::vector<zov::DrawTools::TriVertex> tris = TakeTris();
    if (!c.drawn) {
        EXPECT_TRUE(tris.empty());
        return;
    }
    // Three layers of three quads (six vertices each).
    ASSERT_EQ(tris.size(), 3u * 3 * 6);
    // Layer 0's first vertices: left and right of the near end.
    EXPECT_NEAR(std::fabs(tris[1].y - tris[0].y) * 0.5f, c.nearHalfWidth, 0.01f * c.nearHalfWidth);
    for (int l = 0; l < 3; ++l) {
        // The second cut (s = 0.3) carries the layer's whole alpha.
        EXPECT_EQ(tris[l * 18 + 2].color >> 24, static_cast<uint32_t>(c.alphas[l])) << "layer " << l;
        EXPECT_EQ(tris[l * 18].color >> 24, 0u) << "the near end is transparent";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamFrame,
    ::testing::Values(
        StreamCase{"ColdStreamJustMadeIsTransparent", "fx_cold_stream", {}, 30.0f, {0, 0, 0}, true},
        StreamCase{"ColdStreamHalfFadedIn", "fx_cold_stream", {{10000, false}}, 30.0f, {16, 18, 24}, true},
        StreamCase{"ColdStreamFadedIn", "fx_cold_stream", {{20000, false}}, 30.0f, {32, 37, 48}, true},
        // Stopped at 20000: at 25000 half faded out.
        StreamCase{"ColdStreamHalfWayThroughItsStop", "fx_cold_stream", {{20000, true}, {5000, false}}, 30.0f,
                   {16, 18, 24}, true},
        // Stopped at 11500, at 12500: fade-out 0.9 and fade-in 0.625, taken in
        // that order (48 × 0.9 × 0.625 truncates to 26, not 27).
        StreamCase{"ColdStreamFadingOutWhileFadingIn", "fx_cold_stream", {{11500, true}, {1000, false}}, 30.0f,
                   {18, 20, 26}, true},
        StreamCase{"ColdStreamStoppedAndGone", "fx_cold_stream", {{20000, true}, {10001, false}}, 0.0f, {0, 0, 0},
                   false},
        // The swell at its start: 6 units wider, three times the alpha.
        StreamCase{"LinkSwellingAtItsStart", "fx_link", {{40000, true}}, 31.0f, {120, 153, 240}, true},
        StreamCase{"LinkSwellingHalfWay", "fx_link", {{40000, true}, {5000, false}}, 28.0f, {80, 102, 160}, true},
        StreamCase{"LinkBackToNormal", "fx_link", {{40000, true}, {10000, false}}, 25.0f, {40, 51, 80}, true}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

TEST_F(BeamEffects, AStoppedColdStreamFinishesInTheFirstUpdatePastItsStop)
{
    EffectParams params;
    const boost::shared_ptr<Effect> stream = Make("fx_cold_stream", params);
    EXPECT_FALSE(stream->Update(5000));
    stream->Stop();
    EXPECT_FALSE(stream->Update(10000));
    EXPECT_TRUE(stream->Update(1));
}

TEST_F(BeamEffects, ColdStreamPositionsAreScreenPixels)
{
    ASSERT_EQ(render->SetVideoMode(false, 1600, 1200, nullptr, nullptr), zov::ZOV_OK);
    EffectParams params;
    params["first_pos"] = zov::Vec2(200.0f, 400.0f);
    params["second_pos"] = zov::Vec2(1000.0f, 400.0f);
    params["scaler"] = 2.0f;
    const boost::shared_ptr<Effect> effect = Make("fx_cold_stream", params);
    const FX_Stream& stream = dynamic_cast<const FX_Stream&>(*effect);
    EXPECT_EQ(stream.GetFirstPos(), zov::Vec2(100.0f, 200.0f));
    EXPECT_EQ(stream.GetSecondPos(), zov::Vec2(500.0f, 200.0f));
    (void)effect->Update(20000);
    (void)TakeTris();
    effect->Render();
    const std::vector<zov::DrawTools::TriVertex> tris = TakeTris();
    ASSERT_EQ(tris.size(), 54u);
    // Layer 0: 30 × scaler 2 at the near end, 2.5 times that at the far end.
    EXPECT_NEAR(std::fabs(tris[1].y - tris[0].y) * 0.5f, 60.0f, 0.6f);
    EXPECT_NEAR(std::fabs(tris[17].y - tris[15].y) * 0.5f, 150.0f, 1.5f);
}

TEST_F(BeamEffects, LinkDestroyTrailLastsFiftyTicksPerMeasuredUnitAndCallsBackOnHitting)
{
    int calls = 0;
    uint32_t time = 0, calledAt = 0;
    EffectParams params;
    params["first_pos"] = zov::Vec2(200.0f, 200.0f);
    params["second_pos"] = zov::Vec2(300.0f, 200.0f);
    params["callback"] = boost::function0<void>([&] {
        ++calls;
        calledAt = time;
    });
    const boost::shared_ptr<Effect> effect = Make("fx_link_destroy_trail", params);
    const FX_LinkDestroyTrail& trail = dynamic_cast<const FX_LinkDestroyTrail&>(*effect);
    // The engine's square root measures 100 units as 99.9955.
    EXPECT_EQ(trail.GetTotalTime(), 4999u);
    bool finished = false;
    while (!finished && time < 20000) {
        time += 100;
        finished = effect->Update(100);
        if (time == 500) {
            EXPECT_NEAR(trail.GetHead().x, 250.0f, 0.1f);
        }
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledAt, 1000u) << "the head reaches the partner at a fifth of the time";
    EXPECT_EQ(time, 5000u);
}

TEST_F(BeamEffects, LinkDestroyTrailSwellsAndFades)
{
    EffectParams params;
    params["first_pos"] = zov::Vec2(200.0f, 200.0f);
    params["second_pos"] = zov::Vec2(400.0f, 200.0f);
    const boost::shared_ptr<Effect> trail = Make("fx_link_destroy_trail", params);
    // Total 9999 (200 units measured 199.991); at 4000, t = 0.40004.
    (void)trail->Update(4000);
    (void)TakeTris();
    trail->Render();
    const uint32_t glowColor = Tools().GetSpriteVertices()[0].color;
    const std::vector<zov::DrawTools::TriVertex> tris = TakeTris();
    ASSERT_EQ(tris.size(), 54u);
    // Layer 2 (alpha 0xF0) at (1 - t): 143.
    EXPECT_EQ(tris[2 * 18 + 2].color >> 24, 143u);
    // Near half-width 0.5 × (25 + 20 t), far (25 + 20 t).
    EXPECT_NEAR(std::fabs(tris[1].y - tris[0].y) * 0.5f, 0.5f * (25.0f + 20.0f * 0.40004f), 0.17f);
    EXPECT_NEAR(std::fabs(tris[17].y - tris[15].y) * 0.5f, 25.0f + 20.0f * 0.40004f, 0.33f);
    EXPECT_EQ(glowColor, 0x98E3FFBEu);
}

TEST_F(BeamEffects, GotionPowerDrawsItsBandsUntilASecondAfterStop)
{
    EffectParams params;
    params["position"] = zov::Vec2(300.0f, 200.0f);
    const boost::shared_ptr<Effect> glow = Make("fx_gotion_power", params);
    EXPECT_FALSE(glow->Update(30000));
    (void)TakeTris();
    glow->Render();
    std::vector<zov::DrawTools::TriVertex> tris = TakeTris();
    ASSERT_EQ(tris.size(), 18u);
    EXPECT_EQ(tris[0].x, 275.0f);
    EXPECT_EQ(tris[0].y, 245.0f);
    EXPECT_EQ(tris[0].color, 0x30FFFFFFu);
    EXPECT_FLOAT_EQ(tris[0].u, -0.000005f * 30000.0f);
    glow->Stop();
    EXPECT_FALSE(glow->Update(10000));
    glow->Render();
    tris = TakeTris();
    ASSERT_EQ(tris.size(), 18u);
    EXPECT_EQ(tris[12].color, 0xA0FFFFFFu) << "no fade";
    EXPECT_TRUE(glow->Update(1));
}

} // namespace
