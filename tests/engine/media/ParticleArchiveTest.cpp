// A running particle system through the save archive: it draws the same
// picture after loading (read back on the OpenGL device) and goes on as
// the saved one does; copies share one list again; damaged archives are
// refused without harm.
#include "support/ArchiveTestUtil.h"
#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/ParticleTestUtil.h"

#include "engine/media/ParticleSystem.h"
#include "engine/media/ParticleSystemForms.h"

#include "platform/host/Platform.h"

#include <boost/archive/archive_exception.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using test::Load;
using test::Save;
using zov::ParticleSystem;

const unsigned kSize = 128;

class ParticleArchiveTest : public test::GLWindowTestWith<zov::Application> {
protected:
    ParticleArchiveTest() : GLWindowTestWith(kSize, kSize, "particle_archive") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        test::WriteGlowBurst(folder,
                             "  max_particles 30 spawn_count 0 lifetime 800 life_variation 200\n"
                             "  starttime_variation 0.5 emitter_pos 0 0 0 volume 4 4 0\n"
                             "  velocity_dir 0 -1 0 velocity 200 velocity_variation 80 emissionrange 180\n"
                             "  accelerate_dir 0 1 0 acceleration 200 accelerate_variation 0\n"
                             "  motionrand 30 motionrand_variation 10 size 14 size_variation 4\n"
                             "  particleangle 0 particleangle_variation 0 spin 0 spin_variation 0\n"
                             "  align_to_motion 0\n"
                             "  size_envelope { 0 : 1.0 255 : 0.5 }\n"
                             "  velocity_envelope { 0 : 1.0 }\n"
                             "  acceleration_envelope { 0 : 1.0 }\n"
                             "  spin_envelope { 0 : 1.0 }\n"
                             "  motionrand_envelope { 0 : 1.0 128 : 0.2 }\n"
                             "  colors_envelope { 0 : 0xFFFFFFC0 60 : 0xE0FFC060 255 : 0x00FF4020 } }\n",
                             " subsystem { max_particles 6 lifetime 500 life_variation 0 size 6\n"
                             "  colors_envelope { 0 : 0xFF80C0FF } }\n");
        cached = zov::g_particleSystemCache.Get(folder.Prefix() + "burst.ps");
        ASSERT_TRUE(cached);
    }

    void TearDown() override
    {
        cached.reset();
        ParticleSystem::Scratch() = savedScratch;
        GLWindowTest::TearDown();
    }

    // A copy of the cached system, placed and run for a while at a fixed seed.
    void Start(ParticleSystem& system)
    {
        system.CopyFrom(*cached);
        system.mEmitterTransformation.m[3][0] = 64.0f;
        system.mEmitterTransformation.m[3][1] = 48.0f;
        plat::srand(20);
        for (int i = 0; i < 7; ++i)
            system.Update(70);
    }

    test::Picture Draw(ParticleSystem& system)
    {
        render->BeginFrame();
        system.Render(zov::ARGB(0xFFFFFFFFu));
        render->EndFrame();
        return ReadBack();
    }

    zov::ParticleSubSystem savedScratch = ParticleSystem::Scratch();
    test::ScratchFolder folder{"particle_archive"};
    boost::shared_ptr<ParticleSystem> cached;
};

// Two effects' systems saved in one archive.
struct SystemPair {
    ParticleSystem first, second;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& first& second;
    }
};

::testing::AssertionResult SameParticles(const ParticleSystem& a, const ParticleSystem& b)
{
    const std::vector<zov::Particle>&pa = a.GetParticles(), &pb = b.GetParticles();
    if (pa.size() != pb.size())
        return ::testing::AssertionFailure() << pa.size() << " particles against " << pb.size();
    for (size_t i = 0; i < pa.size(); ++i)
        if (std::memcmp(&pa[i].position, &pb[i].position, sizeof(zov::Vec3)) != 0 ||
            pa[i].localtime != pb[i].localtime || pa[i].color.value != pb[i].color.value)
            return ::testing::AssertionFailure() << "particle " << i << " differs";
    return ::testing::AssertionSuccess();
}

