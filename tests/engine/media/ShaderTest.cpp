// Shaders on the recording device: the script keys, the pass probe that
// finds each texture's stage and the pre-transformed vertex format, texture
// binding with stage matrices, ids, and animated-map frames.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/media/AnimMap.h"
#include "engine/media/Effect.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Texture.h"

#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

namespace {

using plat::recording::CallsStartingWith;
using plat::recording::ClearCalls;

// Each test runs on the recording device, whose calls and state are reset before the application
// opens and after it closes. a.tga is 3 x 3, so it is padded to 4 x 4 with scale 0.75; b.tga is 4
// x 4 and needs no padding.
class ShaderTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "shader.log", "ShaderTest", "shader"));
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        dir.Write("a.tga", test::MakeTga(3, 3, test::Solid(3, 3, 0xFFFF0000)));
        dir.Write("b.tga", test::MakeTga(4, 4, test::Solid(4, 4, 0xFF00FF00)));
        // Stage 0 from DiffuseTex; no vertex format of its own.
        dir.Write("flat.fx", "texture DiffuseTex;\ntexture Other;\n"
                             "technique T { pass { Texture[0] = DiffuseTex; ColorOp[0] = Modulate; } }\n");
        // Two passes: DiffuseTex on stage 1, then moved to stage 2, with a
        // transformed vertex format.
        dir.Write("world.fx", "texture DiffuseTex;\n"
                              "technique T {\n"
                              "  pass { Texture[1] = DiffuseTex; VertexShader = XYZ | Diffuse | Tex1; }\n"
                              "  pass { Texture[1] = NULL; Texture[2] = DiffuseTex; }\n"
                              "}\n");
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    boost::shared_ptr<zov::Shader> Load(const std::string& file, const std::string& script)
    {
        dir.Write(file + ".shader", script);
        return zov::g_shaderCache.Get(dir.Prefix() + file + ".shader");
    }

    std::string P() const { return dir.Prefix(); }

    zov::Render* render = zov::Render::Instance();
    zov::Application app;
    test::ScratchFolder dir{"shader"};
};

TEST_F(ShaderTest, MapsBindTexturesToParametersAndTheProbeFindsTheirStages)
{
    // save_rs 1 sets kFlagSaveStates. Other is mapped even though flat.fx never binds it to a
    // stage.
    boost::shared_ptr<zov::Shader> shader =
        Load("flat", "shader\n{\n  effect " + P() + "flat\n  map DiffuseTex " + P() + "a\n  map Other " + P() +
                         "b\n  save_rs 1\n}\n");
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->GetEntries().size(), 2u);
    const zov::Shader::TextureEntry& a = shader->GetEntries()[0];
    EXPECT_EQ(a.param, "DiffuseTex");
    EXPECT_EQ(a.stage, 0);
    // GetStageRecord returns the entry's own record, not a copy, so the addresses match.
    EXPECT_EQ(shader->GetStageRecord(0), &a.record);
    EXPECT_EQ(a.record.fu, 1.0f);
    EXPECT_EQ(a.record.frames, 1);
    // No pass binds Other: no stage.
    EXPECT_EQ(shader->GetEntries()[1].stage, -1);
    // Stages 1 to 7 have no record, since flat.fx binds only stage 0.
    for (unsigned s = 1; s < 8; ++s)
        EXPECT_EQ(shader->GetStageRecord(s), nullptr);
    // The passes keep the device's vertex format, probed as pre-transformed
    // sprites: no stage matrices.
    EXPECT_EQ(shader->GetFlags(), static_cast<uint32_t>(zov::Shader::kFlagSaveStates));
    EXPECT_EQ(shader->GetTexture("DiffuseTex"), a.record.texture);
    EXPECT_FALSE(shader->GetTexture("Missing"));

    // Drawing: textures and constants into the effect, then the passes.
    ClearCalls();
    int draws = 0;
    zov::ShaderConsts consts;
    // Render calls the draw callback once per pass, and flat.fx has one pass.
    shader->Render(consts, [&] { ++draws; });
    EXPECT_EQ(draws, 1);
    // Without kFlagStageMatrices no texture transform is set.
    EXPECT_TRUE(CallsStartingWith("SetTransform(").empty());
}

