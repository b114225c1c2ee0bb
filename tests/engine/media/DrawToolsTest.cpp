// The batched drawing on the recording backend: batches joined on shader
// and constants, runs in push order, the capacities and what happens past
// them, sprite corners, animated and padded textures, text, lines, 3D
// sprites, and what a failed buffer lock leaves out.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>
#include <utility>

namespace {

using plat::recording::CallsStartingWith;
using plat::recording::ClearCalls;
using zov::DrawTools;

// One pass that puts DiffuseTex on stage 0.
const char* const kEffect = "texture DiffuseTex;\n"
                            "technique Main\n"
                            "{\n"
                            "    pass P0\n"
                            "    {\n"
                            "        Texture[0] = DiffuseTex;\n"
                            "        TextureTransformFlags[0] = Disable;\n"
                            "    }\n"
                            "}\n";

// Fixture that resets the recording backend and message queue, opens an application on it, and
// writes an effect, two textures and four shaders into a scratch folder. The device is not started
// here: each test calls InitDevice, after changing any capacity variable it needs.
class DrawToolsTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        plat::ResetMessageQueue();
        // Every capacity starts at 1024 so each test sees known limits. Tests that want others set
        // them after SetUp and before InitDevice, which reads them as they stand (375, 401, 420).
        for (zov::Var* v : {zov::r_maxsprites, zov::r_maxtris, zov::r_maxlines})
            v->SetValue("1024");
        // If the application does not open, the test stops here, before any device state exists.
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "drawtools.log", "DrawToolsTest", "draw"));

        folder.Write("sprite.fx", kEffect);
        folder.Write("white.tga", test::MakeTga(8, 8, test::Solid(8, 8, 0xFFFFFFFF)));
        folder.Write("odd.tga", test::MakeTga(3, 5, test::Solid(3, 5, 0xFFFFFFFF)));
        const std::string plain = "shader { effect sprite.fx map DiffuseTex white.tga }";
        // a.shader and b.shader have the same text but are separate files, so the cache gives them
        // separate ids (checked in InitDevice). The join tests depend on that.
        folder.Write("a.shader", plain);
        folder.Write("b.shader", plain);
        // The animated test below expects, at 4 frames a second, eight frames laid out four across
        // and two down.
        folder.Write("anim.shader", "shader { effect sprite.fx animmap DiffuseTex white.tga 0.25 0.5 8 4 }");
        // The 3 x 5 image is not a power of two, so its texture is padded, and the coordinates
        // must be scaled onto the image.
        folder.Write("odd.shader", "shader { effect sprite.fx map DiffuseTex odd.tga }");
        // High priority lets the shader cache find these scratch files before any game file of the
        // same name.
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    }

    void TearDown() override
    {
        // Resources go before their device, as at the engine's shut-down.
        a.reset();
        b.reset();
        // Cached shaders and fonts built from this scratch folder must not outlive it into the
        // next test.
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    // The device with the capacities of the variables as they stand.
    void InitDevice()
    {
        // Init reads the three capacity variables and builds the buffers and arrays from them.
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        // The pointer is only taken after Init, since the tools are set up there.
        tools = &render->GetDrawTools();
        a = zov::g_shaderCache.Get("a.shader");
        b = zov::g_shaderCache.Get("b.shader");
        ASSERT_TRUE(a && b);
        // Two shaders with equal ids would join into one batch and hide the OtherShader case.
        ASSERT_NE(a->GetId(), b->GetId());
        // Init's own device calls are cleared, so Draws sees only what a test causes.
        ClearCalls();
    }

    // A 4 x 4 unrotated, untinted sprite over the whole texture at depth 0 and rhw 1, in the
    // aligned (not exact) corner mode.
    void Sprite(const boost::shared_ptr<zov::Shader>& shader, const boost::shared_ptr<zov::ShaderConsts>& consts,
                float x = 10.0f, float y = 10.0f)
    {
        tools->PushDraw2DSprite(x, y, 4.0f, 4.0f, 0, zov::ARGB(0xFFFFFFFF), shader, consts, 0.0f, 0.0f, 1.0f, 1.0f,
                                0.0f, 1.0f, false);
    }

    void Triangles(int n, const boost::shared_ptr<zov::Shader>& shader,
                   const boost::shared_ptr<zov::ShaderConsts>& consts = boost::shared_ptr<zov::ShaderConsts>())
    {
        // At least three vertices are always built, so zero and negative counts still pass a valid
        // pointer. Each vertex's x is its index, so no two are equal.
        std::vector<DrawTools::TriVertex> v(3 * std::max(n, 1));
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = {static_cast<float>(i), 0.0f, 0.0f, 0xFFFFFFFF, 0.0f, 0.0f};
        tools->PushDrawTris(n, v.data(), shader, consts);
    }

    // The draw calls of the last flush, in order.
    static std::vector<std::string> Draws()
    {
        std::vector<std::string> draws;
        for (const std::string& call : plat::recording::Calls())
            if (call.compare(0, 4, "Draw") == 0)
                draws.push_back(call);
        return draws;
    }

    // The scratch folder that SetUp fills and puts on the search path.
    test::ScratchFolder folder{"drawtools"};
    // Collects the log, so the capacity tests can count their warning lines.
    test::LogCapture log;
    zov::Application app;
    zov::Render* render = zov::Render::Instance();
    DrawTools* tools = nullptr;
    boost::shared_ptr<zov::Shader> a, b;
    // One shared constants object; pushes given this same pointer can join.
    boost::shared_ptr<zov::ShaderConsts> consts{new zov::ShaderConsts};
};

