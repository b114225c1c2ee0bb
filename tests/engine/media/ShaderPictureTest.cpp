// The game's eight 2D effects and an animated map, drawn through shaders on
// the OpenGL device (SDL's offscreen driver) and read back. A context that
// cannot be made fails the test: it never passes without drawing.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/media/AnimMap.h"
#include "engine/media/Effect.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Texture.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Pre-transformed vertex matching the format set before drawing: position with rhw, diffuse
// colour, one texture pair. DrawPrimitiveUP reads the fields at stride sizeof(SpriteVertex) in the
// format's order, so their order and sizes must stay as they are.
struct SpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

// Column i of the picture draws kEffects[i]. The checks below expect this order; index 6 is the
// mask effect, which gets a green vertex colour.
const char* const kEffects[] = {"2d_alpha_sprite", "2d_alpha_sprite_add", "2d_alpha_sprite_sub",
                                "2d_font",         "2d_font_filtered",    "2d_font_filtered_add",
                                "2d_mask_sprite",  "2d_noalpha_sprite"};

// Each test opens an SDL window with an OpenGL device on a grey background. TearDown undoes each
// of these settings, back to the automatic renderer and the null window, so later tests start from
// the defaults.
class ShaderPictureTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        plat::SetRenderBackend(plat::RenderBackend::OpenGL);
        // Grey 64 in every channel; the expected blends below are worked out over it.
        zov::r_background->SetValue("0x404040");
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "picture.log", "ShaderPictureTest", "picture"))
            << "no SDL window";
        ASSERT_EQ(render->Init(), zov::ZOV_OK) << "no OpenGL device; see the log " << zov::g_logfile->GetValue();
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        zov::r_background->SetValue("0");
        plat::SetRenderBackend(plat::RenderBackend::Automatic);
        plat::SetWindowBackend(plat::WindowBackend::Null);
    }

    // The presented picture as ARGB words, rows from the top.
    std::vector<D3DCOLOR> Screen(unsigned& width)
    {
        // Copies the front buffer into a lockable A8R8G8B8 surface. Rows are copied one at a time
        // because the lock's Pitch can be more than width x 4. If no surface is made, the
        // zero-filled vector is returned, so callers still index in range and fail on colour
        // instead.
        width = render->GetPresentParams().BackBufferWidth;
        const unsigned height = render->GetPresentParams().BackBufferHeight;
        std::vector<D3DCOLOR> pixels(static_cast<size_t>(width) * height);
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(render->GetDevice()->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, &surface), D3D_OK);
        if (!surface)
            return pixels;
        EXPECT_EQ(render->GetDevice()->GetFrontBuffer(surface), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (unsigned y = 0; y < height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width],
                        static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch, width * 4);
        surface->UnlockRect();
        surface->Release();
        return pixels;
    }

    // One 30 x 30 quad at column i through the shader, its texture
    // rectangle mapped onto the Direct3D texture as the batched drawing does.
    void DrawColumn(int i, zov::Shader& shader, const zov::ShaderConsts& consts, D3DCOLOR colour)
    {
        // Starts with the whole texture. An animated map whose frame size is not 1 narrows this to
        // the current frame's rectangle, and the texture's transform then scales it onto the
        // picture inside its power-of-two padding. For the 12 x 6 atlas in a 16 x 8 texture the
        // scale is 0.75, so frame 6's u 0.5..0.75, v 0.5..1 becomes u 0.375..0.5625, v
        // 0.375..0.75.
        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
        const zov::Shader::MapRecord* map = shader.GetStageRecord(0);
        ASSERT_NE(map, nullptr) << "the probe found no texture on stage 0";
        if (map->fu != 1.0f || map->fv != 1.0f)
            zov::GetAnimMapFrameRect(zov::GetAnimMapFrame(*map, &consts), map->fu, map->fv, u0, v0, u1, v1);
        const zov::Mat4& m = map->texture->GetTransform();
        u0 *= m.m[0][0];
        u1 *= m.m[0][0];
        v0 *= m.m[1][1];
        v1 *= m.m[1][1];
        // Column i covers pixels 10 + 40 i to 40 + 40 i across and 10 to 40 down, so its centre is
        // (25 + 40 i, 25) and 10-pixel gaps of background lie between columns. The half-pixel
        // shift lines texel centres up with pixel centres.
        const float x0 = 10.0f + 40.0f * i - 0.5f, x1 = x0 + 30.0f, y0 = 9.5f, y1 = 39.5f;
        const SpriteVertex quad[4] = {{x0, y0, 0, 1, colour, u0, v0},
                                      {x1, y0, 0, 1, colour, u1, v0},
                                      {x0, y1, 0, 1, colour, u0, v1},
                                      {x1, y1, 0, 1, colour, u1, v1}};
        IDirect3DDevice8* device = render->GetDevice();
        // The shader sets up its effect and textures and calls back once per pass to draw the quad
        // as a two-triangle strip.
        shader.Render(consts,
                      [&] { device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex)); });
    }

    zov::Render* render = zov::Render::Instance();
    zov::Application app;
};

