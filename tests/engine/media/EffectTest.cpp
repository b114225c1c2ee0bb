// Effects and shader constants on the recording device: file names and
// extensions, creation errors, technique choice, device resets, the state
// caches kept true behind the passes, and constants written into effects.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/media/Effect.h"
#include "engine/media/Render.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Texture.h"

#include "platform/recording/RecordingDevice.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using plat::recording::CallsStartingWith;
using plat::recording::ClearCalls;

const char* const kSprite = R"(texture DiffuseTex;
float Fade = 0;
dword Ref = 0;
vector Tint;
matrix M;
technique Sprite
{
    pass P0
    {
        AlphaBlendEnable = True;
        Texture[0] = DiffuseTex;
        ColorOp[0] = Modulate;
        MinFilter[0] = Linear;
    }
}
)";

class EffectTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "effect.log", "EffectTest", "effect"));
    }

    void InitDevice() { ASSERT_EQ(render->Init(), zov::ZOV_OK); }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    zov::Render* render = zov::Render::Instance();
    zov::Application app;
};

TEST_F(EffectTest, NamesWithoutExtensionTryFxThenFxo)
{
    InitDevice();
    test::ScratchFolder dir("fx");
    dir.Write("both/sprite.fx", kSprite);
    dir.Write("both/sprite.fxo", kSprite);
    dir.Write("compiled/sprite.fxo", kSprite);
    dir.Write("fx.v2/sprite.fx", kSprite);
    dir.Write("plain/sprite.fx", kSprite);
    const std::string p = dir.Prefix();
    const struct {
        std::string name;
        std::string file;
        bool loads;
    } cases[] = {
        {p + "both\\sprite", p + "both\\sprite.fx", true},
        {p + "compiled\\sprite", p + "compiled\\sprite.fxo", true},
        {p + "both\\sprite.fxo", p + "both\\sprite.fxo", true},
        {p + "fx.v2\\sprite", p + "fx.v2\\sprite.fx", true}, // the '.' before the last '\' is no extension
        {p + "none\\sprite", p + "none\\sprite.fxo", false},
        {"sprite.fx", "sprite.fx", true}, // no '\': has an extension, found on the search path
    };
    zov::FileSystem::Instance()->AddSearchPath(p + "plain\\", zov::FileSystem::kLowPriority);
    for (const auto& c : cases) {
        zov::Effect effect;
        EXPECT_EQ(zov::Succeeded(effect.LoadFile(c.name)), c.loads) << c.name;
        EXPECT_EQ(effect.GetFileName(), c.file);
    }
}

TEST_F(EffectTest, BrokenEffectFilesAreLoggedAndHoldNothing)
{
    InitDevice();
    test::ScratchFolder dir("fx");
    dir.Write("broken.fx", "texture DiffuseTex;\ntechnique T { pass { Blend = One; } }\n");
    dir.Write("empty.fx", "// nothing but a comment\n");
    test::LogCapture log;
    EXPECT_FALSE(zov::g_effectCache.Get(dir.Prefix() + "broken"));
    EXPECT_TRUE(log.HasError("Effect creation error: line 2: unknown state 'Blend'"));
    EXPECT_TRUE(log.HasError("Can't load resource: " + dir.Prefix() + "broken"));

    // No technique at all: the effect is held but nothing is selected or connected.
    zov::Effect empty;
    EXPECT_PRED1(zov::Failed, empty.LoadFile(dir.Prefix() + "empty"));
    EXPECT_TRUE(log.HasError("Can't find any valid technique for effect!"));
    EXPECT_NE(empty.GetD3DXEffect(), nullptr);
    EXPECT_EQ(empty.GetTechnique(), "");
    EXPECT_FALSE(empty.IsResetConnected());

    // Without a device nothing can be created, and nothing crashes.
    zov::Effect early;
    dir.Write("fine.fx", kSprite);
    render->ReleaseDevice();
    EXPECT_PRED1(zov::Failed, early.LoadFile(dir.Prefix() + "fine"));
    EXPECT_EQ(early.GetD3DXEffect(), nullptr);
    early.Render([] { FAIL() << "drawn without an effect"; }, 0);
}