// Ten sprites with one shader and one constants object become one batch in one run, and one draw.
TEST_F(DrawToolsTest, TenSpritesWithOneShaderAndConstantsAreOneIndexedDraw)
{
    InitDevice();
    for (int i = 0; i < 10; ++i)
        Sprite(a, consts, 10.0f + 5 * i);
    EXPECT_EQ(tools->GetRunCount(), 1);
    EXPECT_EQ(tools->GetSpriteBatchCount(), 1);
    EXPECT_EQ(tools->GetSpriteBatches()[0].count, 10);

    render->BeginFrame();
    render->EndFrame();
    // Triangle list (4), from vertex 0, over 40 vertices, from index 0, for 20 triangles: four
    // vertices and two triangles per sprite.
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 40, 0, 20)"});
    const zov::FrameStatistics& stats = render->GetStatistics();
    EXPECT_EQ(stats.batches, 1u);
    // The statistics count sprite triangles separately from userTriangles, which come only from
    // PushDrawTris.
    EXPECT_EQ(stats.triangles, 20u);
    EXPECT_EQ(stats.sprites, 10u);
    EXPECT_EQ(stats.userTriangles, 0u);
    // The flush empties everything.
    EXPECT_EQ(tools->GetRunCount(), 0);
    EXPECT_EQ(tools->GetSpriteVertexCount(), 0);
    EXPECT_EQ(tools->GetSpriteBatchCount(), 0);
}

// A sprite, triangles, then a sprite make three runs, so the second sprite is drawn after the
// triangles rather than joined to the first sprite.
TEST_F(DrawToolsTest, RunsKeepThePushOrderOfSpritesAndTriangles)
{
    InitDevice();
    Sprite(a, consts);
    Triangles(2, a, consts);
    Sprite(a, consts);
    ASSERT_EQ(tools->GetRunCount(), 3);
    EXPECT_EQ(tools->GetRuns()[0], 1u);
    // A run word holds the batch count, with the kRunTriangles bit set for triangle runs.
    EXPECT_EQ(tools->GetRuns()[1], DrawTools::kRunTriangles | 1u);
    EXPECT_EQ(tools->GetRuns()[2], 1u);

    tools->FlushTrisAndSprites();
    // Sprites draw indexed from the shared quad indices; triangles draw unindexed. The second
    // sprite starts at vertex 4 and index 6, after the first sprite's four vertices and six
    // indices.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 4, 0, 2)", "DrawPrimitive(4, 0, 2)",
                                                 "DrawIndexedPrimitive(4, 4, 4, 6, 2)"}));
    EXPECT_EQ(render->GetStatistics().userTriangles, 2u);
}

// Describes how the second push differs from the first, and how many batches must result.
struct JoinCase {
    const char* name;
    // Index into the shaders array in the test.
    int shader2; // 0: a, 1: b, 2: none
    // Index into the constants array in the test.
    int consts2; // 0: the same object, 1: another object, 2: none
    int consts1; // the first push's: 0: an object, 2: none
    // The number of batches expected after the two pushes.
    int batches;
};

// gtest prints a case by its name, not as raw bytes.
void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.name;
}

// Cases: only the same shader id together with the same constants pointer, or both without
// constants, join. A push without a shader never joins, even to another push without one.
const JoinCase kJoinCases[] = {
    {"SameShaderAndConstants", 0, 0, 0, 1},
    {"OtherConstantsObject", 0, 1, 0, 2},
    {"OtherShader", 1, 0, 0, 2},
    {"BothWithoutConstants", 0, 2, 2, 1},
    {"ConstantsThenNone", 0, 2, 0, 2},
    {"NoShaderNeverJoins", 2, 0, 0, 2},
};