TEST_F(ShaderTest, PassesWithTransformedVerticesGetStageMatricesOnTheirLastStage)
{
    // Whatever format the device holds, the probe gives the same answer.
    for (DWORD deviceFormat : {DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE), DWORD(D3DFVF_XYZ)}) {
        SCOPED_TRACE(deviceFormat);
        // The device holds this format while the shaders below are probed.
        render->SetVertexShader(deviceFormat);
        // A new file for each format, so each shader is loaded and probed while the device holds
        // that format.
        const std::string file = "world" + std::to_string(deviceFormat);
        boost::shared_ptr<zov::Shader> world =
            Load(file, "shader { effect " + P() + "world map DiffuseTex " + P() + "a }");
        boost::shared_ptr<zov::Shader> flat =
            Load("flat" + std::to_string(deviceFormat),
                 "shader { effect " + P() + "flat map DiffuseTex " + P() + "a }");
        ASSERT_TRUE(world && flat);
        // The first pass of world.fx sets a transformed XYZ format, which earns stage matrices;
        // flat.fx keeps the device's format and gets none.
        EXPECT_EQ(world->GetFlags(), static_cast<uint32_t>(zov::Shader::kFlagStageMatrices));
        EXPECT_EQ(flat->GetFlags(), 0u);
        // Found on stage 1 in the first pass and stage 2 in the second: the
        // last pass wins, and both stages point to it.
        EXPECT_EQ(world->GetEntries()[0].stage, 2);
        EXPECT_EQ(world->GetStageRecord(1), &world->GetEntries()[0].record);
        EXPECT_EQ(world->GetStageRecord(2), &world->GetEntries()[0].record);
        EXPECT_EQ(world->GetStageRecord(0), nullptr);
        // The probe leaves the device's format as it found it.
        DWORD format = 0;
        render->GetDevice()->GetVertexShader(&format);
        EXPECT_EQ(format, deviceFormat);

        ClearCalls();
        world->Render(zov::ShaderConsts(), [] {});
        // The stage matrix: the texture's scale, then its animation matrix.
        EXPECT_EQ(CallsStartingWith("SetTransform(18)").size(), 1u);
        EXPECT_EQ(CallsStartingWith("MultiplyTransform(18)").size(), 1u);
        D3DMATRIX m;
        render->GetDevice()->GetTransform(D3DTS_TEXTURE0 + 2, &m);
        // 0.75 is a.tga's 3 pixels over its 4-pixel texture. The animation matrix is the identity,
        // so the scale is unchanged.
        EXPECT_EQ(m.m[0][0], 0.75f);
        EXPECT_EQ(m.m[1][1], 0.75f);
    }
}

TEST_F(ShaderTest, KeysReadTheirArgumentsAndTheFirstMapOfAParameterWins)
{
    // Two maps of DiffuseTex, an animmap of Anim, then save_rs 1 followed by save_rs 0. The text
    // after the closing brace must not stop the load.
    boost::shared_ptr<zov::Shader> shader =
        Load("keys", "shader {\n effect " + P() + "flat\n map DiffuseTex " + P() + "a\n map DiffuseTex " + P() +
                         "b\n animmap Anim " + P() + "b 0.25 0.5 8 4\n save_rs 1\n save_rs 0\n}\nnot read at all");
    ASSERT_TRUE(shader);
    // Both DiffuseTex maps are kept as entries, so there are three in all.
    ASSERT_EQ(shader->GetEntries().size(), 3u);
    boost::shared_ptr<zov::ITexture> a = zov::g_textureCache.Get(P() + "a");
    boost::shared_ptr<zov::ITexture> b = zov::g_textureCache.Get(P() + "b");
    // GetTexture reports the first map of a name.
    EXPECT_EQ(shader->GetTexture("DiffuseTex"), a);
    // The later save_rs 0 clears the flag.
    EXPECT_EQ(shader->GetFlags() & zov::Shader::kFlagSaveStates, 0u);
    const zov::Shader::MapRecord& anim = shader->GetEntries()[2].record;
    EXPECT_EQ(anim.param, "Anim");
    EXPECT_EQ(anim.texture, b);
    EXPECT_EQ(anim.fu, 0.25f);
    EXPECT_EQ(anim.fv, 0.5f);
    EXPECT_EQ(anim.frames, 8);
    EXPECT_EQ(anim.fps, 4);
    // Both maps are set on the effect in order: the second stays.
    shader->BindTextures(*shader->GetEffect());
    IDirect3DBaseTexture8* bound = nullptr;
    // GetTexture on the D3DX effect adds a reference, which is released below.
    shader->GetEffect()->GetD3DXEffect()->GetTexture("DiffuseTex", &bound);
    EXPECT_EQ(bound, b->GetD3DTexture());
    if (bound)
        bound->Release();
}

