// The particle effects: where their emitters go, how the trail splits a
// frame into steps, when each finishes, and the dust's reports.
#include "game/effects/EffectTestSupport.h"

#include "game/effects/EffectParticles.h"
#include "game/effects/FX_DustEmitter.h"
#include "game/effects/FX_EggSplit.h"
#include "game/effects/FX_ParticleSystem.h"
#include "game/effects/FX_ParticleTrail.h"

#include "engine/core/SaveOArchive.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

#include <boost/function.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Effects are given these backslash names while the fixture writes the files under forward-slash
// paths. kMissing is never written.
const char* const kSteady = "resources\\effects\\test_steady.ps";
const char* const kBurst = "resources\\effects\\test_burst.ps";
const char* const kShortBurst = "resources\\effects\\test_short_burst.ps";
const char* const kMissing = "resources\\effects\\test_missing.ps";

class ParticleEffectsTest : public test::EffectScreenTest {
protected:
    void SetUp() override
    {
        EffectScreenTest::SetUp();
        // The steady files keep emitting until stopped, and the burst ones end by themselves, as
        // the finish and arrival cases check.
        WriteResource("resources/effects/test_steady.ps", test::SteadyParticles(30, 2000));
        WriteResource("resources/effects/test_burst.ps", test::BurstParticles(10, 2000));
        WriteResource("resources/effects/test_short_burst.ps", test::BurstParticles(10, 500));
        // The dust and egg-split effects get no ps_file, so the files they load by their own names
        // are written here.
        WriteResource("resources/effects/fx_dust_emitter.ps", test::SteadyParticles(30, 2000));
        WriteResource("resources/effects/fx_egg_split_trail.ps", test::SteadyParticles(30, 2000));
    }
};

// Reads back where the system's emitter stands, in layout units.
zov::Vec3 Emitter(const zov::ParticleSystem& ps)
{
    return effect_particles::GetEmitter(ps);
}

TEST_F(ParticleEffectsTest, AParticleSystemTakesItsPositionsInPixelsOfTheBackBuffer)
{
    FX_ParticleSystem effect;
    effect.Init({{"ps_file", std::string(kSteady)}});
    // Positions come in back-buffer pixels and are stored in 800×600 units: 400 × 800 / 1024 =
    // 312.5 and 300 × 600 / 768 = 234.375. The model's 128 and 96 become 100 and 75, and its z of
    // 7 is kept.
    effect.SetParams({{"emitter_position", zov::Vec3(400, 300, 0)}, {"model_position", zov::Vec3(128, 96, 7)}});
    const zov::Vec3 emitter = Emitter(effect.GetParticleSystem());
    EXPECT_FLOAT_EQ(emitter.x, 312.5f);
    EXPECT_FLOAT_EQ(emitter.y, 234.375f);
    EXPECT_FLOAT_EQ(emitter.z, 0.0f);
    const zov::Vec3& model = effect.GetParticleSystem().GetPosition();
    EXPECT_FLOAT_EQ(model.x, 100.0f);
    EXPECT_FLOAT_EQ(model.y, 75.0f);
    EXPECT_FLOAT_EQ(model.z, 7.0f);
}

TEST_F(ParticleEffectsTest, AScalerAloneScalesTheSystemAndLeavesPositionAndColourAlone)
{
    FX_ParticleSystem effect;
    effect.Init({{"ps_file", std::string(kSteady)}});
    effect.SetParams({{"emitter_position", zov::Vec3(512, 384, 0)}, {"color", zov::ARGB(0x80FF0000u)}});
    ASSERT_FALSE(effect.Update(100));
    // A later SetParams carrying only the scaler leaves the earlier emitter position (512 → 400)
    // and the colour as they were set.
    effect.SetParams({{"scaler", 2.0f}});
    const zov::ParticleSystem& ps = effect.GetParticleSystem();
    EXPECT_FLOAT_EQ(ps.mScaler, 2.0f);
    // The scaler becomes the system's scale on both x and z.
    EXPECT_EQ(ps.GetScale().x, 2.0f);
    EXPECT_EQ(ps.GetScale().z, 2.0f);
    EXPECT_FLOAT_EQ(Emitter(ps).x, 400.0f);
    EXPECT_EQ(effect.GetColor().value, 0x80FF0000u);
}