// Runs the fixture once for each join case.
class DrawToolsJoin : public DrawToolsTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(DrawToolsJoin, PushesJoinOnShaderIdAndConstantsObject)
{
    const JoinCase& c = GetParam();
    InitDevice();
    boost::shared_ptr<zov::ShaderConsts> other(new zov::ShaderConsts), none;
    const boost::shared_ptr<zov::Shader> shaders[] = {a, b, boost::shared_ptr<zov::Shader>()};
    const boost::shared_ptr<zov::ShaderConsts> constants[] = {consts, other, none};
    // The same join rule is checked for sprites (kind 0), and then for triangles (kind 1).
    for (int kind = 0; kind < 2; ++kind) {
        if (kind == 0) {
            // In NoShaderNeverJoins the first push also has no shader, so the case compares two
            // pushes that both lack one.
            Sprite(c.shader2 == 2 ? shaders[2] : a, constants[c.consts1]);
            Sprite(shaders[c.shader2], constants[c.consts2]);
            EXPECT_EQ(tools->GetSpriteBatchCount(), c.batches);
        } else {
            Triangles(1, c.shader2 == 2 ? shaders[2] : a, constants[c.consts1]);
            Triangles(1, shaders[c.shader2], constants[c.consts2]);
            EXPECT_EQ(tools->GetTriBatchCount(), c.batches);
        }
        // Pushes of the same kind stay in one run, whatever the batch count. The run's low bits
        // hold that count.
        EXPECT_EQ(tools->GetRunCount(), 1);
        EXPECT_EQ(tools->GetRuns()[0] & DrawTools::kRunCountMask, static_cast<uint32_t>(c.batches));
        // The flush empties the sprite state before the triangle pushes, so their counts start
        // from zero.
        tools->FlushTrisAndSprites();
    }
}

// Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(Cases, DrawToolsJoin, ::testing::ValuesIn(kJoinCases),
                         [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

// At a capacity of 1024, only 1023 sprites are kept: 4092 vertices, drawn as 2046 triangles in a
// single call.
TEST_F(DrawToolsTest, TheLastSpriteOfTheCapacityIsDropped)
{
    InitDevice();
    for (int i = 0; i < 1024; ++i)
        Sprite(a, consts);
    EXPECT_EQ(tools->GetSpriteVertexCount(), 4 * 1023);
    EXPECT_EQ(tools->GetSpriteBatches()[0].count, 1023);
    tools->FlushTrisAndSprites();
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 4092, 0, 2046)"});
}

// With r_maxlines at 1024, 600 lines would need 1200 vertices. Pushes stop at 511 lines, 1022
// vertices, not 512.
TEST_F(DrawToolsTest, LinesStopTwoVerticesShortOfTheirCapacity)
{
    InitDevice();
    for (int i = 0; i < 600; ++i)
        tools->PushDrawLine(zov::Vec3(0, 0, 0), zov::Vec3(1, 1, 1), zov::ARGB(0xFF00FF00));
    EXPECT_EQ(tools->GetLineVertexCount(), 2 * 511);
}

TEST_F(DrawToolsTest, TrianglesPastTheVertexOrBatchCapacityAreDropped)
{
    zov::r_maxtris->SetValue("4"); // 16 vertices, 4 batches
    InitDevice();
    // A count of zero pushes nothing and opens no run.
    Triangles(0, a);
    // A negative count is treated the same as zero.
    Triangles(-1, a);
    EXPECT_EQ(tools->GetTriVertexCount(), 0);
    EXPECT_EQ(tools->GetRunCount(), 0);
    // A push that does not fit is dropped whole, not cut down to the space left.
    Triangles(6, a); // 18 vertices: too many
    EXPECT_EQ(tools->GetTriVertexCount(), 0);
    // 15 of the 16 vertices are used.
    Triangles(5, a); // 15: fits
    EXPECT_EQ(tools->GetTriVertexCount(), 15);
    // The flush frees the vertices for the alternating pushes below.
    tools->FlushTrisAndSprites();

    // Single triangles in alternating shaders: the vertices would admit five,
    // the batch array holds four.
    for (int i = 0; i < 5; ++i)
        Triangles(1, i % 2 ? b : a);
    EXPECT_EQ(tools->GetTriBatchCount(), 4);
    EXPECT_EQ(tools->GetTriVertexCount(), 12);
    EXPECT_EQ(tools->GetRuns()[0], DrawTools::kRunTriangles | 4u);
    ClearCalls();
    tools->FlushTrisAndSprites();
    // One draw per batch.
    EXPECT_EQ(Draws().size(), 4u);
}

