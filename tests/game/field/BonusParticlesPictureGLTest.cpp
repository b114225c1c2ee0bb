// The particle files of the egg bonus actions drawn side by side on the
// OpenGL device (SDL's offscreen driver, Mesa's software renderer) at a
// fixed seed and time, read back and compared with the committed picture
// tests/data/bonus_particles.png. ZOV_UPDATE_REFERENCE=1 writes it anew.
#include "game/effects/FX_ParticleSystem.h"
#include "game/effects/FX_ParticleTrail.h"

#include "support/GLWindowFixture.h"
#include "support/ReferencePicture.h"
#include "support/SavedState.h"

#include "engine/media/ParticleSystem.h"
#include "engine/media/Viewport.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three columns of two: 80 x 120 pixels each, as many interface units.
const unsigned kSize = 240;
const float kCellWidth = 80.0f, kCellHeight = 120.0f;
const uint32_t kBurstTime = 1500;
const uint32_t kTrailTime = 4000;

const char* const kBursts[] = {"fx_recolor_egg", "fx_stone_destroy", "fx_stone_cell_destroy",
                               "fx_glorus_power_destroy", "fx_glorus_cell_destroy"};

std::string File(const char* name)
{
    return std::string("resources\\effects\\") + name + ".ps";
}

class BonusParticlesPictureGLTest : public test::GLWindowTest {
protected:
    BonusParticlesPictureGLTest() : GLWindowTest(kSize, kSize, "bonus_particles") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(test::AddGameWithPack());
        plat::srand(36);
    }
    void TearDown() override
    {
        GLWindowTest::TearDown();
        zov::ParticleSystem::Scratch() = mScratch;
    }

    zov::ParticleSubSystem mScratch = zov::ParticleSystem::Scratch();
    test::SavedRand mRand;
};

void RunFor(Effect& effect, uint32_t ticks)
{
    for (uint32_t t = 0; t < ticks; t += 100)
        (void)effect.Update(100);
}

// The trail flies up and right across the first cell, half way at the
// moment drawn; the bursts sit at the centres of the others, in order.
TEST_F(BonusParticlesPictureGLTest, TheBonusParticleFilesMatchTheirContactPicture)
{
    std::vector<boost::shared_ptr<Effect>> effects;
    const boost::shared_ptr<FX_ParticleTrail> trail = boost::make_shared<FX_ParticleTrail>();
    const EffectParams params = {{"ps_file", File("fx_recolor_trail")},
                                 {"start_position", zov::Vec2(15.0f, 105.0f)},
                                 {"finish_position", zov::Vec2(65.0f, 15.0f)},
                                 {"start_direction", zov::Vec2(0.0f, -150.0f)},
                                 {"finish_direction", zov::Vec2(80.0f, 0.0f)},
                                 {"lifetime", 2 * kTrailTime}};
    trail->Init(params);
    trail->SetParams(params);
    RunFor(*trail, kTrailTime);
    effects.push_back(trail);
    for (int i = 0; i < 5; ++i) {
        const int cell = i + 1;
        const float x = kCellWidth * (static_cast<float>(cell % 3) + 0.5f);
        const float y = kCellHeight * (static_cast<float>(cell / 3) + 0.5f);
        const boost::shared_ptr<FX_ParticleSystem> burst = boost::make_shared<FX_ParticleSystem>();
        burst->Init({{"ps_file", File(kBursts[i])}});
        burst->SetParams({{"emitter_position", zov::Vec3(x, y, 0.0f)}});
        RunFor(*burst, kBurstTime);
        effects.push_back(burst);
    }

    render->BeginFrame();
    for (const auto& effect : effects)
        effect->Render();
    render->EndFrame();
    test::ExpectMatchesReference(ReadBack(), kSize, ZOV_TEST_DATA_DIR "/bonus_particles.png", "bonus_particles.png");
}

} // namespace
