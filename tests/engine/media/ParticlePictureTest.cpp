// A burst of glowing particles on the OpenGL device (SDL's offscreen driver,
// Mesa's software renderer) at a fixed seed and time, read back and compared
// with the committed picture tests/data/particle_burst.png.
// ZOV_UPDATE_REFERENCE=1 writes the picture anew.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/ReferencePicture.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const unsigned kSize = 128;
const char* const kReference = ZOV_TEST_DATA_DIR "/particle_burst.png";

// The game folder as a name prefix, with backslashes.
std::string GamePrefix()
{
    std::string game = std::string(ZOV_GAME_DIR_FROM_TESTS) + "/";
    std::replace(game.begin(), game.end(), '/', '\\');
    return game;
}

// A soft white disc whose alpha falls off smoothly to the rim.
std::vector<uint32_t> SoftDisc(unsigned size)
{
    std::vector<uint32_t> texels(size * size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            const uint32_t a = static_cast<uint32_t>(255.0f * (1 - d) * (1 - d));
            texels[y * size + x] = (a << 24) | 0xFFFFFFu;
        }
    return texels;
}

typedef std::vector<uint8_t> Picture; // RGBA, rows from the top

class ParticlePictureTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::g_logfile->SetValue(test::TempPath("particle_picture.log"));
        zov::r_background->SetValue("0xFF101820");
        test::SetApplication(&app);
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "ParticlePictureTest", "burst"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK) << "no OpenGL device; see the log and standard error";
        ASSERT_EQ(render->SetVideoMode(false, kSize, kSize, nullptr, nullptr), zov::ZOV_OK);
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        // Interface units as pixels.
        zov::Viewport* viewport = zov::Viewport::Instance();
        oldWidth = viewport->GetWidth();
        oldHeight = viewport->GetHeight();
        viewport->SetSize(kSize, kSize);

        folder.Write("glow.tga", test::MakeTga(32, 32, SoftDisc(32)));
        folder.Write("glow.shader", "shader { effect " + GamePrefix() +
                                        "fx\\dx8\\2d_alpha_sprite_add map DiffuseTex " + folder.Prefix() +
                                        "glow.tga }");
        folder.Write("burst.ps", "particle_system { is_2d 1 hi_precision_update 1 update_period 100\n"
                                 " subsystem { shader " +
                                     folder.Prefix() +
                                     "glow.shader\n"
                                     "  max_particles 40 spawn_count 1 lifetime 8000 life_variation 2000\n"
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
                                     "  colors_envelope { 0 : 0xFFFFFFC0 60 : 0xE0FFC060 255 : 0x00FF4020 } }\n"
                                     "}\n");
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        zov::Viewport::Instance()->SetSize(oldWidth, oldHeight);
        if (render)
            render->Shutdown();
        if (app.GetWindow())
            DestroyWindow(app.GetWindow());
        test::SetApplication(nullptr);
        zov::r_background->SetValue("0");
        plat::SetWindowBackend(plat::WindowBackend::Null);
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

    test::ScratchFolder folder{"particle_picture"};
    zov::Application app;
    zov::Render* render = nullptr;
    unsigned oldWidth = 0, oldHeight = 0;
};

TEST_F(ParticlePictureTest, ABurstAtAFixedSeedAndTimeMatchesTheReferencePicture)
{
    boost::shared_ptr<zov::ParticleSystem> cached = zov::g_particleSystemCache.Get(folder.Prefix() + "burst.ps");
    ASSERT_TRUE(cached);
    zov::ParticleSystem burst;
    burst.CopyFrom(*cached);
    burst.mEmitterTransformation.m[3][0] = 64.0f;
    burst.mEmitterTransformation.m[3][1] = 56.0f;
    plat::srand(20);
    for (int i = 0; i < 12; ++i)
        burst.Update(100); // 0.12 s after the burst
    ASSERT_EQ(burst.mAliveCount, 40);

    render->BeginFrame();
    burst.Render(zov::ARGB(0xFFFFFFFFu));
    render->EndFrame();
    const Picture actual = ReadBack();
    ASSERT_EQ(actual.size(), kSize * kSize * 4u);

    test::ExpectMatchesReference(actual, kSize, kReference, "particle_burst_actual.png");
}

} // namespace