// Above 16384 sprites the clamp applies, since 16384 quads x 4 vertices = 65536, the most 16-bit
// indices can address.
TEST_F(DrawToolsTest, SpriteCapacityIsKeptWithinSixteenBitQuadIndices)
{
    zov::r_maxsprites->SetValue("20000");
    InitDevice();
    EXPECT_EQ(tools->GetMaxSprites(), DrawTools::kMaxSprites);
    EXPECT_EQ(log.Count("r_maxsprites 20000 is above 16384, the most 16-bit quad indices reach; using 16384"), 1);
    zov::IndexBuffer& indices = tools->GetQuadIndices();
    ASSERT_EQ(indices.GetCount(), 6u * 16384);
    // The index buffer is locked for reading, and unlocked at the end of the test.
    const uint16_t* data = static_cast<const uint16_t*>(indices.Lock(0, indices.GetCount(), false));
    ASSERT_NE(data, nullptr);
    // Each quad q uses 4q, 4q+1, 4q+2, 4q+2, 4q+1, 4q+3. The last quad, q = 16383, starts at 65532
    // and ends at exactly 65535.
    const uint16_t last[6] = {65532, 65533, 65534, 65534, 65533, 65535};
    EXPECT_EQ(std::memcmp(data + 6 * 16383, last, sizeof(last)), 0);
    const uint16_t first[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(std::memcmp(data, first, sizeof(first)), 0);
    indices.Unlock();
}

// Capacities so large that their arrays could not be made, or their sizes
// not counted in an int, once ended the start before its first frame.
TEST_F(DrawToolsTest, HugeLineAndTriangleCapacitiesAreLoweredToTheirLimitsWithAWarning)
{
    // Both values are far above the limits.
    zov::r_maxlines->SetValue("2000000000");
    zov::r_maxtris->SetValue("600000000");
    InitDevice();
    EXPECT_EQ(tools->GetMaxLines(), DrawTools::kMaxLines);
    EXPECT_EQ(tools->GetMaxTris(), DrawTools::kMaxTris);
    EXPECT_EQ(log.Count(
                  "r_maxlines 2000000000 is above 1048576, the most the batched drawing holds; using 1048576"),
              1);
    EXPECT_EQ(log.Count("r_maxtris 600000000 is above 262144, the most the batched drawing holds; using 262144"),
              1);
    EXPECT_EQ(tools->GetTriBuffer().GetCount(), 6u * 262144);

    // The largest batch the vertices admit is drawn in one call.
    const int most = 4 * DrawTools::kMaxTris / 3;
    Triangles(most, a);
    // This triangle needs three more vertices and is dropped, so the count stays at 3 x most.
    Triangles(1, a);
    EXPECT_EQ(tools->GetTriVertexCount(), 3 * most);
    tools->FlushTrisAndSprites();
    // The whole batch goes out in a single unindexed draw.
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawPrimitive(4, 0, " + std::to_string(most) + ")"});
}

// A lock that fails for one kind drops that kind's pushes for the frame; the other kind still
// draws.
TEST_F(DrawToolsTest, AFailedLockSkipsThatKindsDrawsForTheFrame)
{
    InitDevice();
    Sprite(a, consts);
    Triangles(1, a, consts);
    // Someone else holds the sprite buffer: the sprites cannot be uploaded.
    ASSERT_NE(tools->GetSpriteBuffer().Lock(0, 4, false), nullptr);
    tools->FlushTrisAndSprites();
    // Only the triangle draw remains. The sprite vertices and the runs are emptied all the same.
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawPrimitive(4, 0, 1)"});
    EXPECT_EQ(tools->GetRunCount(), 0);
    EXPECT_EQ(tools->GetSpriteVertexCount(), 0);
    // Unlocking here lets the next flush use the buffer again.
    tools->GetSpriteBuffer().Unlock();

    // The next frame draws again; a lost triangle buffer skips the triangles.
    ClearCalls();
    Sprite(a, consts);
    Triangles(1, a, consts);
    // With the triangle buffer released, the sprite draw goes ahead while the triangle one is
    // skipped.
    tools->GetTriBuffer().Release();
    tools->FlushTrisAndSprites();
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 4, 0, 2)"});
}

// A sprite's input, and its four expected screen corners in vertex order.
struct CornerCase {
    const char* name;
    float x, y, w, h;
    int32_t angle;
    // The flag passed as the last argument of PushDraw2DSprite.
    bool exact;
    float corners[8]; // top-left, top-right, bottom-left, bottom-right
};

