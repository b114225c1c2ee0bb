// The effects drawn on the OpenGL device (SDL's offscreen driver, Mesa's
// software renderer) with the shipped pictures, particle files and font, at
// a fixed seed and time, read back and compared with the committed pictures
// in tests/data/. ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/effects/FX_ArcadeProgressRed.h"
#include "game/effects/FX_BonusLabel.h"
#include "game/effects/FX_EggSplit.h"
#include "game/effects/FX_ParticleSystem.h"
#include "game/effects/FX_ScoreLabel.h"

#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/SavedState.h"
#include "support/ImageTestUtil.h"
#include "support/ReferencePicture.h"

#include "engine/core/FileSystem.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIProgress.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 128 pixels showing 100 interface units: the effects scale as on a real screen.
const unsigned kSize = 128;
const unsigned kUnits = 100;

// The game's application is the one the engine reaches.
class EffectPictureGLTest : public test::GLWindowTest {
protected:
    EffectPictureGLTest() : GLWindowTest(kSize, kSize, "effect_pictures") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        zov::Viewport::Instance()->SetSize(kUnits, kUnits);
        ASSERT_NO_FATAL_FAILURE(test::AddGameWithPack());
        plat::srand(27);
    }

    void TearDown() override
    {
        GLWindowTest::TearDown();
        zov::ParticleSystem::Scratch() = mScratch;
    }

    // One frame with the effect's drawing, read back from the screen.
    test::Picture Draw(Effect& effect)
    {
        render->BeginFrame();
        effect.Render();
        render->EndFrame();
        return ReadBack();
    }

    static void Run(Effect& effect, uint32_t ticks)
    {
        for (uint32_t t = 0; t < ticks; t += 100)
            (void)effect.Update(100);
    }

    // A label's text at the centre, with its lifetime and size, run to a moment.
    static void StartLabel(Effect& label, const wchar_t* text, uint32_t totalTime, float size, uint32_t at)
    {
        label.Init({{"text", std::wstring(text)},
                    {"position", zov::Vec2(50, 50)},
                    {"total_time", totalTime},
                    {"size", size}});
        Run(label, at);
    }

    // The arcade warning shown over a bar across the interface, 80 by 10
    // units, a tenth full.
    static void CoverBarAtATenth(FX_ArcadeProgressRed& overlay)
    {
        boost::shared_ptr<zov::UIProgress> bar = boost::make_shared<zov::UIProgress>();
        bar->SetWidth(40.0f);
        bar->SetHeight(5.0f);
        bar->SetProgressValue(0.1f);
        overlay.SetParams({{"progress", bar}, {"visible", true}});
    }

    // The effect's frame against the committed picture tests/data/<name>.
    void ExpectPicture(Effect& effect, const std::string& name)
    {
        test::ExpectMatchesReference(Draw(effect), kSize, (ZOV_TEST_DATA_DIR "/" + name).c_str(), name);
    }

    zov::ParticleSubSystem mScratch = zov::ParticleSystem::Scratch();
    test::SavedRand mRand; // the pictures are drawn from a seed of their own
};

TEST_F(EffectPictureGLTest, ABlastHalfASecondInMatchesItsPicture)
{
    FX_ParticleSystem burst;
    burst.Init({{"ps_file", std::string("resources\\effects\\fx_row_destroy_expl.ps")}});
    burst.SetParams({{"emitter_position", zov::Vec3(64, 64, 0)}});
    Run(burst, 5000);
    ExpectPicture(burst, "effect_blast.png");
}

TEST_F(EffectPictureGLTest, AnEggSplitHalfWayMatchesItsPicture)
{
    FX_EggSplit split;
    split.Init({{"split_position", zov::Vec2(20, 100)}, {"finish_position", zov::Vec2(80, 70)}});
    Run(split, split.GetTotalTime() / 2);
    ExpectPicture(split, "effect_egg_split.png");
}

TEST_F(EffectPictureGLTest, AScoreLabelHalfWayMatchesItsPicture)
{
    FX_ScoreLabel label;
    StartLabel(label, L"+250", 10000, 0.6f, 5000);
    ExpectPicture(label, "effect_score_label.png");
}

