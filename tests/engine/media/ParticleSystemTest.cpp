// Particle systems without files: envelopes, the fixed-period stepping and
// its throttling, spawning against a seeded rand(), respawns, bounds,
// copies, and what the drawing queues on the recording device.
#include "support/FileTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Envelope.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

using zov::ARGB;
using zov::Particle;
using zov::ParticleSubSystem;
using zov::ParticleSystem;
using zov::Vec3;

// A system that records the length of every simulation step.
class SteppedSystem : public ParticleSystem {
public:
    std::vector<uint32_t> steps;

protected:
    void Simulate(uint32_t dt) override
    {
        steps.push_back(dt);
        ParticleSystem::Simulate(dt);
    }
};

// System settings as a file gives them, without sub-systems.
void Configure(ParticleSystem& system, const std::string& settings)
{
    // Wrapping the settings in a particle_system block lets an empty string load a system with
    // only its defaults, which the Stepping cases rely on.
    const std::string text = "particle_system { " + settings + " }";
    // A failed load ends only this helper, not the calling test, and the failure message carries
    // the full text that was read.
    ASSERT_EQ(system.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), zov::ZOV_OK) << text;
}

// An emitter of still particles of size 4 that live exactly lifetime ticks,
// all born on the first step.
ParticleSubSystem StillEmitter(uint32_t slots, uint32_t lifetime)
{
    // The velocity is never set, so the particles stay where they are born. The test for the box
    // offset shows that, without a velocity envelope, a particle does not move after birth.
    ParticleSubSystem s;
    s.max_particles = slots;
    s.lifetime = lifetime;
    s.size = 4.0f;
    // A single key holds its value at every position, so the size factor stays 1 for the whole
    // life and the drawn size stays 4.
    s.size_envelope.AddKey(0, 1.0f);
    // With an opaque white colour, the tint alone decides the drawn colour. For example, a tint of
    // 0xFF808080 gives 0xFE7F7F7F.
    s.colors_envelope.AddKey(0, ARGB(0xFFFFFFFFu));
    return s;
}

// Each call exactly due: one step of one period.
std::vector<int32_t> AliveCounts(ParticleSystem& system, int steps)
{
    std::vector<int32_t> counts;
    for (int i = 0; i < steps; ++i) {
        // Passing the timer's remaining value brings it exactly to zero. Each entry is therefore
        // the alive count after one step of one default period (250 ticks).
        system.Update(system.GetUpdateTimer());
        counts.push_back(system.mAliveCount);
    }
    return counts;
}

// ---- Envelopes -------------------------------------------------------------

struct FloatEnvelopeCase {
    const char* name;
    std::vector<std::pair<uint8_t, float>> keys;
    uint8_t position;
    float value;
};

// The expected values are linear interpolation between the two keys around the position. For
// example, FallingSlope lies 84 of the 127 positions from 128 to 255, so 3 + (0 - 3) x 84 / 127 =
// 129/127. AQuarterOfTheWay is 50/200 of 8, which is 2.
const FloatEnvelopeCase kFloatEnvelopeCases[] = {
    {"NoKeyGivesZero", {}, 128, 0.0f},
    {"OneKeyHoldsEverywhere", {{100, 0.5f}}, 3, 0.5f},
    {"BeforeTheFirstKeyHoldsIt", {{64, 2.0f}, {192, 4.0f}}, 10, 2.0f},
    {"AfterTheLastKeyHoldsIt", {{64, 2.0f}, {192, 4.0f}}, 255, 4.0f},
    {"OnAKeyIsItsValue", {{0, 1.0f}, {128, 3.0f}, {255, 0.0f}}, 128, 3.0f},
    {"HalfwayIsTheMean", {{0, 1.0f}, {128, 3.0f}, {255, 0.0f}}, 64, 2.0f},
    {"AQuarterOfTheWay", {{0, 0.0f}, {200, 8.0f}}, 50, 2.0f},
    {"FallingSlope", {{128, 3.0f}, {255, 0.0f}}, 212, 129.0f / 127.0f},
};