void PrintTo(const CornerCase& c, std::ostream* os)
{
    *os << c.name;
}

const CornerCase kCornerCases[] = {
    // Truncated, then half a pixel back: texels land on pixels.
    {"Aligned", 100.7f, 50.2f, 10, 10, 0, false, {94.5f, 44.5f, 104.5f, 44.5f, 94.5f, 54.5f, 104.5f, 54.5f}},
    {"Exact", 100.7f, 50.2f, 10, 10, 0, true, {95.7f, 45.2f, 105.7f, 45.2f, 95.7f, 55.2f, 105.7f, 55.2f}},
    {"NegativeTruncatesTowardZero",
     -3.5f,
     2.0f,
     2,
     2,
     0,
     false,
     {-4.5f, 0.5f, -2.5f, 0.5f, -4.5f, 2.5f, -2.5f, 2.5f}},
    // A quarter turn: the rectangle turns as a whole; truncated, then half a pixel on.
    {"QuarterTurn",
     100.25f,
     50.25f,
     20,
     10,
     16384,
     false,
     {105.5f, 40.5f, 105.5f, 60.5f, 95.5f, 40.5f, 95.5f, 60.5f}},
    // Exact: the unit square turns, then takes the half extents.
    {"QuarterTurnExact",
     100.25f,
     50.25f,
     20,
     10,
     16384,
     true,
     {110.5f, 45.5f, 110.5f, 55.5f, 90.5f, 45.5f, 90.5f, 55.5f}},
    // Only the low 16 bits turn: a whole turn is not rotated but still rounds up.
    {"WholeTurn", 100.7f, 50.2f, 10, 10, 65536, false, {95.5f, 45.5f, 105.5f, 45.5f, 95.5f, 55.5f, 105.5f, 55.5f}},
};

