// What the sprite, the progress bar and the label queue for drawing, read
// from the batch on the recording device: quads in units and texture
// coordinates, colours, frames. The viewport is 400 x 300 units on an
// 800 x 600 back buffer, so units and pixels cannot be confused.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/UITestUtil.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UISprite.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace {

using zov::ARGB;
using zov::Vec2;

// One pass that puts DiffuseTex on stage 0.
const char* const kEffect = "texture DiffuseTex;\n"
                            "technique Main\n"
                            "{\n"
                            "    pass P0\n"
                            "    {\n"
                            "        Texture[0] = DiffuseTex;\n"
                            "    }\n"
                            "}\n";

// A queued quad back in interface units (y up), with its texture rectangle.
struct Quad {
    // Edges are interface units with the origin at the viewport centre and y up, rebuilt by
    // Quads() from the first and fourth vertex of each group; u0/v0 come from the first vertex and
    // u1/v1 from the fourth.
    float left, right, bottom, top;
    float u0, v0, u1, v1;
    uint32_t color;
};

// Each test opens a fresh application, writes one effect, one 8 x 8 white TGA and four shaders
// using them into a scratch folder, and initialises the device; an 800 x 600 back buffer behind a
// 400 x 300 viewport makes one unit two pixels, which Quads() relies on.
class UIControlDrawTest : public test::UITest {
protected:
    void SetUp() override
    {
        test::UITest::SetUp();
        // Cleared before the application opens, so nothing queued by an earlier test is left in
        // the batch.
        plat::recording::ResetAll();
        plat::ResetMessageQueue();
        // Written back in TearDown, so the limit of 256 stays with these tests.
        savedMaxSprites = zov::r_maxsprites->GetValue();
        zov::r_maxsprites->SetValue("256");
        ASSERT_GE(test::OpenApplication(app, "ui_controls_draw.log", "UIControlDrawTest", "uidraw"), 0);
        L = zov::LuaScript::Instance()->mState; // the engine's start made the Lua state anew
        folder.Write("sprite.fx", kEffect);
        folder.Write("white.tga", test::MakeTga(8, 8, test::Solid(8, 8, 0xFFFFFFFF)));
        // All four shaders map the same white texture, so the frame test tells frames apart only
        // by the shader objects the cache returns.
        for (const char* name : {"white", "a", "b", "c"})
            folder.Write(std::string(name) + ".shader", "shader { effect sprite.fx map DiffuseTex white.tga }");
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
        ASSERT_EQ(render->Init(), 0);
        // Set after Init; Quads() assumes exactly these sizes when it halves pixel positions into
        // units.
        render->GetPresentParams().BackBufferWidth = 800;
        render->GetPresentParams().BackBufferHeight = 600;
        zov::Viewport::Instance()->SetSize(400, 300);
        tools = &render->GetDrawTools();
    }

    void TearDown() override
    {
        repository.Clear();
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
        zov::r_maxsprites->SetValue(savedMaxSprites);
        test::UITest::TearDown();
    }

    // Loads a one-control interface of the viewport's size, names the control c and returns it
    // cast to Control, null when the load fails or the type differs. EXPECT is used because ASSERT
    // cannot leave a function that returns a value, so each caller checks the pointer.
    template <class Control>
    boost::shared_ptr<Control> Parse(const std::string& type, const std::string& keys)
    {
        EXPECT_EQ(Load(repository,
                       "interface { width 400 height 300 control " + type + " { base.name c " + keys + " } }"),
                  0);
        return boost::dynamic_pointer_cast<Control>(repository.GetControl("c"));
    }

    // The queued quads; unturned quads sit half a pixel before whole pixels.
    std::vector<Quad> Quads() const
    {
        std::vector<Quad> quads;
        const zov::DrawTools::SpriteVertex* v = tools->GetSpriteVertices();
        // Four vertices make one quad, and a trailing partial group is skipped. A position plus
        // 0.5 is a whole pixel, halved into units and shifted by half the viewport: a left edge at
        // -100 units is pixel 200, stored as 199.5, and (199.5 + 0.5) / 2 - 200 = -100. Pixel y
        // grows downward, so 150 minus it points up.
        for (int i = 0; i + 3 < tools->GetSpriteVertexCount(); i += 4, v += 4)
            quads.push_back(Quad{(v[0].x + 0.5f) / 2 - 200, (v[3].x + 0.5f) / 2 - 200, 150 - (v[3].y + 0.5f) / 2,
                                 150 - (v[0].y + 0.5f) / 2, v[0].u, v[0].v, v[3].u, v[3].v, v[0].color});
        return quads;
    }

    std::string savedMaxSprites;
    test::ScratchFolder folder{"ui_controls_draw"};
    zov::Application app;
    zov::Render* render = zov::Render::Instance();
    zov::DrawTools* tools = nullptr;
    zov::UIRepository repository;
    const ARGB white{0xFFFFFFFF};
};