TEST_F(EffectPictureGLTest, ABonusLabelBeingWrittenMatchesItsPicture)
{
    FX_BonusLabel label;
    StartLabel(label, L"BONUS", 40000, 0.5f, 1800);
    ExpectPicture(label, "effect_bonus_label.png");
}

TEST_F(EffectPictureGLTest, TheArcadeWarningAtATenthMatchesItsPicture)
{
    FX_ArcadeProgressRed overlay;
    CoverBarAtATenth(overlay);
    // Half way up the pulse: sin of an eighth of a turn.
    (void)overlay.Update(5000);
    ExpectPicture(overlay, "effect_arcade_warning.png");
}

// Particles that are never seen, so that the glow alone is drawn.
const char* const kUnseenTrail =
    "particle_system { is_2d 1 update_period 50\n"
    " subsystem { shader textures\\particles\\glow.shader max_particles 20 lifetime 100000\n"
    "  life_variation 0 starttime_variation 0 volume 0 0 0 velocity 0 velocity_variation 0\n"
    "  acceleration 0 accelerate_variation 0 motionrand 0 motionrand_variation 0 size 4 size_variation 0\n"
    "  colors_envelope { 0 : 0x00000000 } } }\n";

TEST_F(EffectPictureGLTest, TheEggSplitGlowIsExactlyItsGoldOverBlack)
{
    zov::r_background->SetValue("0xFF000000");
    test::ScratchFolder folder("egg_glow");
    folder.Write("resources/effects/fx_egg_split_trail.ps", kUnseenTrail);
    zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    FX_EggSplit split;
    split.Init({{"split_position", zov::Vec2(64, 64)}, {"finish_position", zov::Vec2(50, 90)}});
    (void)split.Update(1);
    ASSERT_EQ(split.GetParticleSystem().mAliveCount, 20);
    const test::Picture picture = Draw(split);
    const uint8_t* centre = &picture[(64 * kSize + 64) * 4];
    EXPECT_EQ(centre[0], 0xE3);
    EXPECT_EQ(centre[1], 0xB1);
    EXPECT_EQ(centre[2], 0x0D);
}

// An opaque white picture in place of the shipped one: over black, the
// overlay's pixels are then exactly its alpha.
struct AlphaCase {
    const char* name;
    uint32_t time;
    uint8_t alpha;
};

const AlphaCase kAlphaCases[] = {
    {"AtTheStartOfAPulse", 0, 178},
    {"AtItsHeight", 10000, 255},
    {"AtTheStartOfTheNextPulse", 20000, 178},
};

class ArcadeWarningAlphaGLTest : public EffectPictureGLTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(ArcadeWarningAlphaGLTest, CoversTheBarWithExactlyItsAlphaAtATenth)
{
    zov::r_background->SetValue("0xFF000000");
    test::ScratchFolder folder("arcade_alpha");
    folder.Write("textures/sfx/white.tga", test::MakeTga(8, 8, test::Solid(8, 8, 0xFFFFFFFF)));
    folder.Write("textures/sfx/arcade_progress_red_alpha.shader",
                 "shader { effect 2d_alpha_sprite map DiffuseTex textures\\sfx\\white.tga }");
    zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    FX_ArcadeProgressRed overlay;
    CoverBarAtATenth(overlay);
    (void)overlay.Update(GetParam().time);
    const test::Picture picture = Draw(overlay);
    // The overlay spans x 10 to 18 units (12.8 to 23 pixels), y 45 to 55.
    const uint8_t* inside = &picture[(64 * kSize + 18) * 4];
    EXPECT_EQ(inside[0], GetParam().alpha);
    EXPECT_EQ(inside[1], GetParam().alpha);
    EXPECT_EQ(inside[2], GetParam().alpha);
    const uint8_t* beyond = &picture[(64 * kSize + 40) * 4];
    EXPECT_EQ(beyond[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Pulse, ArcadeWarningAlphaGLTest, ::testing::ValuesIn(kAlphaCases),
                         [](const ::testing::TestParamInfo<AlphaCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
