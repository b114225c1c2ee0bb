// The batched drawing on the OpenGL device (SDL's offscreen driver, Mesa's
// software renderer): a scene of sprites in several shaders, rotated
// sprites, triangles, a line and multi-line text in the generated fonts,
// read back and compared with the committed picture tests/data/
// drawtools_scene.png. ZOV_UPDATE_REFERENCE=1 writes the picture anew.
#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/ImageTestUtil.h"
#include "support/ReferencePicture.h"

#include "engine/core/FileSystem.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const unsigned kSize = 256;
const char* const kReference = ZOV_TEST_DATA_DIR "/drawtools_scene.png";

using zov::ARGB;
using zov::DrawTools;

class DrawToolsGLTest : public test::GLWindowTestWith<zov::Application> {
protected:
    DrawToolsGLTest() : GLWindowTestWith(kSize, kSize, "drawtools_gl", "0xFF203040") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
        test::AddGameFolder();

        // A 16 x 16 checker of four colours, 4-texel squares, and a 3 x 5
        // picture that the texture pads to 4 x 8.
        std::vector<uint32_t> checker(16 * 16);
        const uint32_t colours[4] = {0xFFFFFFFF, 0xFFE04020, 0xFF20A040, 0x802060E0};
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 16; ++x)
                checker[y * 16 + x] = colours[((x / 4) + 2 * (y / 4)) % 4];
        folder.Write("checker.tga", test::MakeTga(16, 16, checker));
        std::vector<uint32_t> odd(3 * 5, 0xFFFFC000);
        odd[0] = odd[14] = 0xFF0000FF;
        folder.Write("odd.tga", test::MakeTga(3, 5, odd));
        folder.Write("checker.shader", "shader { effect 2d_alpha_sprite map DiffuseTex checker.tga }");
        folder.Write("checker_add.shader", "shader { effect 2d_alpha_sprite_add map DiffuseTex checker.tga }");
        folder.Write("checker_solid.shader", "shader { effect 2d_noalpha_sprite map DiffuseTex checker.tga }");
        folder.Write("odd.shader", "shader { effect 2d_alpha_sprite map DiffuseTex odd.tga }");
    }

    boost::shared_ptr<zov::Shader> Shader(const std::string& name)
    {
        boost::shared_ptr<zov::Shader> shader = zov::g_shaderCache.Get(name);
        EXPECT_TRUE(shader) << name;
        return shader;
    }

    void DrawScene()
    {
        DrawTools& tools = render->GetDrawTools();
        const boost::shared_ptr<zov::ShaderConsts> none;
        boost::shared_ptr<zov::Shader> white = Shader("textures\\system\\white.shader");
        boost::shared_ptr<zov::Shader> checker = Shader("checker.shader");
        boost::shared_ptr<zov::Shader> add = Shader("checker_add.shader");
        boost::shared_ptr<zov::Shader> solid = Shader("checker_solid.shader");
        boost::shared_ptr<zov::Shader> odd = Shader("odd.shader");
        boost::shared_ptr<zov::Font> system = zov::g_fontCache.Get("font\\system.font");
        boost::shared_ptr<zov::Font> title = zov::g_fontCache.Get("font\\title64.font");
        ASSERT_TRUE(white && checker && add && solid && odd && system && title);

        render->BeginFrame();
        // Triangles and a line in clip space (identity matrices).
        DrawTools::TriVertex tri[6] = {{0.35f, -0.35f, 0.5f, 0xFFFF0000, 0, 0},
                                       {0.60f, -0.35f, 0.5f, 0xFF00FF00, 1, 0},
                                       {0.475f, 0.0f, 0.5f, 0xFF0000FF, 0, 1},
                                       {0.65f, -0.35f, 0.5f, 0xFFFFFFFF, 0, 0},
                                       {0.95f, -0.35f, 0.5f, 0xFFFFFFFF, 1, 0},
                                       {0.80f, 0.0f, 0.5f, 0xFFFFFFFF, 1, 1}};
        tools.PushDrawTris(1, tri, white, none);
        tools.PushDrawTris(1, tri + 3, checker, none);
        tools.PushDrawLine(zov::Vec3(-0.9f, -0.95f, 0.5f), zov::Vec3(0.9f, -0.95f, 0.5f), ARGB(0xFFFFFFFF),
                           ARGB(0xFFFF00FF));

        // Plain and rotated colour sprites, one batch.
        tools.PushDraw2DSprite(30, 20, 40, 20, 0, ARGB(0xFFE03030), white, none, 0, 0, 1, 1, 0, 1, false);
        tools.PushDraw2DSprite(90, 30, 40, 20, 8192, ARGB(0xFF30E030), white, none, 0, 0, 1, 1, 0, 1, false);
        tools.PushDraw2DSprite(95, 35, 50, 30, -4096, ARGB(0x803030FF), white, none, 0, 0, 1, 1, 0, 1, true);
        // Textured sprites in three more shaders.
        tools.PushDraw2DSprite(160, 30, 48, 48, 5461, ARGB(0xFFFFFFFF), checker, none, 0, 0, 1, 1, 0, 1, false);
        tools.PushDraw2DSprite(225, 30, 40, 40, 0, ARGB(0xFF808080), add, none, 0, 0, 1, 1, 0, 1, false);
        tools.PushDraw2DSprite(225, 80, 32, 32, 0, ARGB(0xFFFFFFFF), solid, none, 0, 0, 0.5f, 0.5f, 0, 1, false);
        tools.PushDraw2DSprite(160, 85, 24, 40, 0, ARGB(0xFFFFFFFF), odd, none, 0, 0, 1, 1, 0, 1, false);

        // Text: three lines with a tab in the system font, a title at half size.
        tools.PushDraw2DText(*system, 8, 104, 1, 1,
                             L"Lanternfall: fonts and sprites\n\tTab 0123456789\n"
                             L"\u0416\u0451\u043B\u0442\u044B\u0439 \u00E9t\u00E9 \u00BFqu\u00E9?",
                             ARGB(0xFFFFFFFF), none, 0, 1);
        tools.PushDraw2DText(*title, 8, 160, 0.5f, 0.5f, L"Title 64\nsecond line", ARGB(0xFFFFE080), none, 0, 1);
        render->EndFrame();
    }

    test::ScratchFolder folder{"drawtools_gl"};
};

TEST_F(DrawToolsGLTest, SceneMatchesTheReferencePicture)
{
    DrawScene();
    const test::Picture actual = ReadBack();
    ASSERT_EQ(actual.size(), kSize * kSize * 4u);

    // The unrotated sprite covers exactly the pixels of its rectangle:
    // centre (30, 20), 40 x 20 gives columns 10 to 49 and rows 10 to 29.
    EXPECT_EQ(Pixel(actual, 10, 10), 0xFFE03030u);
    EXPECT_EQ(Pixel(actual, 49, 29), 0xFFE03030u);
    EXPECT_EQ(Pixel(actual, 9, 10), 0xFF203040u);
    EXPECT_EQ(Pixel(actual, 50, 29), 0xFF203040u);
    EXPECT_EQ(Pixel(actual, 10, 30), 0xFF203040u);
    // The padded 3 x 5 picture is stretched over its sprite, corners included:
    // blue texels at its top-left and bottom-right, yellow between.
    EXPECT_EQ(Pixel(actual, 149, 66) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(Pixel(actual, 160, 85) & 0xFFFFFF, 0xFFC000u);

    test::ExpectMatchesReference(actual, kSize, kReference, "drawtools_scene_actual.png");
}

} // namespace