TEST_F(ParticleArchiveTest, ALoadedSystemDrawsTheSamePictureAndGoesOnAsTheSavedOne)
{
    ParticleSystem saved;
    Start(saved);
    ASSERT_GT(saved.mAliveCount, 10);
    const test::Picture before = Draw(saved);

    ParticleSystem loaded;
    ASSERT_NO_THROW(Load(Save(saved), loaded));
    EXPECT_EQ(loaded.GetFileName(), saved.GetFileName());
    EXPECT_EQ(loaded.GetUpdateTimer(), saved.GetUpdateTimer());
    EXPECT_EQ(loaded.mAliveCount, saved.mAliveCount);
    ASSERT_EQ(loaded.GetSubSystems().size(), 2u);
    EXPECT_EQ(loaded.GetSubSystems().front().shader, saved.GetSubSystems().front().shader);
    EXPECT_FALSE(loaded.GetSubSystems().back().shader);
    EXPECT_TRUE(Draw(loaded) == before) << "the loaded system draws another picture";

    // The same random numbers give the same particles from here on.
    for (int step = 0; step < 5; ++step) {
        plat::srand(100 + step);
        saved.Update(45);
        plat::srand(100 + step);
        loaded.Update(45);
        ASSERT_TRUE(SameParticles(saved, loaded)) << "after step " << step;
    }
    EXPECT_TRUE(Draw(loaded) == Draw(saved));
    // And it saves to the same bytes again.
    EXPECT_EQ(Save(loaded), Save(saved));
}

TEST_F(ParticleArchiveTest, CopiesSavedTogetherShareOneListAfterLoadingButNotTheCachedOne)
{
    SystemPair saved, loaded;
    Start(saved.first);
    Start(saved.second);
    ASSERT_EQ(saved.first.GetSubSystemList(), saved.second.GetSubSystemList());
    ASSERT_NO_THROW(Load(Save(saved), loaded));
    EXPECT_EQ(loaded.first.GetSubSystemList(), loaded.second.GetSubSystemList());
    EXPECT_NE(loaded.first.GetSubSystemList(), cached->GetSubSystemList());
}

TEST_F(ParticleArchiveTest, ASubSystemWithoutShaderSavesAnEmptyNameAndItsWidestRangeAsTwoBytes)
{
    zov::ParticleSubSystem lone;
    lone.emissionrange = -32768;
    const std::string bytes = Save(lone);
    // Header 35, class preamble 2, four vectors 48, six numbers of 4 bytes.
    ASSERT_GT(bytes.size(), 111u);
    EXPECT_EQ(bytes.substr(109, 2), std::string("\x00\x80", 2));
    // Last: the shader pointer's preamble (untracked, version 1) and an empty name.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\x00\x01\x00\x00\x00\x00", 6));
}

// Every cut and every changed byte of a saved system: the load either
// succeeds or throws the archive's error, and what it leaves runs and draws.
TEST_F(ParticleArchiveTest, DamagedArchivesAreRefusedAndLeaveASystemThatRuns)
{
    ParticleSystem saved;
    Start(saved);
    const std::string bytes = Save(saved);
    test::LogCapture log; // the damage's messages stay out of the output
    render->BeginFrame();
    test::TryDamaged(bytes, [&](const std::string& damaged) {
        ParticleSystem loaded;
        bool refused = false;
        try {
            Load(damaged, loaded);
        } catch (const boost::archive::archive_exception&) {
            refused = true;
        }
        size_t slots = 0;
        for (const zov::ParticleSubSystem& s : loaded.GetSubSystems())
            slots += s.max_particles;
        EXPECT_EQ(loaded.GetParticles().size(), slots) << "particles and sub-systems match";
        loaded.Update(100);
        loaded.Update(5000);
        loaded.Render(zov::ARGB(0xFFFFFFFFu));
        render->GetDrawTools().FlushTrisAndSprites();
        return refused;
    });
    render->EndFrame();
}

} // namespace