// A bar centred at the origin, half extents 100 x 40.
struct BarCase {
    const char* name;
    const char* keys;
    Quad expected;
};

// Lets gtest name the case instead of printing its bytes.
void PrintTo(const BarCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIProgressDraw : public UIControlDrawTest, public ::testing::WithParamInterface<BarCase> {};

// The filled part starts at the left edge, or the bottom when vertical, and the texture is cut in
// the same proportion: at 0.25 the quad runs from -100 to -100 + 0.25 x 200 = -50 with u1 0.25;
// vertical at 0.5 covers -40 to 0 and v 0.5 to 1.
TEST_P(UIProgressDraw, TheFilledPartKeepsItsEdgeAndShowsThatPartOfThePicture)
{
    auto bar = Parse<zov::UIProgress>("progress", std::string("base.width 100 base.height 40 progress.shader "
                                                              "white.shader ") +
                                                      GetParam().keys);
    ASSERT_TRUE(bar);
    bar->Render(white, Vec2(0, 0), Vec2(1, 1));
    const std::vector<Quad> quads = Quads();
    // Even an empty bar queues one quad, of zero width.
    ASSERT_EQ(quads.size(), 1u);
    const Quad &q = quads[0], &e = GetParam().expected;
    EXPECT_FLOAT_EQ(q.left, e.left);
    EXPECT_FLOAT_EQ(q.right, e.right);
    EXPECT_FLOAT_EQ(q.bottom, e.bottom);
    EXPECT_FLOAT_EQ(q.top, e.top);
    EXPECT_FLOAT_EQ(q.u0, e.u0);
    EXPECT_FLOAT_EQ(q.v0, e.v0);
    EXPECT_FLOAT_EQ(q.u1, e.u1);
    EXPECT_FLOAT_EQ(q.v1, e.v1);
}

// A parsed bar without progress.value draws half full, while the unparsed bar in the next test
// reports 1.
INSTANTIATE_TEST_SUITE_P(
    Levels, UIProgressDraw,
    ::testing::Values(
        BarCase{"HorizontalQuarter", "progress.value 0.25", {-100, -50, -40, 40, 0, 0, 0.25f, 1, 0}},
        BarCase{"VerticalHalf", "progress.value 0.5 progress.vertical 1", {-100, 100, -40, 0, 0, 0.5f, 1, 1, 0}},
        BarCase{"HorizontalEmpty", "progress.value 0", {-100, -100, -40, 40, 0, 0, 0, 1, 0}},
        BarCase{"WithoutValueHalfFull", "", {-100, 0, -40, 40, 0, 0, 0.5f, 1, 0}}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return info.param.name; });

// Half extents 50 x 10 are scaled to 100 x 20 while the offset (10, 20) is added unscaled: left 10
// - 100 = -90, right 110, bottom 20 - 20 = 0, top 40.
TEST_F(UIControlDrawTest, AnUnparsedBarIsFullAndTheOffsetIsNotScaled)
{
    zov::UIProgress bar;
    bar.SetShader(zov::g_shaderCache.Get("white.shader"));
    bar.SetWidth(50);
    bar.SetHeight(10);
    EXPECT_FLOAT_EQ(bar.GetProgressValue(), 1.0f);
    bar.Render(white, Vec2(10, 20), Vec2(2, 2));
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].left, -90);
    EXPECT_FLOAT_EQ(quads[0].right, 110);
    EXPECT_FLOAT_EQ(quads[0].bottom, 0);
    EXPECT_FLOAT_EQ(quads[0].top, 40);
}

// inherited goes to Render and own is set on the sprite; drawn says whether a quad is queued,
// color is its packed ARGB.
struct TintCase {
    const char* name;
    uint32_t inherited, own;
    bool drawn;
    uint32_t color;
};

void PrintTo(const TintCase& c, std::ostream* os)
{
    *os << c.name;
}

class UISpriteTint : public UIControlDrawTest, public ::testing::WithParamInterface<TintCase> {};