TEST_F(EffectTest, TheFirstTechniqueTheDeviceRunsIsSelectedAndFollowsResets)
{
    plat::recording::AdapterScript script;
    script.caps.MaxTextureBlendStages = 2;
    plat::recording::SetScript(script);
    InitDevice();
    test::ScratchFolder dir("fx");
    dir.Write("two.fx", "technique Four { pass { ColorOp[3] = Disable; } }\n"
                        "technique Two { pass { ColorOp[1] = Disable; } pass { ZEnable = False; } }\n"
                        "technique One { pass { ColorOp[0] = Modulate; } }\n");
    boost::shared_ptr<zov::Effect> effect = zov::g_effectCache.Get(dir.Prefix() + "two");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetTechnique(), "Two");
    EXPECT_STREQ(effect->GetD3DXEffect()->GetCurrentTechnique(), "Two");
    EXPECT_TRUE(effect->IsResetConnected());

    int draws = 0;
    effect->Render([&] { ++draws; }, D3DXFX_DONOTSAVESTATE);
    EXPECT_EQ(draws, 2); // one per pass

    // The effect is lost between the two halves of a reset (seen by a slot
    // that runs before the effect's own).
    bool lostDuringReset = false;
    boost::signals2::scoped_connection watch =
        render->mDeviceReset.connect(boost::signals2::at_front, [&](bool before) {
            if (!before)
                lostDuringReset = effect->GetD3DXEffect()->IsLost() != FALSE;
        });
    ASSERT_EQ(render->ResetDevice(), zov::ZOV_OK);
    EXPECT_TRUE(lostDuringReset);
    EXPECT_FALSE(effect->GetD3DXEffect()->IsLost());

    effect->Release();
    EXPECT_FALSE(effect->IsResetConnected());
    EXPECT_EQ(effect->GetTechnique(), "");
}

// A pass changes the device behind the render caches; the caches must then
// send the engine's next value even when it equals what they held.
TEST_F(EffectTest, StatesThatPassesChangeAreSentAgainThroughTheCaches)
{
    InitDevice();
    test::ScratchFolder dir("fx");
    dir.Write("sprite.fx", kSprite);
    dir.Write("a.tga", test::MakeTga(2, 2, test::Solid(2, 2, 0xFFFFFFFF)));
    dir.Write("b.tga", test::MakeTga(2, 2, test::Solid(2, 2, 0xFF000000)));
    boost::shared_ptr<zov::Effect> effect = zov::g_effectCache.Get(dir.Prefix() + "sprite");
    boost::shared_ptr<zov::ITexture> a = zov::g_textureCache.Get(dir.Prefix() + "a");
    boost::shared_ptr<zov::ITexture> b = zov::g_textureCache.Get(dir.Prefix() + "b");
    ASSERT_TRUE(effect && a && b);

    for (DWORD flags : {DWORD(D3DXFX_DONOTSAVESTATE), DWORD(0)}) {
        SCOPED_TRACE(flags);
        render->SetRenderState(zov::RS_ALPHABLENDENABLE, FALSE);
        render->SetSamplerState(0, zov::SAMP_MINFILTER, 1);
        render->SetTexture(a, 0);
        effect->GetD3DXEffect()->SetTexture("DiffuseTex", b->GetD3DTexture());
        effect->Render([] {}, flags);
        ClearCalls();
        render->SetRenderState(zov::RS_ALPHABLENDENABLE, FALSE);
        render->SetSamplerState(0, zov::SAMP_MINFILTER, 1);
        render->SetTexture(a, 0);
        // Behind the caches either the pass's value stays (no saving) or
        // End put the old one back; the caches cannot know which, so they send.
        EXPECT_EQ(CallsStartingWith("SetRenderState(27,").size(), 1u);
        EXPECT_EQ(CallsStartingWith("SetTextureStageState(0, 17,").size(), 1u);
        EXPECT_EQ(CallsStartingWith("SetTexture(0,").size(), 1u);
        // And once known again, repeated values stay quiet.
        ClearCalls();
        render->SetRenderState(zov::RS_ALPHABLENDENABLE, FALSE);
        render->SetTexture(a, 0);
        EXPECT_TRUE(CallsStartingWith("SetRenderState(").empty());
        EXPECT_TRUE(CallsStartingWith("SetTexture(").empty());
    }
}

