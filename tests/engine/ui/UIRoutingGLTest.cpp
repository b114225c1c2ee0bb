// End to end on the OpenGL device: an interface file and its script; a
// mouse click posted to the window reaches the button's Lua handler through
// the window procedure, and the lamp it recolours is seen in the read-back.
#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/LuaScript.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIBindings.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIInterface.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <luabind/luabind.hpp>

namespace {

const unsigned kSize = 256;

// A test control: a rectangle filled with its colour (interface units are
// pixels here, origin at the centre, y up).
class Swatch : public zov::UIObject {
public:
    void Render(const zov::ARGB& color, const zov::Vec2&, const zov::Vec2&) override
    {
        static boost::shared_ptr<zov::Shader> white;
        white = zov::g_shaderCache.Get("textures\\system\\white.shader");
        const zov::ARGB c = zov::MultiplyARGB(color, mColor);
        zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(mX + kSize / 2.0f, kSize / 2.0f - mY, 2 * mWidth,
                                                                 2 * mHeight, 0, c, white,
                                                                 boost::shared_ptr<zov::ShaderConsts>(), 0, 0, 1,
                                                                 1, 0, 1, true);
        white.reset();
    }
};

// The application whose interface the window procedure feeds.
class ScreenApp : public zov::Application {
public:
    zov::UIInterface ui;
    zov::UIInterface* GetInterface() override { return &ui; }
    void Render() override { ui.Render(zov::Vec2(0, 0), zov::Vec2(1, 1)); }
};

// Colours within a few steps per channel: the white tints of the composite
// (255 x 255 gives 254) and the rasteriser's rounding.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (a - e > 6 || e - a > 6)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

std::string Prefix(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path + "\\";
}

class UIRoutingGLTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::g_logfile->SetValue(test::TempPath("ui_routing_gl.log"));
        test::SetApplication(&app);
        ASSERT_GE(app.Init(nullptr, "", "UIRoutingGLTest", "routing"), 0);
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), 0) << "no OpenGL device; see the log and standard error";
        ASSERT_EQ(render->SetVideoMode(false, kSize, kSize, nullptr, nullptr), 0);
        // What the game sets up before it draws its screens.
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        zov::Viewport::Instance()->SetSize(kSize, kSize);
        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(Prefix(ZOV_TEST_DATA_DIR "/ui"), zov::FileSystem::kHighPriority);
        fs->AddSearchPath(Prefix(ZOV_GAME_DIR_FROM_TESTS), zov::FileSystem::kLowPriority);
        fs->AddSearchPath(Prefix(ZOV_GAME_DIR_FROM_TESTS "/fx/dx8"), zov::FileSystem::kLowPriority);
        zov::UIFactory::Instance()->Register("swatch", [] { return boost::make_shared<Swatch>(); });
        zov::LuaScript::SetUIRegistrar(&zov::RegisterUIClasses);
        ASSERT_EQ(zov::LuaScript::Instance()->Init(), 0);
    }

    void TearDown() override
    {
        app.ui.mRoot.reset();
        repository.Clear();
        zov::LuaScript::Instance()->Shutdown();
        zov::Caches::Instance()->ClearAll();
        if (render)
            render->ReleaseDevice();
        if (app.GetWindow())
            DestroyWindow(app.GetWindow());
        test::SetApplication(nullptr);
        plat::SetWindowBackend(plat::WindowBackend::Null);
    }

    void Frame()
    {
        render->BeginFrame();
        app.Render();
        render->EndFrame();
    }

    // The presented colour at a pixel, as 0xRRGGBB.
    uint32_t PixelAt(unsigned x, unsigned y)
    {
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(render->GetDevice()->CreateImageSurface(kSize, kSize, D3DFMT_A8R8G8B8, &surface), D3D_OK);
        if (!surface)
            return 0;
        EXPECT_EQ(render->GetDevice()->GetFrontBuffer(surface), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const uint32_t pixel =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
        surface->UnlockRect();
        surface->Release();
        return pixel & 0xFFFFFF;
    }

    // Takes and dispatches every queued message, as the main loop's message step does.
    void DeliverMessages()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }

    ScreenApp app;
    zov::Render* render = nullptr;
    zov::UIRepository repository;
};

TEST_F(UIRoutingGLTest, AClickOnTheButtonCallsItsHandlerWhichRecoloursTheLamp)
{
    ASSERT_EQ(repository.LoadFile("routing.interface"), 0);
    zov::DoFile("routing.lua");
    app.ui.mRoot = repository.GetControl("all");
    ASSERT_TRUE(app.ui.mRoot);

    Frame();
    const unsigned lampX = kSize / 2 + 64, lampY = kSize / 2;
    EXPECT_TRUE(Near(PixelAt(lampX, lampY), 0x20C040));
    EXPECT_TRUE(Near(PixelAt(kSize / 2 - 64, kSize / 2), 0x2040C0));

    // The button's centre in window pixels: a move onto it, then the press.
    const LPARAM point = MAKELPARAM(kSize / 2 - 64, kSize / 2);
    plat::PostInputMessage(app.GetWindow(), WM_MOUSEMOVE, 0, point);
    DeliverMessages();
    plat::PostInputMessage(app.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    DeliverMessages();

    Frame();
    EXPECT_TRUE(Near(PixelAt(lampX, lampY), 0xE6281E));
    zov::LuaScript::ScopedLock lock;
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(zov::LuaScript::Instance()->mState)["clicks"]), 1);
}

TEST_F(UIRoutingGLTest, AClickBesideTheButtonChangesNothing)
{
    ASSERT_EQ(repository.LoadFile("routing.interface"), 0);
    zov::DoFile("routing.lua");
    app.ui.mRoot = repository.GetControl("all");
    const LPARAM point = MAKELPARAM(10, 10);
    plat::PostInputMessage(app.GetWindow(), WM_MOUSEMOVE, 0, point);
    plat::PostInputMessage(app.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    DeliverMessages();
    Frame();
    EXPECT_TRUE(Near(PixelAt(kSize / 2 + 64, kSize / 2), 0x20C040));
}

} // namespace