// Values of the wrong type are not taken, whatever they say.
TEST_F(ParticleEffectsTest, ParametersOfTheWrongTypeAreIgnored)
{
    FX_ParticleSystem system;
    system.Init({{"ps_file", std::string(kSteady)}});
    // Each value has a near type: a double for the float scaler, an int for the bool, and a plain
    // unsigned for the ARGB colour. None is taken, so the defaults 1, false and opaque white
    // remain.
    system.SetParams({{"scaler", 2.0}, {"post_interface_render", 1}, {"color", 0xFF00FF00u}});
    EXPECT_FLOAT_EQ(system.GetParticleSystem().mScaler, 1.0f);
    EXPECT_FALSE(system.IsPostInterface());
    EXPECT_EQ(system.GetColor().value, 0xFFFFFFFFu);

    FX_ParticleTrail trail;
    trail.Init({{"ps_file", std::string(kSteady)}});
    // Ints in place of the unsigned lifetime and maximum step leave the trail's defaults of 10000
    // and 250.
    trail.SetParams({{"lifetime", 500}, {"max_update_delta", 50}});
    EXPECT_EQ(trail.GetLifeTime(), 10000u);
    EXPECT_EQ(trail.GetMaxUpdateDelta(), 250u);
}

TEST_F(ParticleEffectsTest, AFileNameThatIsNotAStringIsReportedAndPlaysNothing)
{
    test::LogCapture log;
    FX_ParticleSystem system;
    // A string literal is a const char*, so the name counts as absent and an error is logged.
    system.Init({{"ps_file", kSteady}}); // a const char*, not a std::string
    FX_ParticleTrail trail;
    trail.Init({});
    EXPECT_TRUE(log.HasError("FX_ParticleSystem: no \"ps_file\" given"));
    EXPECT_TRUE(log.HasError("FX_ParticleTrail: no \"ps_file\" given"));
    // With nothing loaded, both effects finish at their first update.
    EXPECT_TRUE(system.Update(100));
    EXPECT_TRUE(trail.Update(100));
}

TEST_F(ParticleEffectsTest, APostInterfaceParticleSystemSaysSo)
{
    FX_ParticleSystem effect;
    // Works without Init, with no particle file loaded.
    effect.SetParams({{"post_interface_render", true}});
    EXPECT_TRUE(effect.IsPostInterface());
}

// Saved inside a cell, under its class name: the particles, then the pass
// as one byte and the colour as its 32-bit value, last.
TEST_F(ParticleEffectsTest, ASavedParticleSystemEndsWithItsPassAndColour)
{
    FX_ParticleSystem* system = new FX_ParticleSystem;
    // The effect is saved through a shared_ptr to the base type, so the archive writes it under
    // its class name.
    const boost::shared_ptr<Effect> effect(system);
    system->Init({{"ps_file", std::string(kSteady)}});
    system->SetParams({{"post_interface_render", true}, {"color", zov::ARGB(0x11223344u)}});
    std::ostringstream out;
    {
        zov::SaveOArchive archive(out);
        archive << boost::serialization::make_nvp("effect", effect);
    }
    const std::string bytes = out.str();
    EXPECT_NE(bytes.find("FX_ParticleSystem"), std::string::npos);
    ASSERT_GT(bytes.size(), 5u);
    // The final bytes are the pass as 1 for post-interface, then the colour 0x11223344 with its
    // low byte first.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\x01\x44\x33\x22\x11", 5));
}

// Particles live 2000 ticks: the effect lives while they do.
struct FinishCase {
    const char* name;
    const char* file;
    bool stop;
    int updatesToFinish; // of 100 ticks; 0: still running after 100 updates
};

// Each finish takes 20 updates of 100, which matches the particles' lifetime. A steady file never
// finishes unless stopped, and a missing file ends on its first update.
const FinishCase kFinishCases[] = {
    {"ASteadyFileRunsUntilStopped", kSteady, false, 0},
    {"AStoppedSteadyFileEndsWhenItsParticlesDie", kSteady, true, 20},
    {"ABurstEndsByItself", kBurst, false, 20},
    {"AMissingFileEndsAtTheFirstUpdate", kMissing, false, 1},
};

class ParticleSystemFinishTest : public ParticleEffectsTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(ParticleSystemFinishTest, FinishesWhenNoParticleIsLeft)
{
    FX_ParticleSystem effect;
    effect.Init({{"ps_file", std::string(GetParam().file)}});
    int updates = 0;
    bool finished = false;
    while (!finished && updates < 100) {
        finished = effect.Update(100);
        ++updates;
        // Stop comes after the first update, once the system has been running.
        if (updates == 1 && GetParam().stop)
            effect.Stop();
    }
    // A run still going after 100 updates counts as 0, matching the steady case.
    EXPECT_EQ(finished ? updates : 0, GetParam().updatesToFinish);
}

