// The shipped pictures on the OpenGL device (SDL's offscreen driver): every
// shader script of the game drawn side by side into one contact sheet,
// written to the build folder (contact_sheet.png) for a person to look at;
// and a picture whose sides are not powers of two shown one to one.
#include "support/ContentReferences.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Texture.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned kWidth = 1280, kHeight = 1536;
const unsigned kCellWidth = 106, kCellHeight = 100, kColumns = kWidth / kCellWidth;
const float kPictureBox = 84.0f;
const uint32_t kBackground = 0xFF2A2840, kBackdrop = 0xFF56546E;
const std::string kGame = ZOV_GAME_DIR_FROM_TESTS;

using zov::ARGB;

// The game folder as a search-path prefix, with backslashes.
std::string Prefix(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder + "\\";
}

// RGB bytes of the presented picture, rows from the top.
struct Screen {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(unsigned x, unsigned y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

class ContactSheetGLTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::g_logfile->SetValue(test::TempPath("contact_sheet.log"));
        zov::r_background->SetValue("0x2A2840");
        test::SetApplication(&app);
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "ContactSheetGLTest", "sheet"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK) << "no OpenGL device; see the log and standard error";
        ASSERT_EQ(render->SetVideoMode(false, kWidth, kHeight, nullptr, nullptr), zov::ZOV_OK);
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);

        // The game as it runs: its folder, its effects and resources.pack.
        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(Prefix(kGame), zov::FileSystem::kLowPriority);
        fs->AddSearchPath(Prefix(kGame) + "fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        ASSERT_EQ(pack->LoadFile(kGame + "/resources.pack"), zov::ZOV_OK);
        fs->AddPack(pack);
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        if (render)
            render->Shutdown();
        if (app.GetWindow())
            DestroyWindow(app.GetWindow());
        test::SetApplication(nullptr);
        plat::SetWindowBackend(plat::WindowBackend::Null);
    }

    Screen ReadBack()
    {
        Screen screen;
        screen.width = render->GetPresentParams().BackBufferWidth;
        screen.height = render->GetPresentParams().BackBufferHeight;
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(render->GetDevice()->CreateImageSurface(screen.width, screen.height, D3DFMT_A8R8G8B8, &surface),
                  D3D_OK);
        if (!surface)
            return screen;
        EXPECT_EQ(render->GetDevice()->GetFrontBuffer(surface), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        screen.rgb.resize(static_cast<size_t>(screen.width) * screen.height * 3);
        for (unsigned y = 0; y < screen.height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
            for (unsigned x = 0; x < screen.width; ++x) {
                uint8_t* out = &screen.rgb[(static_cast<size_t>(y) * screen.width + x) * 3];
                out[0] = row[4 * x + 2];
                out[1] = row[4 * x + 1];
                out[2] = row[4 * x + 0];
            }
        }
        surface->UnlockRect();
        surface->Release();
        return screen;
    }

    zov::Application app;
    zov::Render* render = nullptr;
};

// The picture size a shader shows: its stage-0 texture, one frame of it
// for an animated map.
void ShownSize(const zov::Shader& shader, float& width, float& height)
{
    width = height = kPictureBox;
    const zov::Shader::MapRecord* map = shader.GetStageRecord(0);
    if (!map || !map->texture)
        return;
    width = map->texture->GetWidth() * map->fu;
    height = map->texture->GetHeight() * map->fv;
}

std::string ShortName(const std::string& name)
{
    std::string shown = name.substr(name.rfind('\\') + 1);
    shown = shown.substr(0, shown.size() - std::strlen(".shader"));
    return shown.size() > 16 ? shown.substr(0, 15) + "~" : shown;
}