// Shader constants

TEST_F(EffectTest, ConstantsAreWrittenIntoTheEffectByName)
{
    InitDevice();
    test::ScratchFolder dir("fx");
    dir.Write("sprite.fx", kSprite);
    dir.Write("a.tga", test::MakeTga(2, 2, test::Solid(2, 2, 0xFFFFFFFF)));
    zov::Effect effect;
    ASSERT_EQ(effect.LoadFile(dir.Prefix() + "sprite"), zov::ZOV_OK);
    ID3DXEffect* fx = effect.GetD3DXEffect();
    boost::shared_ptr<zov::ITexture> tex = zov::g_textureCache.Get(dir.Prefix() + "a");
    ASSERT_TRUE(tex);

    zov::ShaderConsts consts;
    consts.mTextures["DiffuseTex"] = tex;
    consts.mFloats["Fade"] = 0.25f;
    consts.mFloats["fade"] = 9.0f; // not declared (names are case-sensitive): skipped
    consts.mDwords["Ref"] = 7;
    consts.mVectors["Tint"] = zov::Vec4(1, 2, 3, 4);
    zov::Mat4 m;
    m.m[3][0] = 5.0f;
    consts.mMatrices["M"] = m;
    consts.Apply(effect);

    IDirect3DBaseTexture8* bound = nullptr;
    fx->GetTexture("DiffuseTex", &bound);
    EXPECT_EQ(bound, tex->GetD3DTexture());
    if (bound)
        bound->Release();
    float f = 0;
    DWORD d = 0;
    D3DXVECTOR4 v;
    D3DXMATRIX mm;
    fx->GetFloat("Fade", &f);
    fx->GetDword("Ref", &d);
    fx->GetVector("Tint", &v);
    fx->GetMatrix("M", &mm);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(d, 7u);
    EXPECT_EQ(v.w, 4.0f);
    EXPECT_EQ(mm.m[3][0], 5.0f);

    // An empty texture pointer leaves the parameter without a texture.
    consts.mTextures["DiffuseTex"].reset();
    consts.Apply(effect);
    fx->GetTexture("DiffuseTex", &bound);
    EXPECT_EQ(bound, nullptr);

    // An effect that did not load takes nothing and does not fail.
    zov::Effect missing;
    EXPECT_PRED1(zov::Failed, missing.LoadFile(dir.Prefix() + "missing"));
    consts.Apply(missing);
}

TEST(ShaderConstsArchive, KeepsTheObjectButNoneOfItsEntries)
{
    boost::shared_ptr<zov::ShaderConsts> consts(new zov::ShaderConsts);
    consts->mFloats["zov_DiffuseTex_time"] = 1.5f;
    consts->mDwords["Ref"] = 3;
    std::stringstream stream;
    {
        boost::archive::text_oarchive out(stream);
        boost::shared_ptr<zov::ShaderConsts> same = consts;
        out << consts << same;
    }
    boost::shared_ptr<zov::ShaderConsts> a, b;
    {
        boost::archive::text_iarchive in(stream);
        in >> a >> b;
    }
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b); // one tracked object
    EXPECT_TRUE(a->mTextures.empty() && a->mFloats.empty() && a->mDwords.empty() && a->mVectors.empty() &&
                a->mMatrices.empty());
    EXPECT_EQ(zov::ShaderConsts::TimeName("DiffuseTex"), "zov_DiffuseTex_time");
}

} // namespace