INSTANTIATE_TEST_SUITE_P(Lifetime, ParticleSystemFinishTest, ::testing::ValuesIn(kFinishCases),
                         [](const ::testing::TestParamInfo<FinishCase>& info) {
                             return std::string(info.param.name);
                         });

// A trail that notes each sub-step and where its emitter stood for it.
class WatchedTrail : public FX_ParticleTrail {
public:
    std::vector<uint32_t> steps;
    std::vector<zov::Vec3> emitters;

protected:
    // The base step runs first; then the step's length and where the emitter stood after it are
    // recorded.
    void Step(uint32_t s) override
    {
        FX_ParticleTrail::Step(s);
        steps.push_back(s);
        emitters.push_back(effect_particles::GetEmitter(GetParticleSystem()));
    }
};

struct StepCase {
    const char* name;
    EffectParams params;
    uint32_t dt;
    std::vector<uint32_t> steps;
};

// Steps are at most the maximum (250 unless set), with the last taking the remainder: 600 → 250,
// 250, 100. A frame of 3000 or more is taken whole, and a zero frame makes no step. Maximums of 0
// and 3000 are refused, while 50 and 2999 are kept.
const StepCase kStepCases[] = {
    {"AFrameIsSplitIntoStepsOfAtMost250", {}, 600, {250, 250, 100}},
    {"AFrameOfExactlyOneStepIsNotSplit", {}, 250, {250}},
    {"AMaximumOf50GivesStepsOf50", {{"max_update_delta", 50u}}, 120, {50, 50, 20}},
    {"AStallOf3000OrMoreIsOneStep", {}, 5000, {5000}},
    {"AFrameOfNoTimeStepsNothing", {}, 0, {}},
    {"AMaximumOf0IsNotTaken", {{"max_update_delta", 0u}}, 600, {250, 250, 100}},
    {"AMaximumOf3000IsNotTaken", {{"max_update_delta", 3000u}}, 600, {250, 250, 100}},
    {"AMaximumOf2999IsTaken", {{"max_update_delta", 2999u}}, 2999, {2999}},
};