class FloatEnvelope : public ::testing::TestWithParam<FloatEnvelopeCase> {};

TEST_P(FloatEnvelope, InterpolatesBetweenKeysAndHoldsOutside)
{
    const FloatEnvelopeCase& c = GetParam();
    zov::Envelope<float> envelope;
    for (const auto& key : c.keys)
        envelope.AddKey(key.first, key.second);
    // The tolerance is in ulps, because the slope divides by the key distance.
    EXPECT_FLOAT_EQ(envelope.GetValue(c.position), c.value);
}

// The case names become the test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Envelope, FloatEnvelope, ::testing::ValuesIn(kFloatEnvelopeCases),
                         [](const ::testing::TestParamInfo<FloatEnvelopeCase>& info) { return info.param.name; });

struct ColorEnvelopeCase {
    const char* name;
    uint8_t position;
    uint32_t value;
};

// Keys 0: 0x00FF0080, 128: 0xFF00FF80. A weight w = f x 256 per byte:
// ((b - a) w + a 256) >> 8.
const ColorEnvelopeCase kColorEnvelopeCases[] = {
    {"AtTheFirstKey", 0, 0x00FF0080u}, {"AtTheSecondKey", 128, 0xFF00FF80u}, {"PastTheLastKey", 200, 0xFF00FF80u},
    {"Halfway", 64, 0x7F7F7F80u},      {"OneStepIn", 1, 0x01FD0180u},
};

// Worked for Halfway: position 64 gives f = 64/128, so w = 128. The bytes interpolate as 0x00 ->
// 0xFF: (255 x 128) >> 8 = 0x7F, 0xFF -> 0x00: (-255 x 128 + 255 x 256) >> 8 = 0x7F, and 0x80 ->
// 0x80 stays 0x80. For OneStepIn, w = 2 gives 510 >> 8 = 1 and 64770 >> 8 = 0xFD.
class ColorEnvelope : public ::testing::TestWithParam<ColorEnvelopeCase> {};

TEST_P(ColorEnvelope, InterpolatesEachByteInEighths)
{
    zov::Envelope<ARGB> envelope;
    envelope.AddKey(0, ARGB(0x00FF0080u));
    envelope.AddKey(128, ARGB(0xFF00FF80u));
    // On failure, the actual colour is printed in hex beside the expected one.
    EXPECT_EQ(envelope.GetValue(GetParam().position).value, GetParam().value)
        << std::hex << envelope.GetValue(GetParam().position).value;
}

INSTANTIATE_TEST_SUITE_P(Envelope, ColorEnvelope, ::testing::ValuesIn(kColorEnvelopeCases),
                         [](const ::testing::TestParamInfo<ColorEnvelopeCase>& info) { return info.param.name; });

// ---- Stepping --------------------------------------------------------------

struct StepCase {
    const char* name;
    const char* settings;
    // The dt of each Update call, in order.
    std::vector<int32_t> calls;
    // The lengths Simulate is expected to receive, in order.
    std::vector<uint32_t> steps;
    // The update timer after the last call, which in every case here is the period again after a
    // step.
    int32_t timerAfter;
};

// Traces: in TimerStillPositive, 0 -> step 250, then timer 250, 150 and 50 without a step. In
// DueCall, 300 takes the timer to -50, so the step is 250 + 50. In OtherPeriod, 350 against a
// period of 100 runs 100, 100, 150. In every case the steps of a call sum to the period plus the
// lateness. In the high-precision cases, the listed steps are consistent with splitting off a
// period while more than two periods remain: 1000 -> 250, 250, 500, and 400 stays one step.
const StepCase kStepCases[] = {
    // A new system is due at once: one period plus what the call was late.
    {"FirstCallIsDue", "", {0}, {250}, 250},
    {"TimerStillPositiveChangesNothing", "", {0, 100, 100}, {250}, 50},
    {"DueCallSimulatesThePeriodPlusTheLateness", "", {0, 300}, {250, 300}, 250},
    {"LateCallIsOneLongStep", "", {750}, {1000}, 250},
    {"HiPrecisionLateCallRunsInPeriodSteps", "hi_precision_update 1", {750}, {250, 250, 500}, 250},
    {"HiPrecisionSlightlyLateIsOneStep", "hi_precision_update 1", {0, 400}, {250, 400}, 250},
    {"OtherPeriod", "update_period 100 hi_precision_update 1", {0, 350}, {100, 100, 100, 150}, 100},
};

