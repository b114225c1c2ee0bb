// Every control kind on the OpenGL device (SDL's offscreen driver, Mesa's
// software renderer): tests/data/ui/controls.interface with its message
// book, drawn through a composite, read back and compared with the
// committed picture tests/data/ui_controls.png. ZOV_UPDATE_REFERENCE=1
// writes the picture anew.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/ReferencePicture.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/BooksManager.h"
#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MessagesBook.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIInterface.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const unsigned kSize = 256;
const char* const kReference = ZOV_TEST_DATA_DIR "/ui_controls.png";
const uint32_t kBackground = 0xFF203040;

std::string Prefix(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path + "\\";
}

// RGBA bytes, rows from the top.
typedef std::vector<uint8_t> Picture;

class ScreenApp : public zov::Application {
public:
    zov::UIInterface ui;
    zov::UIInterface* GetInterface() override { return &ui; }
    void Render() override { ui.Render(zov::Vec2(0, 0), zov::Vec2(1, 1)); }
};

class UIControlsGLTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::g_logfile->SetValue(test::TempPath("ui_controls_gl.log"));
        zov::r_background->SetValue("0xFF203040");
        test::SetApplication(&app);
        ASSERT_GE(app.Init(nullptr, "", "UIControlsGLTest", "controls"), 0);
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), 0) << "no OpenGL device; see the log and standard error";
        ASSERT_EQ(render->SetVideoMode(false, kSize, kSize, nullptr, nullptr), 0);
        // What the game sets up before it draws its screens.
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        zov::Viewport::Instance()->SetSize(kSize, kSize);

        // A 4 x 4 checker of white and orange, and a 16 x 16 ramp: blue to
        // red from left to right, darker towards the bottom.
        std::vector<uint32_t> checker(16 * 16);
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 16; ++x)
                checker[y * 16 + x] = ((x / 4 + y / 4) % 2) ? 0xFFE07020 : 0xFFFFFFFF;
        std::vector<uint32_t> ramp(16 * 16);
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 16; ++x) {
                const uint32_t light = 255 - y * 8;
                ramp[y * 16 + x] = 0xFF000000u | ((x * 16 * light / 255) << 16) | (((255 - x * 16) * light / 255));
            }
        folder.Write("ui_checker.tga", test::MakeTga(16, 16, checker));
        folder.Write("ui_ramp.tga", test::MakeTga(16, 16, ramp));
        folder.Write("ui_checker.shader", "shader { effect 2d_alpha_sprite map DiffuseTex ui_checker.tga }");
        folder.Write("ui_ramp.shader", "shader { effect 2d_alpha_sprite map DiffuseTex ui_ramp.tga }");

        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
        fs->AddSearchPath(Prefix(ZOV_TEST_DATA_DIR "/ui"), zov::FileSystem::kHighPriority);
        fs->AddSearchPath(Prefix(ZOV_GAME_DIR_FROM_TESTS), zov::FileSystem::kLowPriority);
        fs->AddSearchPath(Prefix(ZOV_GAME_DIR_FROM_TESTS "/fx/dx8"), zov::FileSystem::kLowPriority);

        zov::MessagesBook book;
        ASSERT_GE(book.LoadFile("controls.messages"), 0);
        zov::BooksManager::Instance()->AddBook(book);
    }

    void TearDown() override
    {
        app.ui.mRoot.reset();
        repository.Clear();
        zov::Caches::Instance()->ClearAll();
        if (render)
            render->ReleaseDevice();
        if (app.GetWindow())
            DestroyWindow(app.GetWindow());
        test::SetApplication(nullptr);
        zov::r_background->SetValue("0");
        plat::SetWindowBackend(plat::WindowBackend::Null);
    }

    // The presented picture as RGBA bytes (alpha made opaque).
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

    // The pixel under a point in units (origin at the centre, y up).
    static uint32_t At(const Picture& p, int ux, int uy)
    {
        const unsigned x = static_cast<unsigned>(ux + int(kSize) / 2),
                       y = static_cast<unsigned>(int(kSize) / 2 - uy);
        const uint8_t* c = &p[(y * kSize + x) * 4];
        return 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }

    test::ScratchFolder folder{"ui_controls_gl"};
    ScreenApp app;
    zov::Render* render = nullptr;
    zov::UIRepository repository;
};

TEST_F(UIControlsGLTest, EveryControlKindMatchesTheReferencePicture)
{
    ASSERT_EQ(repository.LoadFile("controls.interface"), 0);
    app.ui.mRoot = repository.GetControl("all");
    ASSERT_TRUE(app.ui.mRoot);
    auto title = boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetText(), L"Every control");

    render->BeginFrame();
    app.Render();
    render->EndFrame();
    const Picture actual = ReadBack();
    ASSERT_EQ(actual.size(), kSize * kSize * 4u);

    // The bars: a quarter of the horizontal one from its left edge (-100),
    // the lower half of the vertical one (y 20 to 100).
    EXPECT_NE(At(actual, -95, -60), kBackground);
    EXPECT_EQ(At(actual, -45, -60), kBackground);
    EXPECT_NE(At(actual, 100, 25), kBackground);
    EXPECT_EQ(At(actual, 100, 95), kBackground);
    // The horizontal bar's left end shows the blue end of the ramp.
    EXPECT_GT(At(actual, -99, -60) & 0xFF, (At(actual, -99, -60) >> 16) & 0xFF);

    test::ExpectMatchesReference(actual, kSize, kReference, "ui_controls_actual.png");
}

} // namespace