// Each channel is own times inherited shifted right by 8: 0xFF x 0xFF = 65025, and 65025 >> 8 =
// 254, hence 0xFEFEFEFE; 0x80 x 0xFF >> 8 = 0x7F. A zero alpha on either side queues nothing.
TEST_P(UISpriteTint, TheColourIsTheChannelProductShiftedDown)
{
    auto sprite = Parse<zov::UISprite>("sprite", "base.width 10 base.height 10 sprite.shader white.shader");
    ASSERT_TRUE(sprite);
    sprite->SetColor(ARGB(GetParam().own));
    sprite->Render(ARGB(GetParam().inherited), Vec2(0, 0), Vec2(1, 1));
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), GetParam().drawn ? 1u : 0u);
    if (GetParam().drawn) {
        EXPECT_EQ(quads[0].color, GetParam().color);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colours, UISpriteTint,
    ::testing::Values(TintCase{"WhiteOnWhiteGivesAlpha254", 0xFFFFFFFF, 0xFFFFFFFF, true, 0xFEFEFEFE},
                      TintCase{"HalfAlphaHalves", 0x80FFFFFF, 0xFF804020, true, 0x7F7F3F1F},
                      TintCase{"OwnAlphaZeroDrawsNothing", 0xFFFFFFFF, 0x00FFFFFF, false, 0},
                      TintCase{"InheritedAlphaZeroDrawsNothing", 0x00FFFFFF, 0xFFFFFFFF, false, 0}),
    [](const ::testing::TestParamInfo<TintCase>& info) { return info.param.name; });

// base.x is scaled and the render offset is not; half height 10 x 2 = 20 gives bottom -20 and top
// 20, and u1 of 1 is the whole texture width.
TEST_F(UIControlDrawTest, ASpriteCoversItsScaledRectangleAfterTheOffset)
{
    auto sprite =
        Parse<zov::UISprite>("sprite", "base.x 5 base.width 20 base.height 10 sprite.shader white.shader");
    ASSERT_TRUE(sprite);
    sprite->Render(white, Vec2(10, 0), Vec2(2, 2));
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    // Centre 5 x 2 + 10 = 20 units, half width 40.
    EXPECT_FLOAT_EQ(quads[0].left, -20);
    EXPECT_FLOAT_EQ(quads[0].right, 60);
    EXPECT_FLOAT_EQ(quads[0].bottom, -20);
    EXPECT_FLOAT_EQ(quads[0].top, 20);
    EXPECT_FLOAT_EQ(quads[0].u1, 1);
}

TEST_F(UIControlDrawTest, FramesFollowTheFileOrderAndScriptsSwitchThemWithinRange)
{
    const std::string keys = "sprite.shader a.shader sprite.shader b.shader sprite.shader c.shader";
    auto sprite = Parse<zov::UISprite>("sprite", keys);
    ASSERT_TRUE(sprite);
    // Loading the same block again must leave three frames, not six.
    const std::string block = "{ base.name c " + keys + " }"; // the same block again
    ASSERT_GE(sprite->LoadFromMemory(block.data(), static_cast<uint32_t>(block.size())), 0);
    ASSERT_EQ(sprite->GetShaders().size(), 3u);
    EXPECT_EQ(sprite->GetShader(0), zov::g_shaderCache.Get("a.shader"));
    EXPECT_EQ(sprite->GetShader(2), zov::g_shaderCache.Get("c.shader"));
    {
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["repo"] = &repository;
    }
    // Run returns the error text, empty on success. cur_shader 2 is kept, while 3 and -1 fall
    // outside frames 0 to 2 and leave it at 2; get_shader past the last frame gives nil.
    ASSERT_EQ(Run("s = repo:get_control('c'):downcast()\n"
                  "s.cur_shader = 2\n"
                  "s.cur_shader = 3\n"
                  "s.cur_shader = -1\n"
                  "index = s.cur_shader\n"
                  "s:set_shader(0, 'c.shader')\n"
                  "first = s:get_shader(0)\n"
                  "past = tostring(s:get_shader(3))"),
              "");
    EXPECT_EQ(Number("index"), 2);
    EXPECT_EQ(sprite->GetShader(0), zov::g_shaderCache.Get("c.shader"));
    EXPECT_EQ(String("first"), "c.shader");
    EXPECT_EQ(String("past"), "nil");
}

// A shader the cache cannot load makes Load return a negative result for both control kinds.
TEST_F(UIControlDrawTest, AnUnknownShaderFailsTheBlock)
{
    EXPECT_LT(Load(repository, "interface { control sprite { base.name s sprite.shader nope.shader } }"), 0);
    EXPECT_LT(Load(repository, "interface { control progress { base.name p progress.shader nope.shader } }"), 0);
}

TEST_F(UIControlDrawTest, ScriptsSetTheBarsLevelDirectionAndPicture)
{
    auto bar = Parse<zov::UIProgress>("progress", "base.width 100 base.height 40");
    ASSERT_TRUE(bar);
    {
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["repo"] = &repository;
    }
    ASSERT_EQ(Run("p = repo:get_control('c'):downcast()\n"
                  "p.progress_value = 1.5 p.vertical = true p.shader = 'white.shader'\n"
                  "out = p.progress_value .. ',' .. tostring(p.vertical) .. ',' .. p.shader"),
              "");
    // The level reads back as written, above the full level of 1, and the shader by its name.
    EXPECT_EQ(String("out"), "1.5,true,white.shader");
    EXPECT_EQ(bar->GetShader(), zov::g_shaderCache.Get("white.shader"));
}

} // namespace