class Stepping : public ::testing::TestWithParam<StepCase> {};

TEST_P(Stepping, SimulatesAtTheFixedPeriod)
{
    const StepCase& c = GetParam();
    // A fresh system for each case, so the steps start empty and the timer starts where a new
    // system's does.
    SteppedSystem system;
    Configure(system, c.settings);
    for (int32_t dt : c.calls)
        system.Update(dt);
    EXPECT_EQ(system.steps, c.steps);
    EXPECT_EQ(system.GetUpdateTimer(), c.timerAfter);
}

INSTANTIATE_TEST_SUITE_P(ParticleSystem, Stepping, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(ParticleSystemThrottle, AnUnseenSystemSimulatesEveryThirdDueCallWithTripleSteps)
{
    SteppedSystem system;
    // 20 steps of 250 reach 5000 ticks unseen, which is not yet more.
    system.Update(0);
    // With Update(0), these make 20 calls of which each simulates one step, so the unseen time
    // adds up to 5000.
    for (int i = 0; i < 19; ++i)
        system.Update(250);
    ASSERT_EQ(system.steps.size(), 20u);
    EXPECT_EQ(system.GetInvisibleTimer(), 5000u);

    system.steps.clear();
    // Calls 1, 4 and 7 simulate. Each step is 750 ticks, three periods, so the time of the skipped
    // calls is still simulated.
    for (int i = 0; i < 7; ++i)
        system.Update(250);
    // The countdown starts at 0, so the first throttled call simulates at once.
    EXPECT_EQ(system.steps, (std::vector<uint32_t>{750, 750, 750}));
    // The countdown is left at 3 right after a simulated call.
    EXPECT_EQ(system.GetFramesToUpdate(), 3);

    // A tint of alpha 0 draws nothing and so does not count as seen.
    system.Render(ARGB(0x00FFFFFFu));
    system.steps.clear();
    // Counting down from 3: 2 skips, 1 skips, and 0 simulates one 750 step.
    system.Update(250);
    system.Update(250);
    system.Update(250);
    EXPECT_EQ(system.steps, (std::vector<uint32_t>{750}));
}

TEST(ParticleSystemThrottle, DrawingMakesItSeenButKeepsTheCountdown)
{
    SteppedSystem system;
    system.Update(0);
    // Call 21, the first one with more than 5000 unseen ticks, simulates, and the countdown goes
    // to 3. Call 22 takes it to 2 without a step.
    for (int i = 0; i < 21; ++i)
        system.Update(250); // the 21st call simulated, the 22nd was dropped
    ASSERT_EQ(system.GetFramesToUpdate(), 2);

    // Without sub-systems nothing is queued, but the system was drawn.
    system.Render(ARGB(0xFFFFFFFFu));
    EXPECT_EQ(system.GetInvisibleTimer(), 0u);
    system.steps.clear();
    // Drawing reset the unseen time, so these 20 calls each simulate, until 5000 ticks are reached
    // again.
    for (int i = 0; i < 20; ++i)
        system.Update(250);
    EXPECT_EQ(system.steps.size(), 20u);
    // Unseen again: the count left over goes on (2 -> 1 skips, then 0 simulates).
    system.steps.clear();
    system.Update(250);
    system.Update(250);
    EXPECT_EQ(system.steps, (std::vector<uint32_t>{750}));
}

// ---- Spawning --------------------------------------------------------------

// The rand() values a seed gives, as the units the particle code draws.
std::vector<float> Draws(unsigned seed, int count, int& next)
{
    // Seeding here reads the values the system will draw, and reseeding afterwards makes the
    // system draw the same sequence.
    plat::srand(seed);
    std::vector<float> u;
    for (int i = 0; i < count; ++i)
        u.push_back(static_cast<float>(plat::rand()) / 32767.0f);
    // The value after the last of the count draws. If plat::rand() returns it once the update is
    // done, exactly count draws were used.
    next = plat::rand();
    plat::srand(seed);
    return u;
}

float Spread(float u)
{
    // Maps a unit draw from [0, 1] onto [-1, 1]; a variation is added as Spread x variation.
    return (u - 0.5f) * 2.0f;
}

TEST(ParticleSpawn, DrawsTheRandomValuesInTheirFixedOrder)
{
    ParticleSubSystem s;
    s.max_particles = 2;
    s.emitter_pos = Vec3(1, 2, 3);
    s.volume = Vec3(10, 20, 30);
    s.velocity_dir = Vec3(0, 1, 0);
    s.velocity = 100;
    s.velocity_variation = 10;
    s.size = 8;
    s.size_variation = 2;
    s.particleangle = 1000;
    s.particleangle_variation = 500;
    s.spin = 3000;
    s.spin_variation = 300;
    s.motionrand = 5;
    s.motionrand_variation = 1;
    s.acceleration = 7;
    s.accelerate_variation = 3;
    s.lifetime = 10000;
    s.life_variation = 1000;
    s.size_envelope.AddKey(0, 1.0f);
    s.colors_envelope.AddKey(0, ARGB(0xFF112233u));
    ParticleSystem system;
    system.AddSubSystem(s);

    // Per birth: angle 1, cross direction 3, box 3, speed, size, sprite
    // angle, spin, random motion, acceleration, lifetime: 14; then the
    // catching-up move draws its random direction: 3.
    int next = 0;
    // Two particles of 17 draws each (14 at birth and 3 for the catching-up move) give 34.
    const std::vector<float> u = Draws(1234, 34, next);
    system.Update(0); // one step of 250 ticks
    EXPECT_EQ(plat::rand(), next) << "two births draw 34 values";

    ASSERT_EQ(system.mAliveCount, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const Particle& p = system.GetParticles()[i];
        // d[0] is the angle, d[1..3] the cross direction, d[4..6] the box, d[7] the speed, d[8]
        // the size, d[9] the sprite angle, d[10] the spin, d[11] the random motion, d[12] the
        // acceleration, d[13] the lifetime, and d[14..16] the catching-up direction.
        const float* d = &u[17 * i];
        // The box offset takes the three draws z, y, x backwards; without a
        // velocity envelope the particle has not moved since.
        EXPECT_EQ(p.position, Vec3(1 + (0.5f - d[6]) * 10, 2 + (0.5f - d[5]) * 20, 3 + (0.5f - d[4]) * 30));
        const float speed = 100 + Spread(d[7]) * 10;
        // The relative tolerance covers the rounding in normalising the direction and scaling it
        // by the speed.
        EXPECT_NEAR(p.velocity.y, speed, speed * 2e-3f);
        // The emission range is left at zero, so the velocity stays along velocity_dir and x and z
        // are exactly zero.
        EXPECT_EQ(p.velocity.x, 0.0f);
        EXPECT_EQ(p.velocity.z, 0.0f);
        EXPECT_EQ(p.start_size, 8 + Spread(d[8]) * 2);
        EXPECT_EQ(p.size, p.start_size);
        // The spread value is truncated to an integer before it is added, so the expected value
        // casts in the same place.
        EXPECT_EQ(p.angle, 1000 + static_cast<int32_t>(Spread(d[9]) * 500));
        EXPECT_EQ(p.spin, 3000 + static_cast<int32_t>(Spread(d[10]) * 300));
        EXPECT_EQ(p.motionrand, 5 + Spread(d[11]) * 1);
        EXPECT_EQ(p.acceleration, 7 + Spread(d[12]) * 3);
        // The variation is added to the base as a float, and the sum is truncated to an unsigned
        // value.
        EXPECT_EQ(p.lifetime, static_cast<uint32_t>(Spread(d[13]) * 1000 + 10000));
        // One step of 250 ticks has run since birth.
        EXPECT_EQ(p.localtime, 250);
        EXPECT_EQ(p.color.value, 0xFF112233u);
    }
}

TEST(ParticleSpawn, AlignedParticlesTakeTheEmissionAngleAndDrawNoSpriteAngle)
{
    ParticleSubSystem s = StillEmitter(1, 10000);
    s.velocity_dir = Vec3(0, 1, 0);
    s.velocity = 50;
    s.emissionrange = 16384; // 90 degrees
    s.align_to_motion = true;
    ParticleSystem system;
    system.AddSubSystem(s);

    int next = 0;
    // One particle that is aligned to its motion draws 13 values at birth plus 3 for the
    // catching-up move, which is 16.
    const std::vector<float> u = Draws(77, 16, next);
    system.Update(0);
    EXPECT_EQ(plat::rand(), next) << "an aligned birth draws one value less";

    const Particle& p = system.GetParticles()[0];
    // The angle is in units where 65536 is a full turn. The value wraps into 16 bits, which
    // explains the int16_t cast.
    const int32_t theta = static_cast<int16_t>(static_cast<int32_t>(Spread(u[0]) * 16384.0f));
    EXPECT_EQ(p.angle, theta);
    // The cone tilts velocity_dir towards velocity_dir x R, R = the next three draws.
    const float angle = theta * 6.283185307f / 65536.0f;
    // Subtracting 16383.5 centres each raw rand() value on zero.
    const Vec3 r(u[1] * 32767 - 16383.5f, u[2] * 32767 - 16383.5f, u[3] * 32767 - 16383.5f);
    const Vec3 cross = Vec3(0, 1, 0).Cross(r);
    // The cross vector is normalised, so only its direction tilts the cone.
    const Vec3 across = cross * (1.0f / std::sqrt(cross.LengthSq()));
    const Vec3 expected = (Vec3(0, 1, 0) * std::cos(angle) + across * std::sin(angle)) * 50.0f;
    EXPECT_NEAR(p.velocity.x, expected.x, 0.2f);
    EXPECT_NEAR(p.velocity.y, expected.y, 0.2f);
    EXPECT_NEAR(p.velocity.z, expected.z, 0.2f);
}

TEST(ParticleSpawn, TheEmitterMatrixPlacesNewParticles)
{
    ParticleSystem system;
    system.AddSubSystem(StillEmitter(1, 1000));
    // The row-3 x and z entries move a birth at the emitter origin to (100, 0, -5), as the check
    // below reads back.
    system.mEmitterTransformation.m[3][0] = 100.0f;
    system.mEmitterTransformation.m[3][2] = -5.0f;
    system.Update(0);
    EXPECT_EQ(system.GetParticles()[0].position, Vec3(100, 0, -5));
}

TEST(ParticleSpawn, ANewbornCatchesUpTheTimeSinceItsSlotFellFree)
{
    ParticleSubSystem s = StillEmitter(1, 1000);
    s.velocity_dir = Vec3(1, 0, 0);
    s.velocity = 10;
    // Without this key the particle would not move, as the box-offset test shows.
    s.velocity_envelope.AddKey(0, 1.0f);
    ParticleSystem system;
    system.AddSubSystem(s);
    system.Update(0); // born with 250 ticks to catch up: moved 10 x 0.025
    EXPECT_NEAR(system.GetParticles()[0].position.x, 0.25f, 1e-3f);
}

// ---- Lives -----------------------------------------------------------------

TEST(ParticleLives, ASlotThatReachesItsLifetimeIsDeadForThatStepAndIsBornAgainAfter)
{
    ParticleSystem system;
    system.AddSubSystem(StillEmitter(4, 1000));
    // The 4th step brings localtime from 750 to 1000, the lifetime, so all four slots are dead on
    // that step. The 5th step gives birth to them again.
    EXPECT_EQ(AliveCounts(system, 6), (std::vector<int32_t>{4, 4, 4, 0, 4, 4}));
    // Reborn at 1250 with 250 ticks of its new life gone.
    EXPECT_EQ(system.GetParticles()[0].localtime, 500);
}

TEST(ParticleLives, SpawnCountOneIsOneBurst)
{
    ParticleSubSystem s = StillEmitter(3, 500);
    s.spawn_count = 1;
    ParticleSystem system;
    system.AddSubSystem(s);
    // With a lifetime of 500, the 2nd step reaches 500 and the slots die. No further births
    // follow.
    EXPECT_EQ(AliveCounts(system, 6), (std::vector<int32_t>{3, 0, 0, 0, 0, 0}));
    // Each slot lived once; the counts go on rising on later steps.
    EXPECT_GT(system.GetParticles()[0].spawn_count, 1);
}

TEST(ParticleLives, StoppedEmissionLetsTheLiveParticlesFinishAndResetResumesIt)
{
    ParticleSystem system;
    system.AddSubSystem(StillEmitter(2, 1000));
    system.Update(0);
    // Set after the first step, so the particles are at 250 ticks. Steps 2 to 4 then reach 500,
    // 750 and 1000.
    system.mStopEmission = true;
    EXPECT_EQ(AliveCounts(system, 5), (std::vector<int32_t>{2, 2, 0, 0, 0}));

    // Clears the flag, so the next step gives birth to both slots again.
    system.ResetParticles();
    EXPECT_FALSE(system.mStopEmission);
    EXPECT_EQ(AliveCounts(system, 1), (std::vector<int32_t>{2}));
}

TEST(ParticleLives, StartTimeVariationStaggersTheFirstBirthsOverOneLifetime)
{
    ParticleSubSystem s = StillEmitter(4, 1000);
    s.starttime_variation = 1.0f;
    ParticleSystem system;
    system.AddSubSystem(s);
    // Spread over 4 slots, this gives slot 3 an offset of 3 x 250 back. Offsets of 0, -250, -500
    // and -750 fit the counts: one slot crosses 0 on each step until the first dies at 1000 and is
    // born again.
    EXPECT_EQ(system.GetParticles()[3].localtime, -750);
    EXPECT_EQ(AliveCounts(system, 5), (std::vector<int32_t>{1, 2, 3, 3, 3}));
}

TEST(ParticleLives, ALifetimeOfZeroSetInCodeLivesOneTickInsteadOfDividingByZero)
{
    ParticleSystem system;
    system.AddSubSystem(StillEmitter(1, 0));
    EXPECT_EQ(AliveCounts(system, 3), (std::vector<int32_t>{1, 1, 1}));
    // The lifetime is raised to 1 tick, and the alive count stays at 1 on every step.
    EXPECT_EQ(system.GetParticles()[0].lifetime, 1u);
}

// ---- Bounds ----------------------------------------------------------------

TEST(ParticleBounds, TheBoxHoldsTheLiveParticlesWithTheScaledLargestSizeAsMargin)
{
    ParticleSubSystem a = StillEmitter(1, 1000);
    a.emitter_pos = Vec3(1, 2, 3);
    ParticleSubSystem b = StillEmitter(1, 1000);
    b.emitter_pos = Vec3(-5, 10, 0);
    b.size = 3.0f;
    ParticleSystem system;
    system.AddSubSystem(a);
    system.AddSubSystem(b);
    system.mScaler = 2.0f;
    system.Update(0);
    // The larger of the two sizes, 4 and 3.
    EXPECT_EQ(system.mMaxParticleSize, 4.0f);
    // The margin is 4 x scaler 2 = 8. Min is (-5 - 8, 2 - 8, 0 - 8) and max is (1 + 8, 10 + 8, 3 +
    // 8).
    EXPECT_EQ(system.mAABB.mMin, Vec3(-13, -6, -8));
    EXPECT_EQ(system.mAABB.mMax, Vec3(9, 18, 11));
}

TEST(ParticleBounds, WithoutLiveParticlesTheBoxStaysInsideOut)
{
    ParticleSystem system;
    ParticleSubSystem s = StillEmitter(1, 1000);
    s.spawn_count = 1;
    system.AddSubSystem(s);
    AliveCounts(system, 6);
    ASSERT_EQ(system.mAliveCount, 0);
    // Left at the extremes, so the first point added to the box sets both corners.
    EXPECT_EQ(system.mAABB.mMin, Vec3(FLT_MAX));
    EXPECT_EQ(system.mAABB.mMax, Vec3(-FLT_MAX));
}

// ---- Copies ----------------------------------------------------------------

TEST(ParticleCopy, ACopySharesTheSubSystemsAndOwnsItsParticles)
{
    ParticleSystem source;
    Configure(source, "is_2d 1 update_period 100");
    source.AddSubSystem(StillEmitter(3, 1000));
    source.Update(0);
    source.mScaler = 3.0f;

    ParticleSystem copy;
    copy.CopyFrom(source);
    // The two systems hold the same list object, not equal copies.
    EXPECT_EQ(copy.GetSubSystemList(), source.GetSubSystemList());
    EXPECT_EQ(copy.mMaxParticles, 3);
    EXPECT_EQ(copy.mScaler, 3.0f);
    EXPECT_EQ(copy.mAliveCount, 3);
    EXPECT_EQ(copy.GetFlags(), source.GetFlags());
    EXPECT_EQ(copy.GetUpdatePeriod(), 100);
    EXPECT_EQ(copy.GetUpdateTimer(), source.GetUpdateTimer());
    EXPECT_EQ(copy.GetTypeName(), "Particle system");
    ASSERT_EQ(copy.GetParticles().size(), 3u);
    EXPECT_EQ(copy.GetParticles()[2].localtime, source.GetParticles()[2].localtime);

    copy.Update(500);
    // Only the copy advanced, which shows that its particles are its own storage.
    EXPECT_NE(copy.GetParticles()[0].localtime, source.GetParticles()[0].localtime);
}

TEST(ParticleCopy, AddingToASharedListLeavesTheCopiesTheirOwn)
{
    ParticleSystem source;
    source.AddSubSystem(StillEmitter(2, 1000));
    ParticleSystem copy;
    copy.CopyFrom(source);
    source.AddSubSystem(StillEmitter(5, 1000));
    // Adding to the source after the copy gives the source a list of its own, so the copy keeps
    // the single sub-system with 2 slots.
    EXPECT_NE(copy.GetSubSystemList(), source.GetSubSystemList());
    EXPECT_EQ(copy.GetSubSystems().size(), 1u);
    EXPECT_EQ(source.GetSubSystems().size(), 2u);
    copy.Update(0);
    EXPECT_EQ(copy.mAliveCount, 2);
}

// The game makes copies by the hundred and never reads files into them, but
// one that is read reads into itself and leaves its source as it was.
TEST(ParticleCopy, ACopyReadsAFileIntoItselfNotItsSource)
{
    ParticleSystem source;
    Configure(source, "update_period 100");
    source.AddSubSystem(StillEmitter(3, 1000));
    ParticleSystem copy;
    copy.CopyFrom(source);
    Configure(copy, "is_2d 1 update_period 50");
    EXPECT_EQ(copy.GetFlags(), static_cast<uint32_t>(ParticleSystem::kFlag2D));
    EXPECT_EQ(copy.GetUpdatePeriod(), 50);
    // The text names no sub-systems, so after the read the copy holds no particles.
    EXPECT_EQ(copy.mMaxParticles, 0);
    EXPECT_EQ(source.GetFlags(), 0u);
    EXPECT_EQ(source.GetUpdatePeriod(), 100);
    EXPECT_EQ(source.mMaxParticles, 3);
    // A second read of the copy goes through the same keywords.
    Configure(copy, "update_period 70");
    EXPECT_EQ(copy.GetUpdatePeriod(), 70);
    // is_2d is absent from this text, so the flags fall back to 0. A read does not keep settings
    // from the previous read.
    EXPECT_EQ(copy.GetFlags(), 0u);
}

// ---- Drawing ---------------------------------------------------------------

class ParticleDrawTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        // Clears what the recording device holds from earlier tests, so vertex counts start at
        // zero.
        plat::recording::ResetAll();
        plat::ResetMessageQueue();
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "particles.log", "ParticleDrawTest", "particles"));
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        tools = &render->GetDrawTools();
    }

    void TearDown() override
    {
        // The caches are emptied before the application closes.
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    // Three still particles at x = 10, 20, 30 (y = 40), of size 4.
    void Fill(ParticleSystem& system)
    {
        for (int i = 1; i <= 3; ++i) {
            // A lifetime of 100000 keeps each particle alive through every draw in these tests.
            ParticleSubSystem s = StillEmitter(1, 100000);
            s.emitter_pos = Vec3(10.0f * i, 40, 0);
            system.AddSubSystem(s);
        }
        // One step gives birth to all three particles.
        system.Update(0);
    }

    zov::Application app;
    zov::Render* render = zov::Render::Instance();
    zov::DrawTools* tools = nullptr;
};