TEST_F(ShaderTest, MissingTexturesOrEffectsFailTheScriptAndIdsStillCount)
{
    test::LogCapture log;
    // The id a fresh Shader gets now; each Shader built afterwards takes the next one.
    const uint32_t first = zov::Shader().GetId();
    const struct {
        const char* what;
        std::string script;
        bool loads;
    } cases[] = {
        {"a missing texture", "shader { map DiffuseTex " + P() + "nothing }", false},
        {"a missing animated texture", "shader { animmap DiffuseTex " + P() + "nothing 0.5 0.5 4 4 }", false},
        {"a missing cube", "shader { cubemap Sky " + P() + "nothing }", false},
        {"a missing effect", "shader { effect " + P() + "nothing }", false},
        {"no effect", "shader { map DiffuseTex " + P() + "a }", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // n counts the cases tried so far, so each case gets its own file, and its shader is the
        // n-th built since first. The "no effect" case is the fifth, so its id is first + 5.
        const std::string file = "case" + std::to_string(n++);
        boost::shared_ptr<zov::Shader> shader = Load(file, c.script);
        EXPECT_EQ(static_cast<bool>(shader), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(log.HasError("Can't load resource: " + P() + file + ".shader"));
        } else {
            // With no effect, Render never calls back; a call would fail the test.
            shader->Render(zov::ShaderConsts(), [] { FAIL() << "drawn without an effect"; });
            EXPECT_EQ(shader->GetId(), first + n);
        }
    }
    // One id per shader object built, the failed ones included.
    EXPECT_EQ(zov::Shader().GetId(), first + n + 1);
}

TEST_F(ShaderTest, AnimatedMapsShowTheFrameOfTheirTimeConstant)
{
    // Frames of 0.25 x 0.5 of the texture make a 4 x 2 grid, with 8 frames at 4 a second.
    boost::shared_ptr<zov::Shader> shader =
        Load("anim", "shader { effect " + P() + "flat animmap DiffuseTex " + P() + "b 0.25 0.5 8 4 }");
    ASSERT_TRUE(shader);
    const zov::Shader::MapRecord* record = shader->GetStageRecord(0);
    ASSERT_NE(record, nullptr);

    zov::ShaderConsts consts;
    // With no time constant, or no constants at all, the frame is 0.
    EXPECT_EQ(zov::GetAnimMapFrame(*record, &consts), 0); // no time yet
    EXPECT_EQ(zov::GetAnimMapFrame(*record, nullptr), 0);
    const struct {
        float time;
        int frame;
        float u0, v0, u1, v1;
    } cases[] = {
        {0.0f, 0, 0.0f, 0.0f, 0.25f, 0.5f},  {1.6f, 6, 0.5f, 0.5f, 0.75f, 1.0f},
        {0.99f, 3, 0.75f, 0.0f, 1.0f, 0.5f}, {2.1f, 0, 0.0f, 0.0f, 0.25f, 0.5f}, // 8 wraps to 0
        {2.3f, 1, 0.25f, 0.0f, 0.5f, 0.5f},
    };
    // The frame is time x 4, truncated, modulo 8: 0.99 gives 3.96, so frame 3; 2.3 gives 9.2, and
    // 9 mod 8 is frame 1. Frame 6 sits in column 6 mod 4 = 2 and row 6 / 4 = 1, so its rectangle
    // is u 0.5..0.75 and v 0.5..1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        consts.mFloats["zov_DiffuseTex_time"] = c.time;
        const int frame = zov::GetAnimMapFrame(*record, &consts);
        EXPECT_EQ(frame, c.frame);
        float u0, v0, u1, v1;
        zov::GetAnimMapFrameRect(frame, record->fu, record->fv, u0, v0, u1, v1);
        EXPECT_FLOAT_EQ(u0, c.u0);
        EXPECT_FLOAT_EQ(v0, c.v0);
        EXPECT_FLOAT_EQ(u1, c.u1);
        EXPECT_FLOAT_EQ(v1, c.v1);
    }

    // Frame sizes of 0.01 or less, or grids without a column, show the whole texture.
    for (float fu : {0.01f, 0.0f, -0.005f, 1.5f}) {
        float u0, v0, u1, v1;
        // With a width of 1.5, 1 / 1.5 columns is less than one, so it falls back to the whole
        // texture just as the tiny widths do.
        zov::GetAnimMapFrameRect(3, fu, 0.5f, u0, v0, u1, v1);
        EXPECT_EQ(u0, 0.0f);
        EXPECT_EQ(v0, 0.0f);
        EXPECT_EQ(u1, 1.0f);
        EXPECT_EQ(v1, 1.0f);
    }
    // A record claiming no frames gives frame 0 even with a time set.
    zov::Shader::MapRecord noFrames = *record;
    noFrames.frames = 0;
    EXPECT_EQ(zov::GetAnimMapFrame(noFrames, &consts), 0);
}

} // namespace
