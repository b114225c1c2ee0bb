// The base of tests that draw through the engine's OpenGL device (SDL's
// offscreen driver, Mesa's software renderer) into a window of a given size
// and read the presented frame back. The window is the one of the
// application the engine reaches: the game's in the game's tests, one of the
// test's own in the engine's (GLWindowTestWith). Everything it sets up is put
// back.
#pragma once

#include "support/DeviceWindowFixture.h"
#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Application.h"
#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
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

// ARGB words as a picture, made opaque.
inline Picture ToPicture(const std::vector<D3DCOLOR>& argb)
{
    Picture rgba;
    rgba.reserve(argb.size() * 4);
    for (D3DCOLOR c : argb) {
        rgba.push_back(static_cast<uint8_t>(c >> 16));
        rgba.push_back(static_cast<uint8_t>(c >> 8));
        rgba.push_back(static_cast<uint8_t>(c));
        rgba.push_back(255);
    }
    return rgba;
}

// The built game folder and its effects folder as the game searches them,
// after whatever a test puts first.
inline void AddGameFolder()
{
    zov::FileSystem* fs = zov::FileSystem::Instance();
    fs->AddSearchPath(NamePrefix(ZOV_GAME_DIR_FROM_TESTS), zov::FileSystem::kLowPriority);
    fs->AddSearchPath(NamePrefix(ZOV_GAME_DIR_FROM_TESTS "/fx/dx8"), zov::FileSystem::kLowPriority);
}

// The game folder and its resources.pack: the shipped content whole.
inline void AddGameWithPack()
{
    AddGameFolder();
    boost::shared_ptr<zov::Pack> pack(new zov::Pack);
    ASSERT_EQ(pack->LoadFile(ZOV_GAME_DIR_FROM_TESTS "/resources.pack"), zov::ZOV_OK);
    zov::FileSystem::Instance()->AddPack(pack);
}

class GLWindowTest : public RestoringTest {
protected:
    static constexpr const char* kDefaultBackground = "0xFF101820";

    // name: the log file's, the window class's and the title; background:
    // the colour each frame starts from, as r_background takes it.
    GLWindowTest(unsigned width, unsigned height, const char* name, const char* background = kDefaultBackground)
        : mWidth(width), mHeight(height), mName(name), mBackground(background)
    {
    }

    void SetUp() override
    {
        mOldBackend = plat::GetWindowBackend();
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        // The engine sets the viewport to the window it starts with.
        zov::Viewport* viewport = zov::Viewport::Instance();
        mOldWidth = viewport->GetWidth();
        mOldHeight = viewport->GetHeight();
        mStarted = true;
        zov::g_logfile->SetValue(TempPath(mName + ".log"));
        zov::r_background->SetValue(mBackground);
        zov::Application* app = zov::GetApplication();
        ASSERT_PRED1(zov::Succeeded, app->Init(nullptr, "", mName.c_str(), mName.c_str()));
        mWindow = app->GetWindow();
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK) << "no OpenGL device; see the log and standard error";
        ASSERT_EQ(render->SetVideoMode(false, mWidth, mHeight, nullptr, nullptr), zov::ZOV_OK);
        // What the game sets up before it draws its screens.
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        // Interface units as pixels.
        viewport->SetSize(mWidth, mHeight);
    }

    void TearDown() override
    {
        if (!mStarted)
            return;
        zov::Caches::Instance()->ClearAll();
        zov::Viewport::Instance()->SetSize(mOldWidth, mOldHeight);
        if (render)
            render->Shutdown();
        if (mWindow)
            DestroyWindow(mWindow);
        plat::SetWindowBackend(mOldBackend);
    }

    // The last presented frame.
    Picture ReadBack() { return ToPicture(ReadFrontBuffer(render->GetDevice(), mWidth, mHeight)); }

    // A pixel of a read-back frame as opaque ARGB.
    uint32_t Pixel(const Picture& picture, unsigned x, unsigned y) const
    {
        const uint8_t* c = &picture[(static_cast<size_t>(y) * mWidth + x) * 4];
        return 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }

    zov::Render* render = nullptr;
    const unsigned mWidth, mHeight;

private:
    const std::string mName;
    const std::string mBackground;
    bool mStarted = false;
    plat::WindowBackend mOldBackend = plat::WindowBackend::Null;
    unsigned mOldWidth = 0, mOldHeight = 0;
    HWND mWindow = nullptr;
};

// The same with an application of the test's own, App, made the one the
// engine reaches for the fixture's whole life (SetUp to TearDown included).
template <class App>
class GLWindowTestWith : public GLWindowTest {
protected:
    GLWindowTestWith(unsigned width, unsigned height, const char* name,
                     const char* background = kDefaultBackground)
        : GLWindowTest(width, height, name, background)
    {
        SetApplication(&app);
    }
    ~GLWindowTestWith() override { SetApplication(nullptr); }

    App app;
};

} // namespace test
