// End to end on the OpenGL device: an interface file and its script; a
// mouse click posted to the window reaches the button's Lua handler through
// the window procedure, and the lamp it recolours is seen in the read-back.
#include "support/GLWindowFixture.h"

#include "engine/core/FileSystem.h"
#include "engine/core/LuaScript.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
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

class UIRoutingGLTest : public test::GLWindowTestWith<ScreenApp> {
protected:
    UIRoutingGLTest() : GLWindowTestWith(kSize, kSize, "ui_routing_gl", "0") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        zov::FileSystem::Instance()->AddSearchPath(test::NamePrefix(ZOV_TEST_DATA_DIR "/ui"),
                                                   zov::FileSystem::kHighPriority);
        test::AddGameFolder();
        zov::UIFactory::Instance()->Register("swatch", [] { return boost::make_shared<Swatch>(); });
        zov::LuaScript::SetUIRegistrar(&zov::RegisterUIClasses);
        ASSERT_EQ(zov::LuaScript::Instance()->Init(), 0);
    }

    void TearDown() override
    {
        app.ui.mRoot.reset();
        repository.Clear();
        zov::LuaScript::Instance()->Shutdown();
        GLWindowTest::TearDown();
    }

    void Frame()
    {
        render->BeginFrame();
        app.Render();
        render->EndFrame();
    }

    // The presented colour at a pixel.
    uint32_t PixelAt(unsigned x, unsigned y) { return Pixel(ReadBack(), x, y); }

    // Takes and dispatches every queued message, as the main loop's message step does.
    void DeliverMessages()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }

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
