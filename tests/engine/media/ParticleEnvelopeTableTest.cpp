// The envelope tables a particle system steps with: they must give exactly
// what the envelopes give, and follow the system's sub-systems when those
// are read again or added to.
#include "engine/media/ParticleSystem.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using zov::ARGB;
using zov::Particle;
using zov::ParticleEnvelopeTable;
using zov::ParticleSubSystem;
using zov::ParticleSystem;
using zov::Vec3;

// Keys at uneven positions, a falling stretch, a colour ramp per byte, and
// one envelope without keys (its default everywhere).
ParticleSubSystem UnevenEmitter()
{
    // Every key below lies strictly between 0 and 255 except the spin envelope's 0 and 255, so
    // most table positions fall between two keys. The motionrand envelope gets no key, so its
    // table must hold the keyless default at all 256 positions.
    ParticleSubSystem s;
    s.max_particles = 8;
    s.lifetime = 3000;
    s.life_variation = 1700;
    s.size = 10.0f;
    s.size_variation = 3.0f;
    s.velocity = 50.0f;
    s.velocity_variation = 20.0f;
    s.velocity_dir = Vec3(0.0f, -1.0f, 0.0f);
    s.emissionrange = 9000;
    s.accelerate_dir = Vec3(0.0f, 1.0f, 0.0f);
    s.acceleration = 30.0f;
    s.motionrand = 7.0f;
    s.spin = 4000;
    s.spin_variation = 1000;
    s.size_envelope.AddKey(0, 0.3f);
    s.size_envelope.AddKey(37, 1.7f);
    s.size_envelope.AddKey(201, 0.9f);
    s.size_envelope.AddKey(254, 0.1f);
    s.velocity_envelope.AddKey(13, 1.0f);
    s.velocity_envelope.AddKey(250, 0.25f);
    s.acceleration_envelope.AddKey(128, 2.0f);
    s.spin_envelope.AddKey(0, -1.0f);
    s.spin_envelope.AddKey(255, 3.0f);
    s.colors_envelope.AddKey(5, ARGB(0xFF10F080u));
    s.colors_envelope.AddKey(99, ARGB(0x80FF0033u));
    s.colors_envelope.AddKey(240, ARGB(0x00203040u));
    return s;
}

bool SameBits(const Particle& a, const Particle& b)
{
    // memcmp compares every byte of the struct, padding included, so the two paths must produce
    // bit-identical particles, not merely equal ones.
    return std::memcmp(&a, &b, sizeof(Particle)) == 0;
}

TEST(ParticleEnvelopeTables, HoldWhatEachEnvelopeGivesAtEveryPosition)
{
    const ParticleSubSystem s = UnevenEmitter();
    ParticleEnvelopeTable table;
    s.BakeEnvelopes(table);
    // i runs over all 256 values a uint8_t position can take, 0 to 255.
    for (int i = 0; i < 256; ++i) {
        const uint8_t k = static_cast<uint8_t>(i);
        const float size = s.size_envelope.GetValue(k), velocity = s.velocity_envelope.GetValue(k);
        const float acceleration = s.acceleration_envelope.GetValue(k), spin = s.spin_envelope.GetValue(k);
        const float wander = s.motionrand_envelope.GetValue(k);
        // A byte comparison rather than == also catches -0 against +0, and it accepts an identical
        // NaN, which == would reject.
        EXPECT_EQ(std::memcmp(&table.size[i], &size, sizeof size), 0) << i;
        EXPECT_EQ(std::memcmp(&table.velocity[i], &velocity, sizeof velocity), 0) << i;
        EXPECT_EQ(std::memcmp(&table.acceleration[i], &acceleration, sizeof acceleration), 0) << i;
        EXPECT_EQ(std::memcmp(&table.spin[i], &spin, sizeof spin), 0) << i;
        EXPECT_EQ(std::memcmp(&table.motionrand[i], &wander, sizeof wander), 0) << i;
        // Colours are compared by their packed value, so all four channels must match.
        EXPECT_EQ(table.colors[i].value, s.colors_envelope.GetValue(k).value) << i;
    }
}