class ParticleTrailStepTest : public ParticleEffectsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ParticleTrailStepTest, SplitsTheFrameIntoSteps)
{
    WatchedTrail trail;
    trail.Init({{"ps_file", std::string(kSteady)}});
    // The case's params are copied because the table is const, and lifetime and finish are added
    // to the copy.
    EffectParams params = GetParam().params;
    params["lifetime"] = 1000u;
    params["finish_position"] = zov::Vec2(100, 0);
    trail.SetParams(params);
    (void)trail.Update(GetParam().dt);
    EXPECT_EQ(trail.steps, GetParam().steps);
    // The emitter moved before every step but the first, which starts at the start point.
    for (size_t i = 1; i < trail.emitters.size(); ++i)
        EXPECT_GT(trail.emitters[i].x, trail.emitters[i - 1].x) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(Steps, ParticleTrailStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ParticleEffectsTest, ATrailAfterAStallStaysAtItsStartAndArrivesInTheNextFrame)
{
    WatchedTrail trail;
    int arrivals = 0;
    trail.Init({{"ps_file", std::string(kSteady)}});
    trail.SetParams({{"lifetime", 1000u},
                     {"start_position", zov::Vec2(10, 20)},
                     {"finish_position", zov::Vec2(100, 0)},
                     {"callback", boost::function0<void>([&arrivals] { ++arrivals; })}});
    // A 5000-tick frame is a stall: a single step with the emitter left at the start (10, 20) and
    // no arrival, even though the 1000-tick lifetime has passed.
    EXPECT_FALSE(trail.Update(5000));
    EXPECT_EQ(trail.emitters, (std::vector<zov::Vec3>{zov::Vec3(10, 20, 0)}));
    EXPECT_EQ(arrivals, 0);
    (void)trail.Update(100);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(trail.GetParticleSystem().mStopEmission);
    for (int i = 0; i < 50; ++i)
        (void)trail.Update(100);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(ParticleEffectsTest, ATrailIsHalfWayAtHalfItsLifetime)
{
    WatchedTrail trail;
    trail.Init({{"ps_file", std::string(kSteady)}});
    trail.SetParams({{"lifetime", 1000u}, {"finish_position", zov::Vec2(100, 0)}});
    (void)trail.Update(500);
    (void)trail.Update(1);
    // The 500 becomes two steps of 250, and the extra tick makes a third. Each emitter stands
    // where the trail was before its step, so the third stands at 500 of 1000 ticks: 100 × 0.5 =
    // 50.
    ASSERT_EQ(trail.emitters.size(), 3u);
    EXPECT_FLOAT_EQ(trail.emitters[2].x, 50.0f);
    EXPECT_FLOAT_EQ(trail.emitters[2].y, 0.0f);
}

// Whatever the file gives, a trail with a callback ends only after calling it.
struct ArrivalCase {
    const char* name;
    const char* file;
    bool withCallback;
    int updatesToFinish; // of 100 ticks, lifetime 1000: the callback is due in the 11th
    int arrivals;
};

// A trail with a callback runs until the callback at 1100 ticks, in the 11th update, even when its
// file is missing or its burst has died. A steady file then lingers until update 20, and without a
// callback a missing file ends at once.
const ArrivalCase kArrivalCases[] = {
    {"AMissingFileStillArrives", kMissing, true, 11, 1},
    {"AShortBurstThatDiesEarlyStillArrives", kShortBurst, true, 11, 1},
    {"ASteadyFileArrivesAndLingersWhileItsParticlesDie", kSteady, true, 20, 1},
    {"AMissingFileWithoutCallbackEndsAtOnce", kMissing, false, 1, 0},
};

class ParticleTrailArrivalTest : public ParticleEffectsTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ParticleTrailArrivalTest, FinishesOnlyAfterItsCallback)
{
    FX_ParticleTrail trail;
    int arrivals = 0;
    trail.Init({{"ps_file", std::string(GetParam().file)}});
    EffectParams params = {{"lifetime", 1000u}};
    if (GetParam().withCallback)
        params["callback"] = boost::function0<void>([&arrivals] { ++arrivals; });
    trail.SetParams(params);
    int updates = 0;
    bool finished = false;
    while (!finished && updates < 100) {
        finished = trail.Update(100);
        ++updates;
    }
    EXPECT_EQ(updates, GetParam().updatesToFinish);
    EXPECT_EQ(arrivals, GetParam().arrivals);
}

INSTANTIATE_TEST_SUITE_P(Arrival, ParticleTrailArrivalTest, ::testing::ValuesIn(kArrivalCases),
                         [](const ::testing::TestParamInfo<ArrivalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ParticleEffectsTest, DustReportsAtOnceAndThenAfterMoreThanATenthOfASecond)
{
    FX_DustEmitter dust;
    std::vector<int> reportedAt;
    int frame = 0;
    dust.SetParams({{"total_time", 100000u},
                    {"callback", boost::function2<void, float, float>(
                                     [&](float, float) { reportedAt.push_back(frame); })}});
    for (frame = 1; frame <= 12; ++frame)
        (void)dust.Update(250);
    // Reports come at the first update and then once more than 1000 ticks have passed since the
    // last. Frame 5 is exactly 1000 after frame 1, so the next report is frame 6, then frame 11.
    EXPECT_EQ(reportedAt, (std::vector<int>{1, 6, 11}));
}

TEST_F(ParticleEffectsTest, DustThrownUpFallsBackAfterASecond)
{
    FX_DustEmitter dust;
    std::vector<std::pair<float, float>> reports;
    dust.SetParams({{"position", zov::Vec2(300, 200)},
                    {"velocity", zov::Vec2(0, -100)},
                    {"gravity", 200.0f},
                    {"total_time", 100000u},
                    {"callback", boost::function2<void, float, float>(
                                     [&](float x, float y) { reports.emplace_back(x, y); })}});
    for (int i = 0; i < 100; ++i)
        (void)dust.Update(100);
    // Thrown up at 100 with gravity 200, the dust's velocity turns from −100 to +100 over these
    // 10000 ticks, and the dust comes back to its start height.
    EXPECT_NEAR(dust.GetVelocity().y, 100.0f, 1e-3f);
    EXPECT_NEAR(dust.GetPosition().y, 200.0f, 1.5f);
    // With more than 1000 ticks between reports at 100 a frame, reports fall on updates 1, 12, 23
    // and 34, so the fourth is taken while the dust is higher than 180.
    EXPECT_LT(reports.at(3).second, 180.0f); // it rose on the way
    // The emitter follows the dust's own position.
    EXPECT_FLOAT_EQ(Emitter(dust.GetParticleSystem()).y, dust.GetPosition().y);
}

TEST_F(ParticleEffectsTest, StoppedDustKeepsReportingUntilItsTimeIsOver)
{
    FX_DustEmitter dust;
    int reports = 0;
    dust.SetParams({{"total_time", 3000u},
                    {"callback", boost::function2<void, float, float>([&](float, float) { ++reports; })}});
    // Stopping ends emission but not the reports. At 300 per update they come at 300, 1500 and
    // 2700 ticks, and none follows within the 3000 total.
    dust.Stop();
    for (int i = 0; i < 10; ++i)
        (void)dust.Update(300);
    EXPECT_EQ(reports, 3);
    EXPECT_TRUE(dust.GetParticleSystem().mStopEmission);
}

TEST_F(ParticleEffectsTest, AnEggSplitFliesSeventyTicksPerUnit)
{
    FX_EggSplit split;
    split.Init({{"split_position", zov::Vec2(0, 0)}, {"finish_position", zov::Vec2(30, 40)}});
    // Split to finish forms a 30-40-50 triangle, so 50 units at 70 ticks each gives 3500.
    EXPECT_NEAR(static_cast<double>(split.GetTotalTime()), 3500.0, 35.0);
}

TEST_F(ParticleEffectsTest, AnEggSplitRisesFromItsSplitPointAndLandsOnItsFinish)
{
    FX_EggSplit split;
    split.Init({{"split_position", zov::Vec2(128, 384)}, {"finish_position", zov::Vec2(300, 300)}});
    (void)split.Update(1);
    // The split point (128, 384) in back-buffer pixels becomes (100, 300) in layout units.
    EXPECT_FLOAT_EQ(Emitter(split.GetParticleSystem()).x, 100.0f);
    EXPECT_FLOAT_EQ(Emitter(split.GetParticleSystem()).y, 300.0f);
    float highest = 300.0f;
    uint32_t time = 1;
    // The loop runs to within 100 ticks of the total while tracking the smallest y, so the arc
    // must rise more than 20 units before the emitter nears x = 300.
    while (time < split.GetTotalTime() - 100) {
        (void)split.Update(100);
        time += 100;
        highest = std::min(highest, Emitter(split.GetParticleSystem()).y);
    }
    EXPECT_LT(highest, 280.0f);
    EXPECT_NEAR(Emitter(split.GetParticleSystem()).x, 300.0f, 2.0f);
    (void)split.Update(200);
    (void)split.Update(200);
    // Two more updates of 200 carry it past its total, where emission has stopped.
    EXPECT_TRUE(split.GetParticleSystem().mStopEmission);
}

struct GlowCase {
    const char* name;
    int32_t alive;
    uint32_t alpha;
};

// The alpha is 255 × alive / 20, capped at 255: 10 particles give 127.5, kept as 127, and 45 stays
// at 255.
const GlowCase kGlowCases[] = {
    {"IsOpaqueAtTwentyParticles", 20, 255},
    {"StaysOpaqueAboveTwenty", 45, 255},
    {"IsHalfAtTen", 10, 127},
    {"IsGoneWithoutParticles", 0, 0},
};

class EggSplitGlowTest : public ParticleEffectsTest, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(EggSplitGlowTest, GlowsGoldOnTheEmitter)
{
    FX_EggSplit split;
    split.Init({{"split_position", zov::Vec2(512, 384)}, {"finish_position", zov::Vec2(300, 400)}});
    // The alive count is set by hand, so the glow is drawn without running the system.
    split.GetParticleSystem().mAliveCount = GetParam().alive;
    split.Render();
    const std::vector<test::QueuedSprite> sprites = Sprites();
    ASSERT_FALSE(sprites.empty());
    const test::QueuedSprite& glow = sprites.back();
    // The low 24 colour bits stay fixed whatever the alpha.
    EXPECT_EQ(glow.color, GetParam().alpha << 24 | 0xE3B10Du);
    // The glow is queued last, 64 pixels square, at the split point in back-buffer pixels.
    EXPECT_NEAR(glow.x, 512.0f, 1.0f);
    EXPECT_NEAR(glow.y, 384.0f, 1.0f);
    EXPECT_NEAR(glow.width, 64.0f, 1.0f);
    EXPECT_NEAR(glow.height, 64.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Glow, EggSplitGlowTest, ::testing::ValuesIn(kGlowCases),
                         [](const ::testing::TestParamInfo<GlowCase>& info) { return std::string(info.param.name); });

} // namespace