TEST_F(ParticleDrawTest, A2DSystemQueuesOneScaledSpritePerLiveParticle)
{
    ParticleSystem system;
    Configure(system, "is_2d 1");
    Fill(system);
    system.mScaler = 2.0f;
    system.Render(ARGB(0xFF808080u));
    // 3 live particles with 4 corners each.
    ASSERT_EQ(tools->GetSpriteVertexCount(), 12);

    const zov::Viewport* viewport = zov::Viewport::Instance();
    const D3DPRESENT_PARAMETERS& pp = render->GetPresentParams();
    // Converts viewport units to back-buffer pixels along each axis.
    const float sx = pp.BackBufferWidth * viewport->GetInvWidth();
    const float sy = pp.BackBufferHeight * viewport->GetInvHeight();
    const zov::DrawTools::SpriteVertex* v = tools->GetSpriteVertices();
    for (int i = 0; i < 3; ++i) {
        const zov::DrawTools::SpriteVertex* q = v + 4 * i;
        float left = FLT_MAX, right = -FLT_MAX, top = FLT_MAX, bottom = -FLT_MAX;
        for (int k = 0; k < 4; ++k) {
            left = std::min(left, q[k].x);
            right = std::max(right, q[k].x);
            top = std::min(top, q[k].y);
            bottom = std::max(bottom, q[k].y);
        }
        EXPECT_NEAR((left + right) / 2, 10.0f * (i + 1) * sx, 1e-3f);
        EXPECT_NEAR((top + bottom) / 2, 40.0f * sy, 1e-3f);
        // Size 4, times the scaler, in pixels.
        EXPECT_NEAR(right - left, 8.0f * sx, 1e-3f);
        EXPECT_NEAR(bottom - top, 8.0f * sy, 1e-3f);
        // Each byte (particle x tint) >> 8.
        EXPECT_EQ(q[0].color, 0xFE7F7F7Fu);
    }
}

TEST_F(ParticleDrawTest, AParticleWhoseTintedAlphaIsZeroIsNotDrawnButStillAlive)
{
    ParticleSystem system;
    Configure(system, "is_2d 1");
    Fill(system);
    system.Render(ARGB(0xFFFFFFFFu));
    EXPECT_EQ(tools->GetSpriteVertexCount(), 12);
    // 255 x 1 >> 8 is 0.
    system.Render(ARGB(0x01FFFFFFu));
    // Unchanged from the first draw, so the second draw queued no sprite.
    EXPECT_EQ(tools->GetSpriteVertexCount(), 12);
    EXPECT_EQ(system.mAliveCount, 3);
}

TEST_F(ParticleDrawTest, DebugParticlesDraw3DParticlesAsBoxes)
{
    ParticleSystem system;
    Fill(system);
    zov::r_debug_particles->SetValue("1");
    system.Render(ARGB(0xFFFFFFFFu));
    EXPECT_EQ(tools->GetSpriteVertexCount(), 0);
    // Twelve edges a box.
    EXPECT_EQ(tools->GetLineVertexCount(), 3 * 12 * 2);
}

} // namespace