// Runs the fixture once for each corner case.
class DrawToolsCorners : public DrawToolsTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(DrawToolsCorners, SpriteCornersAndTextureCoordinates)
{
    const CornerCase& c = GetParam();
    InitDevice();
    // The texture rectangle runs from (0.1, 0.2) to (0.3, 0.4), at depth 0.25 and rhw 0.5.
    tools->PushDraw2DSprite(c.x, c.y, c.w, c.h, c.angle, zov::ARGB(0x80FF0000), a, consts, 0.1f, 0.2f, 0.3f, 0.4f,
                            0.25f, 0.5f, c.exact);
    ASSERT_EQ(tools->GetSpriteVertexCount(), 4);
    const DrawTools::SpriteVertex* v = tools->GetSpriteVertices();
    // Corners take u0 or u1 and v0 or v1 in the order TL, TR, BL, BR, whatever the rotation.
    const float uv[8] = {0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.4f, 0.3f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        // The tolerance covers the float error of rotation and of the half-pixel steps.
        EXPECT_NEAR(v[i].x, c.corners[2 * i], 1e-4f) << "corner " << i;
        EXPECT_NEAR(v[i].y, c.corners[2 * i + 1], 1e-4f) << "corner " << i;
        EXPECT_FLOAT_EQ(v[i].u, uv[2 * i]);
        EXPECT_FLOAT_EQ(v[i].v, uv[2 * i + 1]);
        EXPECT_EQ(v[i].z, 0.25f);
        EXPECT_EQ(v[i].rhw, 0.5f);
        EXPECT_EQ(v[i].color, 0x80FF0000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawToolsCorners, ::testing::ValuesIn(kCornerCases),
                         [](const ::testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

TEST_F(DrawToolsTest, AnimatedMapsPickTheFrameOfTheTimeConstant)
{
    InitDevice();
    boost::shared_ptr<zov::Shader> anim = zov::g_shaderCache.Get("anim.shader");
    ASSERT_TRUE(anim);
    // Stage 0 must carry the animmap record, or no frame would be picked.
    ASSERT_NE(anim->GetStageRecord(0), nullptr);
    // 1.6 s x 4 = 6.4, so frame 6. With four frames across, that is column 2 of row 1: u 0.5 to
    // 0.75, v 0.5 to 1.
    consts->mFloats["zov_DiffuseTex_time"] = 1.6f; // 4 fps: frame 6 of 8
    tools->PushDraw2DSprite(10, 10, 4, 4, 0, zov::ARGB(0xFFFFFFFF), anim, consts, 0, 0, 1, 1, 0, 1, false);
    const DrawTools::SpriteVertex* v = tools->GetSpriteVertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[3].u, 0.75f);
    EXPECT_FLOAT_EQ(v[3].v, 1.0f);

    // Triangles map their coordinates into the frame; without the
    // constant the frame is the first.
    DrawTools::TriVertex tri[3] = {{0, 0, 0, 0xFFFFFFFF, 0.5f, 0.5f},
                                   {1, 0, 0, 0xFFFFFFFF, 1.0f, 1.0f},
                                   {0, 1, 0, 0xFFFFFFFF, 0.0f, 0.0f}};
    tools->PushDrawTris(1, tri, anim, consts);
    // Without constants, the frame is frame 0, at u 0 to 0.25 and v 0 to 0.5.
    tools->PushDrawTris(1, tri, anim, boost::shared_ptr<zov::ShaderConsts>());
    const DrawTools::TriVertex* t = tools->GetTriVertices();
    // Triangle coordinates are mapped into the frame: u = 0.5 + 0.5 x 0.25 = 0.625, and v = 0.5 +
    // 0.5 x 0.5 = 0.75.
    EXPECT_FLOAT_EQ(t[0].u, 0.625f);
    EXPECT_FLOAT_EQ(t[0].v, 0.75f);
    EXPECT_FLOAT_EQ(t[1].u, 0.75f);
    EXPECT_FLOAT_EQ(t[1].v, 1.0f);
    // t[4] is the second push's vertex with (1, 1), which maps to the corner of frame 0 at (0.25,
    // 0.5).
    EXPECT_FLOAT_EQ(t[4].u, 0.25f);
    EXPECT_FLOAT_EQ(t[4].v, 0.5f);
    // The caller's vertices are not changed.
    EXPECT_FLOAT_EQ(tri[0].u, 0.5f);
}

TEST_F(DrawToolsTest, PaddedTexturesScaleTheCoordinatesOntoTheImage)
{
    InitDevice();
    boost::shared_ptr<zov::Shader> odd = zov::g_shaderCache.Get("odd.shader");
    ASSERT_TRUE(odd);
    // 3 x 5 in a 4 x 8 texture.
    tools->PushDraw2DSprite(10, 10, 4, 4, 0, zov::ARGB(0xFFFFFFFF), odd, consts, 0, 0, 1, 1, 0, 1, false);
    const DrawTools::SpriteVertex* v = tools->GetSpriteVertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    // u is scaled by 3 / 4 = 0.75 and v by 5 / 8 = 0.625.
    EXPECT_FLOAT_EQ(v[3].u, 0.75f);
    EXPECT_FLOAT_EQ(v[3].v, 0.625f);
}

TEST_F(DrawToolsTest, TextIsOneSpritePerGlyphInTheFontsShader)
{
    InitDevice();
    // Glyphs a (5 wide) and b (7 wide), 16 high, in a 64 x 40 image.
    std::vector<uint32_t> image(64 * 40, 0x00FFFFFF);
    // The marker pixels in row 0 at columns 0, 5 and 12 bound glyph a (5 wide) and glyph b (7
    // wide). The glyphs sit in rows 1 to 16.
    image[0] = image[5] = image[12] = 0x00FEFEFE;
    zov::Font font;
    tools->PushDraw2DText(font, 0, 0, 1, 1, L"ab", zov::ARGB(0xFFFFFFFF), consts, 0, 1);
    // The font has no shader yet, so nothing is pushed.
    EXPECT_EQ(tools->GetSpriteVertexCount(), 0) << "a font without shader draws nothing";
    // The shader has no "FontTex", so the build fails, but it keeps the shader.
    EXPECT_PRED1(zov::Failed, font.BuildGlyphs(16, a, L"ab"));
    ASSERT_EQ(font.ScanGlyphs(image.data(), 64, 40, 16, L"ab"), zov::ZOV_OK);

    // Drawn at scale 2, with each glyph a sprite in the font's shader.
    tools->PushDraw2DText(font, 10, 20, 2, 2, L"ab", zov::ARGB(0xFF00FF00), consts, 0, 1);
    ASSERT_EQ(tools->GetSpriteVertexCount(), 8);
    EXPECT_EQ(tools->GetSpriteBatchCount(), 1);
    EXPECT_EQ(tools->GetSpriteBatches()[0].shader, a);
    const DrawTools::SpriteVertex* v = tools->GetSpriteVertices();
    // a: centre (2.5, 8) scaled by 2 from (10, 20), 10 x 32.
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[3].x, 19.5f);
    EXPECT_FLOAT_EQ(v[3].y, 51.5f);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    // Row 1 of 40 is where the glyph starts, below the marker row; 17 / 40 is where its 16 rows
    // end.
    EXPECT_FLOAT_EQ(v[0].v, 1.0f / 40);
    EXPECT_FLOAT_EQ(v[3].u, 5.0f / 64);
    EXPECT_FLOAT_EQ(v[3].v, 17.0f / 40);
    // b follows at 10 + 2 x 5.
    EXPECT_FLOAT_EQ(v[4].x, 19.5f);
    // b spans x 20 to 34, which becomes 19.5 to 33.5.
    EXPECT_FLOAT_EQ(v[7].x, 33.5f);
    EXPECT_EQ(v[4].color, 0xFF00FF00u);
}

TEST_F(DrawToolsTest, StatisticsOverlayIsABoxAndItsText)
{
    InitDevice();
    std::vector<uint32_t> image(64 * 40, 0x00FFFFFF);
    image[0] = image[5] = 0x00FEFEFE;
    boost::shared_ptr<zov::Font> font(new zov::Font);
    // With no "FontTex", the build fails but keeps shader a, which the text batch below is checked
    // against.
    EXPECT_PRED1(zov::Failed, font->BuildGlyphs(16, a, L"N")); // no "FontTex": only the shader is kept
    ASSERT_EQ(font->ScanGlyphs(image.data(), 64, 40, 16, L"N"), zov::ZOV_OK);
    render->BeginFrame(); // the counters start at 0
    // The box is pushed first, in the given shader, then the text in the font's shader: two
    // batches.
    render->DrawStatistics(font, b);
    ASSERT_EQ(tools->GetSpriteBatchCount(), 2);
    const DrawTools::Batch* batches = tools->GetSpriteBatches();
    EXPECT_EQ(batches[0].shader, b);
    EXPECT_EQ(batches[0].count, 1);
    EXPECT_EQ(batches[1].shader, a);
    const DrawTools::SpriteVertex* v = tools->GetSpriteVertices();
    // The box corner at 90 becomes 89.5 after the half-pixel step.
    EXPECT_FLOAT_EQ(v[0].x, 89.5f);
    EXPECT_FLOAT_EQ(v[0].y, 89.5f);
    EXPECT_EQ(v[0].color, 0xA0000000u);
    // Five lines of a 17-character name and one digit: every character but
    // the new lines is a glyph sprite, with or without a glyph.
    EXPECT_EQ(batches[1].count, 5 * 18);
}

TEST_F(DrawToolsTest, LinesFlushInOneCallAndPutTheStatesBack)
{
    InitDevice();
    // A non-default source blend, so the test can see it put back after the flush.
    render->SetRenderState(zov::RS_SRCBLEND, D3DBLEND_ONE);
    zov::Primitives::OBB box;
    box.mOrigin = zov::Vec3(1, 2, 3);
    box.mE0 = zov::Vec3(1, 0, 0);
    box.mE1 = zov::Vec3(0, 2, 0);
    box.mE2 = zov::Vec3(0, 0, 3);
    tools->PushDrawOBB(box, zov::ARGB(0xFFFF00FF));
    // Twelve edges, two vertices each.
    ASSERT_EQ(tools->GetLineVertexCount(), 24);
    // The box's twelve edges, each once, the three from the origin first.
    std::set<std::pair<std::vector<float>, std::vector<float>>> edges;
    const DrawTools::LineVertex* v = tools->GetLineVertices();
    for (int i = 0; i < 24; i += 2) {
        std::vector<float> p = {v[i].x, v[i].y, v[i].z}, q = {v[i + 1].x, v[i + 1].y, v[i + 1].z};
        int differing = (p[0] != q[0]) + (p[1] != q[1]) + (p[2] != q[2]);
        EXPECT_EQ(differing, 1) << "edge " << i / 2 << " is not along one axis";
        // Each edge is stored low end first, so an edge pushed in either direction counts once; a
        // duplicate would leave fewer than twelve.
        edges.insert(std::make_pair(std::min(p, q), std::max(p, q)));
        EXPECT_EQ(v[i].color, 0xFFFF00FFu);
        // i = 0, 2, 4 are the first three edges, which must start at the origin.
        if (i < 6) {
            EXPECT_EQ(p, (std::vector<float>{1, 2, 3}));
        }
    }
    EXPECT_EQ(edges.size(), 12u);

    ClearCalls();
    tools->FlushLines();
    // Line list (2), 12 lines, 16-byte vertices: three floats and a colour, drawn from memory.
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawPrimitiveUP(2, 12, 16)"});
    EXPECT_EQ(render->GetStatistics().lines, 12u);
    EXPECT_EQ(tools->GetLineVertexCount(), 0);
    EXPECT_EQ(render->GetRenderState(zov::RS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    // After the flush, alpha blending is off again.
    EXPECT_EQ(render->GetRenderState(zov::RS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    // The draw ran blended, from the line format.
    std::vector<std::string> calls = plat::recording::Calls();
    const auto draw = std::find(calls.begin(), calls.end(), "DrawPrimitiveUP(2, 12, 16)");
    // Render state 19 is the source blend, set to 5 (source alpha) before the draw.
    EXPECT_NE(std::find(calls.begin(), draw, "SetRenderState(19, 5)"), draw);
    // 0x42 is the XYZ and diffuse vertex format.
    EXPECT_NE(std::find(calls.begin(), draw, "SetVertexShader(0x42)"), draw);
    // After the draw, the source blend goes back to 2, the ONE set at 641.
    EXPECT_NE(std::find(draw, calls.end(), "SetRenderState(19, 2)"), calls.end());
}

TEST_F(DrawToolsTest, SpritesInTheWorldAreProjectedOntoTheScreen)
{
    InitDevice();
    // Identity view and projection: the clip cube is the screen.
    render->SetTransform(D3DTS_VIEW, zov::Mat4());
    render->SetTransform(D3DTS_PROJECTION, zov::Mat4());
    D3DVIEWPORT8 vp;
    ASSERT_EQ(render->GetDevice()->GetViewport(&vp), D3D_OK);
    const float w = static_cast<float>(vp.Width), h = static_cast<float>(vp.Height);
    // Clip x 0.5 maps to (0.5 + 1) / 2 x w = 0.75 w. y is flipped: (1 - 0.5) / 2 x h = 0.25 h.
    // Size 0.1 of the width.
    tools->PushDraw3DSprite(zov::Vec3(0.5f, 0.5f, 0.25f), 0.1f, 0, zov::ARGB(0xFFFFFFFF), a, consts, 0, 0, 1, 1);
    ASSERT_EQ(tools->GetSpriteVertexCount(), 4);
    const DrawTools::SpriteVertex* v = tools->GetSpriteVertices();
    // Centre (0.75 w, 0.25 h), size 0.1 w square, depth 0.25, rhw 1.
    const float cx = 0.75f * w, cy = 0.25f * h, half = 0.05f * w;
    EXPECT_FLOAT_EQ(v[0].x, static_cast<float>(static_cast<int>(cx - half)) - 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, static_cast<float>(static_cast<int>(cy - half)) - 0.5f);
    EXPECT_FLOAT_EQ(v[3].x, static_cast<float>(static_cast<int>(cx + half)) - 0.5f);
    EXPECT_FLOAT_EQ(v[0].z, 0.25f);
    EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);

    // Outside the depth range 0 (included) to 1 (excluded): dropped.
    tools->PushDraw3DSprite(zov::Vec3(0, 0, 1.0f), 0.1f, 0, zov::ARGB(0xFFFFFFFF), a, consts, 0, 0, 1, 1);
    tools->PushDraw3DSprite(zov::Vec3(0, 0, -0.1f), 0.1f, 0, zov::ARGB(0xFFFFFFFF), a, consts, 0, 0, 1, 1);
    EXPECT_EQ(tools->GetSpriteVertexCount(), 4);
    // Depth 0 is inside the range, so four more vertices are added.
    tools->PushDraw3DSprite(zov::Vec3(0, 0, 0.0f), 0.1f, 0.2f, 0, zov::ARGB(0xFFFFFFFF), a, consts, 0, 0, 1, 1);
    EXPECT_EQ(tools->GetSpriteVertexCount(), 8);
}

TEST_F(DrawToolsTest, ReleasingTheDeviceDropsTheBuffersAndTheBatchesReferences)
{
    InitDevice();
    Sprite(a, consts);
    // Counts the references to a, including the one held by the pending sprite batch.
    const long before = a.use_count();
    // Releasing the device frees the three buffers and clears the pending batches.
    render->ReleaseDevice();
    EXPECT_EQ(tools->GetSpriteBuffer().GetBuffer(), nullptr);
    EXPECT_EQ(tools->GetTriBuffer().GetBuffer(), nullptr);
    EXPECT_EQ(tools->GetQuadIndices().GetBuffer(), nullptr);
    // The batch's reference to the shader is dropped with it.
    EXPECT_EQ(a.use_count(), before - 1);
    EXPECT_EQ(tools->GetSpriteVertexCount(), 0);
}

} // namespace