TEST(ParticleEnvelopeTables, SpawnAndStepGiveTheSameParticlesAndDrawsAsTheEnvelopes)
{
    const ParticleSubSystem s = UnevenEmitter();
    ParticleEnvelopeTable table;
    s.BakeEnvelopes(table);
    zov::Mat4 emitter;
    emitter.SetScale(Vec3(2.0f, 0.5f, 1.0f));
    // The global generator's seed is saved here and restored at the end, so later tests see it
    // unchanged.
    const unsigned saved = plat::GetRandSeed();
    // Three starting ages: newly born, a little into life, and 2999, one tick below the 3000 base
    // lifetime.
    for (const int32_t wait : {0, 40, 2999}) {
        Particle searched, baked;
        searched.localtime = baked.localtime = wait;
        // Both spawns start from seed 77, so any difference comes from the tables, not from the
        // random draws.
        plat::srand(77);
        s.SpawnParticle(searched, emitter);
        const unsigned afterSearched = plat::GetRandSeed();
        plat::srand(77);
        s.SpawnParticle(baked, emitter, table);
        // Both overloads must use the same number of random draws, or everything drawn later would
        // drift apart.
        EXPECT_EQ(plat::GetRandSeed(), afterSearched);
        ASSERT_TRUE(SameBits(searched, baked)) << wait;
        // Through the whole life and past it, where the position wraps.
        for (uint32_t dt : {1u, 50u, 167u, 333u, 1000u, 2500u, 4000u}) {
            // The ages add up: starting at 40 they run 41, 91, 258, 591, 1591, 4091, 8091, well
            // past the lifetime.
            searched.localtime = baked.localtime = static_cast<int32_t>(searched.localtime + dt);
            // The first overload reads the envelopes directly, the second the baked table; each
            // step they must still agree bit for bit.
            s.UpdateParticle(searched, dt);
            s.UpdateParticle(baked, dt, table);
            ASSERT_TRUE(SameBits(searched, baked)) << wait << " " << dt;
        }
    }
    plat::srand(saved);
}

// The size of the first slot after one step; it is born on that step.
float FirstSize(ParticleSystem& system)
{
    // The step length is the system's own update timer, so the first slot is born on this step;
    // at(0) throws instead of reading past the end if there is no slot.
    system.Update(system.GetUpdateTimer());
    return system.GetParticles().at(0).size;
}

void Read(ParticleSystem& system, float sizeKey)
{
    // The single key scales size 2: a key of 1.5 gives 3.0 and 4.0 gives 8.0, the values checked
    // below.
    const std::string text = "particle_system { subsystem { max_particles 1 lifetime 1000 size 2 "
                             "size_envelope { 0 : " +
                             std::to_string(sizeKey) + " } colors_envelope { 0 : 0xFFFFFFFF } } }";
    // An ASSERT in this void helper ends only the helper, so the caller still restores the scratch
    // block.
    ASSERT_EQ(system.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), zov::ZOV_OK);
}

TEST(ParticleEnvelopeTables, FollowASystemReadAgainWhileItsCopiesKeepTheOldOnes)
{
    // Read changes the program-wide scratch block, so a copy is kept and written back at the end
    // of the test.
    const ParticleSubSystem scratch = ParticleSystem::Scratch();
    ParticleSystem original;
    Read(original, 1.5f);
    ParticleSystem before;
    // This copy is taken before the second read, so it must keep the table built from the 1.5 key.
    before.CopyFrom(original);
    Read(original, 4.0f);
    ParticleSystem after;
    after.CopyFrom(original);
    // 2 × 1.5 = 3.0, from the old table.
    EXPECT_FLOAT_EQ(FirstSize(before), 3.0f);
    // 2 × 4.0 = 8.0: the copy taken after the second read follows the new envelope, and so does
    // the system read again.
    EXPECT_FLOAT_EQ(FirstSize(after), 8.0f);
    EXPECT_FLOAT_EQ(FirstSize(original), 8.0f);
    ParticleSystem::Scratch() = scratch;
}

TEST(ParticleEnvelopeTables, FollowASubSystemAddedAfterTheSystemStepped)
{
    ParticleSystem system;
    ParticleSubSystem first;
    first.max_particles = 1;
    first.lifetime = 1000;
    first.size = 2.0f;
    first.size_envelope.AddKey(0, 1.0f);
    system.AddSubSystem(first);
    // 2 × 1.0 = 2.0 from the only sub-system, after the system has stepped once.
    EXPECT_FLOAT_EQ(FirstSize(system), 2.0f);
    ParticleSubSystem second = first;
    // The copy brought the 1.0 key with it; Clear leaves 5.0 as the only key.
    second.size_envelope.Clear();
    second.size_envelope.AddKey(0, 5.0f);
    system.AddSubSystem(second);
    system.Update(system.GetUpdateTimer());
    // One slot for each sub-system, each with max_particles 1.
    ASSERT_EQ(system.GetParticles().size(), 2u);
    EXPECT_FLOAT_EQ(system.GetParticles()[0].size, 2.0f);
    // 2 × 5.0 = 10.0: the table covers the sub-system added after the first step.
    EXPECT_FLOAT_EQ(system.GetParticles()[1].size, 10.0f);
}

} // namespace
