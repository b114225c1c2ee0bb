// The OpenGL device (SDL's offscreen driver, Mesa's software renderer) with
// the shipped content, a square screen whose interface units are pixels,
// and a seeded random source, for the field's and the effects' sheets.
#pragma once

#include "game/app/Application.h"
#include "game/effects/EffectsManager.h"

#include "support/ReferencePicture.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Mat4.h"
#include "engine/core/Pack.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace test {

class FieldPictureGLTest : public RestoringTest {
protected:
    static const unsigned kSize = 512;

    void SetUp() override
    {
        mScratch = zov::ParticleSystem::Scratch();
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::g_logfile->SetValue(TempPath("field_pictures.log"));
        zov::r_background->SetValue("0xFF2A2840");
        app = ::Application::Instance();
        ASSERT_PRED1(zov::Succeeded, app->Init(nullptr, "", "FieldPictureGLTest", "field"));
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
        viewport->SetSize(kSize, kSize);
        // Triangles come in interface units from the top-left corner, as the
        // screens set the projection for them.
        zov::Mat4 projection;
        projection.m[0][0] = 2.0f / static_cast<float>(kSize);
        projection.m[1][1] = -2.0f / static_cast<float>(kSize);
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        render->SetTransform(D3DTS_PROJECTION, projection);

        std::string game = ZOV_GAME_DIR_FROM_TESTS;
        std::replace(game.begin(), game.end(), '/', '\\');
        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(game + "\\", zov::FileSystem::kLowPriority);
        fs->AddSearchPath(game + "\\fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        ASSERT_EQ(pack->LoadFile(std::string(ZOV_GAME_DIR_FROM_TESTS) + "/resources.pack"), zov::ZOV_OK);
        fs->AddPack(pack);
        plat::srand(28);
    }

    void TearDown() override
    {
        EffectsManager::Instance()->Clear();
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

    // One frame of the drawing, read back from the screen as RGBA rows from the top.
    std::vector<uint8_t> Draw(const std::function<void()>& draw)
    {
        render->BeginFrame();
        draw();
        render->EndFrame();
        std::vector<uint8_t> rgba;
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

    ::Application* app = nullptr;
    zov::Render* render = nullptr;
    unsigned oldWidth = 0, oldHeight = 0;
    zov::ParticleSubSystem mScratch;
};

} // namespace test
