// The shipped pictures on the OpenGL device (SDL's offscreen driver): every
// shader script of the game drawn side by side into one contact sheet,
// written to the build folder (contact_sheet.png) for a person to look at;
// and a picture whose sides are not powers of two shown one to one.
#include "support/ContentReferences.h"
#include "support/GLWindowFixture.h"
#include "support/ReferencePicture.h"

#include "engine/core/FileSystem.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Texture.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned kWidth = 2048, kHeight = 2048;
const unsigned kCellWidth = 106, kCellHeight = 100, kColumns = kWidth / kCellWidth;
const float kPictureBox = 84.0f;
const uint32_t kBackground = 0xFF2A2840, kBackdrop = 0xFF56546E;
const std::string kGame = ZOV_GAME_DIR_FROM_TESTS;

using zov::ARGB;

class ContactSheetGLTest : public test::GLWindowTestWith<zov::Application> {
protected:
    ContactSheetGLTest() : GLWindowTestWith(kWidth, kHeight, "contact_sheet", "0x2A2840") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        // The game as it runs: its folder, its effects and resources.pack.
        test::AddGameWithPack();
    }

    // The colour bytes of a pixel of a read-back frame.
    const uint8_t* At(const test::Picture& screen, unsigned x, unsigned y) const
    {
        return &screen[(static_cast<size_t>(y) * mWidth + x) * 4];
    }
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

    const test::Picture screen = ReadBack();
    ASSERT_EQ(screen.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    const std::string sheet = ZOV_CONTACT_SHEET;
    EXPECT_TRUE(test::WritePng(sheet, screen, kWidth, kHeight)) << sheet;

    // A picture that draws nothing (a missing texture, all of it see-through)
    // leaves its box the backdrop's colour.
    const uint8_t backdrop[3] = {(kBackdrop >> 16) & 0xFF, (kBackdrop >> 8) & 0xFF, kBackdrop & 0xFF};
    for (const Box& box : boxes) {
        const uint8_t* edge = At(screen, box.edgeX, box.edgeY);
        ASSERT_EQ(std::abs(edge[0] - backdrop[0]) + std::abs(edge[1] - backdrop[1]) +
                      std::abs(edge[2] - backdrop[2]),
                  0)
            << box.name << ": its backdrop was not drawn";
        size_t shown = 0, all = 0;
        for (unsigned y = box.y0; y < box.y1; ++y)
            for (unsigned x = box.x0; x < box.x1; ++x, ++all) {
                const uint8_t* p = At(screen, x, y);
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
    const test::Picture screen = ReadBack();
    ASSERT_GE(render->GetPresentParams().BackBufferWidth, 800u);
    ASSERT_EQ(screen.size(), static_cast<size_t>(kWidth) * kHeight * 4);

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
                    const int d = std::abs(At(screen, px, py)[c] - picture[(py * 800 + px) * 3 + c]);
                    if (d > worst) {
                        worst = d;
                        worstX = px;
                        worstY = py;
                    }
                }
    stbi_image_free(picture);
    EXPECT_LE(worst, 3) << "at (" << worstX << ", " << worstY << ")";
    EXPECT_EQ(At(screen, 801, 300)[0], 0x2A);
    EXPECT_EQ(At(screen, 400, 601)[2], 0x40);
}

} // namespace
