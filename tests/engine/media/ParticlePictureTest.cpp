// A burst of glowing particles on the OpenGL device (SDL's offscreen driver,
// Mesa's software renderer) at a fixed seed and time, read back and compared
// with the committed picture tests/data/particle_burst.png.
// ZOV_UPDATE_REFERENCE=1 writes the picture anew.
#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/SavedState.h"
#include "support/ParticleTestUtil.h"
#include "support/ReferencePicture.h"

#include "engine/media/ParticleSystem.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 128 × 128 pixels; at 4 bytes each the readback must be 65536 bytes.
const unsigned kSize = 128;
// The macro and the literal join into one path at compile time.
const char* const kReference = ZOV_TEST_DATA_DIR "/particle_burst.png";

class ParticlePictureTest : public test::GLWindowTestWith<zov::Application> {
protected:
    ParticlePictureTest() : GLWindowTestWith(kSize, kSize, "particle_picture") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        // With spawn_count 1 and lifetimes of thousands of milliseconds, no particle dies during
        // the short run below, so the count can be checked exactly.
        test::WriteGlowBurst(folder, "  max_particles 40 spawn_count 1 lifetime 8000 life_variation 2000\n"
                                     "  starttime_variation 0 emitter_pos 0 0 0 volume 4 4 0\n"
                                     "  velocity_dir 0 -1 0 velocity 260 velocity_variation 80 emissionrange 180\n"
                                     "  accelerate_dir 0 1 0 acceleration 200 accelerate_variation 0\n"
                                     "  motionrand 0 motionrand_variation 0 size 14 size_variation 4\n"
                                     "  particleangle 0 particleangle_variation 0 spin 0 spin_variation 0\n"
                                     "  align_to_motion 0\n"
                                     "  size_envelope { 0 : 1.0 255 : 0.5 }\n"
                                     "  velocity_envelope { 0 : 1.0 }\n"
                                     "  acceleration_envelope { 0 : 1.0 }\n"
                                     "  spin_envelope { 0 : 1.0 }\n"
                                     "  motionrand_envelope { 0 : 1.0 }\n"
                                     "  colors_envelope { 0 : 0xFFFFFFC0 60 : 0xE0FFC060 255 : 0x00FF4020 } }\n");
    }

    test::ScratchFolder folder{"particle_picture"};
};

TEST_F(ParticlePictureTest, ABurstAtAFixedSeedAndTimeMatchesTheReferencePicture)
{
    boost::shared_ptr<zov::ParticleSystem> cached = zov::g_particleSystemCache.Get(folder.Prefix() + "burst.ps");
    ASSERT_TRUE(cached);
    zov::ParticleSystem burst;
    burst.CopyFrom(*cached);
    // The emitter moves to pixel column 64, the middle of the window, and row 56.
    burst.mEmitterTransformation.m[3][0] = 64.0f;
    burst.mEmitterTransformation.m[3][1] = 56.0f;
    // SavedRand puts the global seed back when the test ends, so seeding 20 here does not leak
    // into other tests.
    test::SavedRand savedRand;
    plat::srand(20);
    for (int i = 0; i < 12; ++i)
        burst.Update(100); // 0.12 s after the burst
    // All 40 slots must be alive, so the picture shows the whole burst and not part of it.
    ASSERT_EQ(burst.mAliveCount, 40);

    render->BeginFrame();
    burst.Render(zov::ARGB(0xFFFFFFFFu));
    render->EndFrame();
    const test::Picture actual = ReadBack();
    // Four bytes per pixel; a smaller buffer would make the comparison with the reference
    // meaningless.
    ASSERT_EQ(actual.size(), kSize * kSize * 4u);

    // The last argument names the file this run's picture is given.
    test::ExpectMatchesReference(actual, kSize, kReference, "particle_burst_actual.png");
}

} // namespace