TEST_F(ContactSheetGLTest, EveryShippedShaderDrawsAPictureOnTheSheet)
{
    std::vector<std::string> names;
    for (const test::ContentFile& file : test::ListContent(kGame, kGame + "/resources.pack"))
        if (file.name.size() > 7 && file.name.compare(file.name.size() - 7, 7, ".shader") == 0)
            names.push_back(file.name);
    ASSERT_GT(names.size(), 50u);
    ASSERT_LE((names.size() + kColumns - 1) / kColumns * kCellHeight, kHeight) << "the sheet needs more room";

    boost::shared_ptr<zov::Shader> white = zov::g_shaderCache.Get("textures\\system\\white.shader");
    boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get("font\\system.font");
    ASSERT_TRUE(white && font);
    // Animated pictures a quarter of a second in.
    boost::shared_ptr<zov::ShaderConsts> time(new zov::ShaderConsts);
    time->mFloats["zov_DiffuseTex_time"] = 0.25f;

    struct Box {
        std::string name;
        unsigned x0, y0, x1, y1;
        unsigned edgeX, edgeY; // a pixel of the backdrop beside the picture
    };
    std::vector<Box> boxes;
    std::vector<std::string> unloadable;
    zov::DrawTools& tools = render->GetDrawTools();
    render->BeginFrame();
    for (size_t i = 0; i < names.size(); ++i) {
        const float cx = (i % kColumns) * kCellWidth + kCellWidth / 2.0f;
        const float cy = (i / kColumns) * kCellHeight + 4 + kPictureBox / 2;
        tools.PushDraw2DSprite(cx, cy, kPictureBox + 4, kPictureBox + 4, 0, ARGB(kBackdrop), white, nullptr, 0, 0,
                               1, 1, 0, 1, false);
        boost::shared_ptr<zov::Shader> shader = zov::g_shaderCache.Get(names[i]);
        if (!shader) {
            unloadable.push_back(names[i]);
            continue;
        }
        float w, h;
        ShownSize(*shader, w, h);
        const float fit = std::min(kPictureBox / w, kPictureBox / h);
        w *= fit;
        h *= fit;
        tools.PushDraw2DSprite(cx, cy, w, h, 0, ARGB(0xFFFFFFFF), shader, time, 0, 0, 1, 1, 0, 1, false);
        const std::string label = ShortName(names[i]);
        tools.PushDraw2DText(*font, cx - kCellWidth / 2.0f + 3, cy + kPictureBox / 2 + 3, 0.75f, 0.75f,
                             std::wstring(label.begin(), label.end()), ARGB(0xFFE8E0C8), nullptr, 0, 1);
        boxes.push_back({names[i], static_cast<unsigned>(cx - w / 2), static_cast<unsigned>(cy - h / 2),
                         static_cast<unsigned>(cx + w / 2), static_cast<unsigned>(cy + h / 2),
                         static_cast<unsigned>(cx - kPictureBox / 2 - 1), static_cast<unsigned>(cy)});
        // The labels' glyphs would outgrow one batch of sprites.
        tools.FlushTrisAndSprites();
    }
    render->EndFrame();
    EXPECT_TRUE(unloadable.empty()) << "shaders that do not load, first: " << unloadable.front();

    const Screen screen = ReadBack();
    ASSERT_EQ(screen.rgb.size(), static_cast<size_t>(kWidth) * kHeight * 3);
    const std::string sheet = ZOV_CONTACT_SHEET;
    EXPECT_TRUE(stbi_write_png(sheet.c_str(), screen.width, screen.height, 3, screen.rgb.data(), screen.width * 3))
        << sheet;

    // A picture that draws nothing (a missing texture, all of it see-through)
    // leaves its box the backdrop's colour.
    const uint8_t backdrop[3] = {(kBackdrop >> 16) & 0xFF, (kBackdrop >> 8) & 0xFF, kBackdrop & 0xFF};
    for (const Box& box : boxes) {
        const uint8_t* edge = screen.At(box.edgeX, box.edgeY);
        ASSERT_EQ(std::abs(edge[0] - backdrop[0]) + std::abs(edge[1] - backdrop[1]) +
                      std::abs(edge[2] - backdrop[2]),
                  0)
            << box.name << ": its backdrop was not drawn";
        size_t shown = 0, all = 0;
        for (unsigned y = box.y0; y < box.y1; ++y)
            for (unsigned x = box.x0; x < box.x1; ++x, ++all) {
                const uint8_t* p = screen.At(x, y);
                shown +=
                    std::abs(p[0] - backdrop[0]) + std::abs(p[1] - backdrop[1]) + std::abs(p[2] - backdrop[2]) >
                    24;
            }
        EXPECT_GT(shown * 100, all) << box.name << " shows almost nothing; see " << sheet;
    }
}

TEST_F(ContactSheetGLTest, APaddedPictureShowsWholeAndOneToOne)
{
    // 800 x 600 lies in a 1024 x 1024 texture: the texture coordinate scale
    // keeps the padding off the screen.
    boost::shared_ptr<zov::Shader> shader = zov::g_shaderCache.Get("textures\\loading\\background.shader");
    ASSERT_TRUE(shader);
    const zov::Shader::MapRecord* map = shader->GetStageRecord(0);
    ASSERT_TRUE(map && map->texture);
    ASSERT_EQ(map->texture->GetWidth(), 800u);
    ASSERT_EQ(map->texture->GetHeight(), 600u);
    EXPECT_FALSE(map->texture->IsTransformIdentity());
    EXPECT_FLOAT_EQ(map->texture->GetTransform().m[0][0], 0.78125f);
    EXPECT_FLOAT_EQ(map->texture->GetTransform().m[1][1], 0.5859375f);

    render->BeginFrame();
    render->GetDrawTools().PushDraw2DSprite(400, 300, 800, 600, 0, ARGB(0xFFFFFFFF), shader, nullptr, 0, 0, 1, 1,
                                            0, 1, false);
    render->EndFrame();
    const Screen screen = ReadBack();
    ASSERT_GE(screen.width, 800u);

    // The picture as the game packs it.
    zov::FileSystem* fs = zov::FileSystem::Instance();
    int32_t size = 0;
    ASSERT_EQ(fs->GetFileSize("textures\\loading\\background.png", &size), zov::ZOV_OK);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    ASSERT_EQ(fs->ReadFile("textures\\loading\\background.png", bytes.data()), zov::ZOV_OK);
    int w = 0, h = 0, channels = 0;
    uint8_t* picture = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 3);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);

    // Every screen pixel of the picture's rectangle is its own texel, the
    // corners included; past the rectangle the background stays.
    int worst = 0;
    unsigned worstX = 0, worstY = 0;
    for (unsigned y = 0; y < 600; y += 7)
        for (unsigned x = 0; x < 800; x += 7)
            for (unsigned corner : {0u, 1u})
                for (int c = 0; c < 3; ++c) {
                    const unsigned px = corner ? 799 - x : x, py = corner ? 599 - y : y;
                    const int d = std::abs(screen.At(px, py)[c] - picture[(py * 800 + px) * 3 + c]);
                    if (d > worst) {
                        worst = d;
                        worstX = px;
                        worstY = py;
                    }
                }
    stbi_image_free(picture);
    EXPECT_LE(worst, 3) << "at (" << worstX << ", " << worstY << ")";
    EXPECT_EQ(screen.At(801, 300)[0], 0x2A);
    EXPECT_EQ(screen.At(400, 601)[2], 0x40);
}

} // namespace
