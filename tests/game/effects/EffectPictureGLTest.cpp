// The effects drawn on the OpenGL device (SDL's offscreen driver, Mesa's
// software renderer) with the shipped pictures, particle files and font, at
// a fixed seed and time, read back and compared with the committed pictures
// in tests/data/. ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/app/Application.h"
#include "game/effects/FX_ArcadeProgressRed.h"
#include "game/effects/FX_BonusLabel.h"
#include "game/effects/FX_EggSplit.h"
#include "game/effects/FX_ParticleSystem.h"
#include "game/effects/FX_ScoreLabel.h"

#include "support/FileTestUtil.h"
#include "support/ReferencePicture.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIProgress.h"

#include "platform/host/Platform.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// 128 pixels showing 100 interface units: the effects scale as on a real screen.
const unsigned kSize = 128;
const unsigned kUnits = 100;
const std::string kGame = ZOV_GAME_DIR_FROM_TESTS;

std::string Prefix(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder + "\\";
}

typedef std::vector<uint8_t> Picture; // RGBA, rows from the top

class EffectPictureGLTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        mScratch = zov::ParticleSystem::Scratch();
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::g_logfile->SetValue(test::TempPath("effect_pictures.log"));
        zov::r_background->SetValue("0xFF101820");
        // The game's application object is the one the engine reaches.
        app = ::Application::Instance();
        ASSERT_PRED1(zov::Succeeded, app->Init(nullptr, "", "EffectPictureGLTest", "fx"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK) << "no OpenGL device; see the log and standard error";
        ASSERT_EQ(render->SetVideoMode(false, kSize, kSize, nullptr, nullptr), zov::ZOV_OK);
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        zov::Viewport* viewport = zov::Viewport::Instance();
        oldWidth = viewport->GetWidth();
        oldHeight = viewport->GetHeight();
        viewport->SetSize(kUnits, kUnits);

        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(Prefix(kGame), zov::FileSystem::kLowPriority);
        fs->AddSearchPath(Prefix(kGame) + "fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        ASSERT_EQ(pack->LoadFile(kGame + "/resources.pack"), zov::ZOV_OK);
        fs->AddPack(pack);
        plat::srand(27);
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        zov::Viewport::Instance()->SetSize(oldWidth, oldHeight);
        if (render)
            render->Shutdown();
        if (app && app->GetWindow())
            DestroyWindow(app->GetWindow());
        zov::r_background->SetValue("0");
        plat::SetWindowBackend(plat::WindowBackend::Null);
        zov::ParticleSystem::Scratch() = mScratch;
    }

    // One frame with the effect's drawing, read back from the screen.
    Picture Draw(Effect& effect)
    {
        render->BeginFrame();
        effect.Render();
        render->EndFrame();
        return ReadBack();
    }

    Picture ReadBack()
    {
        Picture rgba;
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(render->GetDevice()->CreateImageSurface(kSize, kSize, D3DFMT_A8R8G8B8, &surface), D3D_OK);
        if (!surface)
            return rgba;
        EXPECT_EQ(render->GetDevice()->GetFrontBuffer(surface), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        rgba.resize(kSize * kSize * 4);
        for (unsigned y = 0; y < kSize; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
            for (unsigned x = 0; x < kSize; ++x) {
                uint8_t* out = &rgba[(y * kSize + x) * 4];
                out[0] = row[4 * x + 2];
                out[1] = row[4 * x + 1];
                out[2] = row[4 * x + 0];
                out[3] = 255;
            }
        }
        surface->UnlockRect();
        surface->Release();
        return rgba;
    }

    static void Run(Effect& effect, uint32_t ticks)
    {
        for (uint32_t t = 0; t < ticks; t += 100)
            (void)effect.Update(100);
    }

    ::Application* app = nullptr;
    zov::Render* render = nullptr;
    unsigned oldWidth = 0, oldHeight = 0;
    zov::ParticleSubSystem mScratch;
};

TEST_F(EffectPictureGLTest, ABlastHalfASecondInMatchesItsPicture)
{
    FX_ParticleSystem burst;
    burst.Init({{"ps_file", std::string("resources\\effects\\fx_row_destroy_expl.ps")}});
    burst.SetParams({{"emitter_position", zov::Vec3(64, 64, 0)}});
    Run(burst, 5000);
    test::ExpectMatchesReference(Draw(burst), kSize, ZOV_TEST_DATA_DIR "/effect_blast.png", "effect_blast.png");
}

TEST_F(EffectPictureGLTest, AnEggSplitHalfWayMatchesItsPicture)
{
    FX_EggSplit split;
    split.Init({{"split_position", zov::Vec2(20, 100)}, {"finish_position", zov::Vec2(80, 70)}});
    Run(split, split.GetTotalTime() / 2);
    test::ExpectMatchesReference(Draw(split), kSize, ZOV_TEST_DATA_DIR "/effect_egg_split.png",
                                 "effect_egg_split.png");
}

TEST_F(EffectPictureGLTest, AScoreLabelHalfWayMatchesItsPicture)
{
    FX_ScoreLabel label;
    label.Init({{"text", std::wstring(L"+250")},
                {"position", zov::Vec2(50, 50)},
                {"total_time", 10000u},
                {"size", 0.6f}});
    Run(label, 5000);
    test::ExpectMatchesReference(Draw(label), kSize, ZOV_TEST_DATA_DIR "/effect_score_label.png",
                                 "effect_score_label.png");
}

TEST_F(EffectPictureGLTest, ABonusLabelBeingWrittenMatchesItsPicture)
{
    FX_BonusLabel label;
    label.Init({{"text", std::wstring(L"BONUS")},
                {"position", zov::Vec2(50, 50)},
                {"total_time", 40000u},
                {"size", 0.5f}});
    Run(label, 1800);
    test::ExpectMatchesReference(Draw(label), kSize, ZOV_TEST_DATA_DIR "/effect_bonus_label.png",
                                 "effect_bonus_label.png");
}

TEST_F(EffectPictureGLTest, TheArcadeWarningAtATenthMatchesItsPicture)
{
    // A bar across the interface, 80 by 10 units, a tenth full.
    boost::shared_ptr<zov::UIProgress> bar = boost::make_shared<zov::UIProgress>();
    bar->SetWidth(40.0f);
    bar->SetHeight(5.0f);
    bar->SetProgressValue(0.1f);
    FX_ArcadeProgressRed overlay;
    overlay.SetParams({{"progress", bar}, {"visible", true}});
    // Half way up the pulse: sin of an eighth of a turn.
    (void)overlay.Update(5000);
    test::ExpectMatchesReference(Draw(overlay), kSize, ZOV_TEST_DATA_DIR "/effect_arcade_warning.png",
                                 "effect_arcade_warning.png");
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
    const Picture picture = Draw(split);
    const uint8_t* centre = &picture[(64 * kSize + 64) * 4];
    EXPECT_EQ(centre[0], 0xE3);
    EXPECT_EQ(centre[1], 0xB1);
    EXPECT_EQ(centre[2], 0x0D);
}

} // namespace
