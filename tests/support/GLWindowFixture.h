// The base of tests that draw through the engine's OpenGL device (SDL's
// offscreen driver, Mesa's software renderer) into a window of a given size
// and read the presented frame back. Everything it sets up is put back.
#pragma once

#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

typedef std::vector<uint8_t> Picture; // RGBA, rows from the top

class GLWindowTest : public RestoringTest {
protected:
    GLWindowTest(unsigned width, unsigned height, const char* name) : mWidth(width), mHeight(height), mName(name) {}

    void SetUp() override
    {
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::g_logfile->SetValue(TempPath(mName + ".log"));
        zov::r_background->SetValue("0xFF101820");
        SetApplication(&app);
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", mName.c_str(), mName.c_str()));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK) << "no OpenGL device; see the log and standard error";
        ASSERT_EQ(render->SetVideoMode(false, mWidth, mHeight, nullptr, nullptr), zov::ZOV_OK);
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        // Interface units as pixels.
        zov::Viewport* viewport = zov::Viewport::Instance();
        mOldWidth = viewport->GetWidth();
        mOldHeight = viewport->GetHeight();
        viewport->SetSize(mWidth, mHeight);
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        zov::Viewport::Instance()->SetSize(mOldWidth, mOldHeight);
        if (render)
            render->Shutdown();
        if (app.GetWindow())
            DestroyWindow(app.GetWindow());
        SetApplication(nullptr);
        plat::SetWindowBackend(plat::WindowBackend::Null);
    }

    // The last presented frame.
    Picture ReadBack()
    {
        Picture rgba;
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(render->GetDevice()->CreateImageSurface(mWidth, mHeight, D3DFMT_A8R8G8B8, &surface), D3D_OK);
        if (!surface)
            return rgba;
        EXPECT_EQ(render->GetDevice()->GetFrontBuffer(surface), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        rgba.resize(static_cast<size_t>(mWidth) * mHeight * 4);
        for (unsigned y = 0; y < mHeight; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
            for (unsigned x = 0; x < mWidth; ++x) {
                uint8_t* out = &rgba[(y * mWidth + x) * 4];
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

    zov::Application app;
    zov::Render* render = nullptr;
    const unsigned mWidth, mHeight;

private:
    const std::string mName;
    unsigned mOldWidth = 0, mOldHeight = 0;
};

} // namespace test