::testing::AssertionResult Near(D3DCOLOR actual, int r, int g, int b)
{
    // Compares red, green and blue within 3 each and ignores alpha, leaving room for rounding in
    // blending.
    const int ar = (actual >> 16) & 0xFF, ag = (actual >> 8) & 0xFF, ab = actual & 0xFF;
    if (std::abs(ar - r) > 3 || std::abs(ag - g) > 3 || std::abs(ab - b) > 3)
        return ::testing::AssertionFailure()
               << "(" << ar << ", " << ag << ", " << ab << ") is not near (" << r << ", " << g << ", " << b << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(ShaderPictureTest, TheEightEffectsAndAnAnimatedMapDrawSideBySide)
{
    // The effects as the game ships them, found the way the game finds them.
    test::ScratchFolder dir("picture");
    // ZOV_SOURCE_DIR locates the shipped .fx files. Copying them under fx/dx8 in the scratch
    // folder and adding that folder at high priority lets g_effectCache resolve each bare effect
    // name.
    const std::filesystem::path content = std::filesystem::path(ZOV_SOURCE_DIR) / "content" / "fx" / "dx8";
    for (const char* name : kEffects)
        dir.Write(std::string("fx/dx8/") + name + ".fx",
                  test::ReadFile((content / (std::string(name) + ".fx")).string()));
    zov::FileSystem::Instance()->AddSearchPath(dir.Prefix() + "fx\\dx8\\", zov::FileSystem::kHighPriority);
    for (const char* name : kEffects)
        ASSERT_TRUE(zov::g_effectCache.Get(name)) << name;

    // A 3 x 3 picture, half transparent, in a 4 x 4 texture.
    dir.Write("pic.tga", test::MakeTga(3, 3, test::Solid(3, 3, 0x80C86432)));
    // A 4 x 2 grid of 3 x 3 frames, frame k with red 30 k, in a 16 x 8 texture.
    std::vector<uint32_t> atlas(12 * 6);
    // Frame k = (y / 3) x 4 + x / 3 runs from 0 to 7 over the 4 x 2 grid. Its red, 30 k, is at
    // most 210, so frame 6 is (180, 0, 160).
    for (unsigned y = 0; y < 6; ++y)
        for (unsigned x = 0; x < 12; ++x)
            atlas[y * 12 + x] = 0xFF000000u | ((30u * ((y / 3) * 4 + x / 3)) << 16) | 0x0000A0u;
    dir.Write("atlas.tga", test::MakeTga(12, 6, atlas));

    std::vector<boost::shared_ptr<zov::Shader>> shaders;
    for (const char* name : kEffects) {
        // The two font effects take their texture as FontTex and the others as DiffuseTex,
        // matching the parameter each effect binds.
        const char* param = std::strncmp(name, "2d_font", 7) == 0 ? "FontTex" : "DiffuseTex";
        dir.Write(std::string(name) + ".shader", std::string("shader\n{\n    effect ") + name + "\n    map " +
                                                     param + " " + dir.Prefix() + "pic\n}\n");
        shaders.push_back(zov::g_shaderCache.Get(dir.Prefix() + name + ".shader"));
        ASSERT_TRUE(shaders.back()) << name;
    }
    dir.Write("anim.shader",
              "shader { effect 2d_noalpha_sprite animmap DiffuseTex " + dir.Prefix() + "atlas 0.25 0.5 8 4 }");
    boost::shared_ptr<zov::Shader> anim = zov::g_shaderCache.Get(dir.Prefix() + "anim.shader");
    ASSERT_TRUE(anim);
    // At 4 frames a second, 1.6 s gives 6.4, so frame 6 of the 8.
    boost::shared_ptr<zov::ShaderConsts> time(new zov::ShaderConsts);
    time->mFloats["zov_DiffuseTex_time"] = 1.6f; // frame 6

    render->BeginFrame();
    // No depth test and no culling, so neither depth nor the strip's winding can drop a quad.
    render->SetRenderState(zov::RS_ZENABLE, 0);
    render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
    render->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    const zov::ShaderConsts none;
    for (size_t i = 0; i < shaders.size(); ++i)
        DrawColumn(static_cast<int>(i), *shaders[i], none, i == 6 ? 0xFF00FF00 : 0xFFFFFFFF);
    DrawColumn(8, *anim, *time, 0xFFFFFFFF);
    render->EndFrame();

    unsigned width = 0;
    const std::vector<D3DCOLOR> screen = Screen(width);
    // The centre pixel of a column's quad, on row 25.
    auto at = [&](int column) { return screen[25u * width + 25u + 40u * column]; };
    // The picture (200, 100, 50) at alpha 128 over the grey 64 background.
    EXPECT_TRUE(Near(at(0), 132, 82, 57)) << "alpha sprite: blended";
    // Additive: the picture scaled by its alpha, about (100, 50, 25), added to 64 gives (164, 114,
    // 89).
    EXPECT_TRUE(Near(at(1), 164, 114, 89)) << "additive sprite";
    // Subtractive: 64 less (100, 50, 25) gives (0, 14, 39), with red clamped at 0.
    EXPECT_TRUE(Near(at(2), 0, 14, 39)) << "subtractive sprite";
    EXPECT_TRUE(Near(at(3), 132, 82, 57)) << "font";
    EXPECT_TRUE(Near(at(4), 132, 82, 57)) << "filtered font";
    EXPECT_TRUE(Near(at(5), 164, 114, 89)) << "filtered additive font";
    // The green vertex colour at the picture's alpha over the background: 255 x 0.5 + 32 gives 160
    // green, and red and blue are 32.
    EXPECT_TRUE(Near(at(6), 32, 160, 32)) << "mask: the green vertex colour in the picture's shape";
    // The picture's colour at full strength, its alpha ignored.
    EXPECT_TRUE(Near(at(7), 200, 100, 50)) << "opaque sprite";
    EXPECT_TRUE(Near(at(8), 180, 0, 160)) << "animated map at 1.6 s: frame 6";
    // Between the quads: the background.
    EXPECT_TRUE(Near(screen[25u * width + 45u], 64, 64, 64));
    // y 45 lies below every quad, since they all end at y 40.
    EXPECT_TRUE(Near(screen[45u * width + 25u], 64, 64, 64));
}

} // namespace
