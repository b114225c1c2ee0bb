// What the finale queues on the recording draw device: the play interface
// until 2 s, the big gates, the two pictures as fans of 48 triangles inside
// the ring, and, once the ring has left the screen, the zoom of the battle
// picture away from the land.
#include "game/process/PlayScreenFixture.h"

#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/SavedState.h"

#include "game/app/Application.h"
#include "game/base/GameConsole.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Math.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <cmath>
#include <filesystem>

namespace test {
namespace {

// One sprite quad read back from the draw queue. Take fills it from corners 0 and 3 of the quad's
// four vertices: x and y are their midpoint plus half a unit, width and height their difference,
// and the colour, texture window and shader come from the same corners and batch.
struct FinaleQuad {
    float x, y, width, height;
    uint32_t color;
    float u0, v0, u1, v1;
    const zov::Shader* shader;
};

// A 640 x 480 viewport over a 1280 x 960 back buffer on the recording device.
class FinaleDrawing : public RestoringTest {
protected:
    // Builds the device at 1280 x 960 before the viewport is set to 640 x 480, so each viewport
    // unit covers two back-buffer pixels. The old viewport size is saved so TearDown can restore
    // it. Sprites, triangles and lines are each capped at 1024.
    void SetUp() override
    {
        plat::recording::ResetAll();
        zov::g_logfile->SetValue((std::filesystem::temp_directory_path() / "zov_finale_test.log").string());
        for (zov::Var* v : {zov::r_maxsprites, zov::r_maxtris, zov::r_maxlines})
            v->SetValue("1024");
        if (!g_effects)
            RegisterGameConfigVars();
        app = Application::Instance();
        ASSERT_PRED1(zov::Succeeded, app->zov::Application::Init(nullptr, "", "FinaleTest", "finale"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        ASSERT_EQ(render->SetVideoMode(false, 1280, 960, nullptr, nullptr), zov::ZOV_OK);
        oldWidth = zov::Viewport::Instance()->GetWidth();
        oldHeight = zov::Viewport::Instance()->GetHeight();
        ASSERT_NO_FATAL_FAILURE(AddGameWithPack());

        // A probe picture stands for the play interface.
        std::vector<ControlSpec> controls = PlayControls();
        // The composite is left with the probe as its only child, so the play interface adds
        // exactly one quad with the mm_cloud shader and nothing else.
        for (ControlSpec& c : controls)
            if (c.name == "game_process_composite")
                c.body = "composite.child finale_probe";
        controls.insert(controls.begin(),
                        {"sprite", "finale_probe",
                         "sprite.shader textures\\interface\\mm_cloud.shader base.x 0 base.y 0 base.width 10 "
                         "base.height 10"});
        const std::string text = InterfaceText(controls);
        ASSERT_GE(GameProcess::GetRepository().LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0);
        process.reset(new GameProcess);
        ASSERT_EQ(process->Init(), 0);
        // The size is set after Init, so the process starts with the 640 x 480 viewport that the
        // triangle u = x / 640 checks rely on.
        zov::Viewport::Instance()->SetSize(640, 480);
        // A fixed seed makes the speeds StartFinale draws the same in every run.
        plat::srand(45);
        process->SetProcessState(EGPS_FINALE, 0);
        // The Take that follows throws away whatever StartFinale queued, so each test sees only
        // what its own renders queue.
        process->StartFinale();
        (void)Take();
    }
    void TearDown() override
    {
        process.reset();
        GameProcess::GetRepository().Clear();
        EffectsManager::Instance()->Clear();
        zov::Caches::Instance()->ClearAll();
        zov::Viewport::Instance()->SetSize(oldWidth, oldHeight);
        render->Shutdown();
        if (app->GetWindow())
            DestroyWindow(app->GetWindow());
        plat::recording::ResetAll();
    }

    zov::DrawTools& Tools() { return render->GetDrawTools(); }

    // The quads queued since the last call, in push order; the queue is emptied.
    std::vector<FinaleQuad> Take()
    {
        std::vector<FinaleQuad> quads;
        const zov::DrawTools::SpriteVertex* v = Tools().GetSpriteVertices();
        const zov::DrawTools::Batch* batches = Tools().GetSpriteBatches();
        for (int b = 0; b < Tools().GetSpriteBatchCount(); ++b)
            for (int q = 0; q < batches[b].count; ++q) {
                // Each quad takes four consecutive vertices from its batch's first vertex, and
                // corners 0 and 3 are read as opposite corners.
                const zov::DrawTools::SpriteVertex* c = v + batches[b].first + 4 * q;
                // Corners at -0.5 and 1279.5 give a centre of (-0.5 + 1279.5) / 2 + 0.5 = 640 and
                // a width of 1280, which are the values the land quad is checked against.
                quads.push_back(FinaleQuad{(c[0].x + c[3].x) * 0.5f + 0.5f, (c[0].y + c[3].y) * 0.5f + 0.5f,
                                           c[3].x - c[0].x, c[3].y - c[0].y, c[0].color, c[0].u, c[0].v, c[3].u,
                                           c[3].v, batches[b].shader.get()});
            }
        // The triangle queue is copied before the flush below empties it, so the tests can read
        // tris and triBatches after Take returns.
        tris.assign(Tools().GetTriVertices(), Tools().GetTriVertices() + Tools().GetTriVertexCount());
        triBatches.assign(Tools().GetTriBatches(), Tools().GetTriBatches() + Tools().GetTriBatchCount());
        Tools().FlushTrisAndSprites();
        return quads;
    }
    std::vector<FinaleQuad> RenderAt(uint32_t t)
    {
        // Only the clock moves here and no update runs, so the burn state stays as the last
        // UpdateFinale or BurnOut left it.
        process->SetProcessState(EGPS_FINALE, t);
        process->RenderFinale();
        return Take();
    }
    // The shader comes from the same cache the batches draw from, so the tests compare shaders by
    // pointer.
    static const zov::Shader* ShaderOf(const char* name) { return zov::g_shaderCache.Get(name).get(); }
    // The zoom a quad's texture window shows about the picture's centre,
    // whatever part of a padded texture the picture fills.
    static float Scale(const FinaleQuad& q) { return (q.u0 + q.u1) / (q.u1 - q.u0); }
    // A full window from 0 to 1 gives 1. A window from 0.25 to 0.75 gives 1 / 0.5 = 2, that is,
    // the picture shown at twice its size.
    static float ScaleV(const FinaleQuad& q) { return (q.v0 + q.v1) / (q.v1 - q.v0); }
    // The ring burns off the screen at the given time.
    void BurnOut(uint32_t at)
    {
        // Every point sits at x -100, left of the 0 to 640 viewport, so every sample of the curve
        // is outside.
        for (int i = 0; i < GameProcess::kBurnPoints; ++i)
            process->SetBurnPoint(i, GameProcess::BurnPoint{zov::Vec2(-100.0f, 240.0f), zov::Vec2(0.0f, 1.0f)});
        process->SetProcessState(EGPS_FINALE, at);
        // An update of zero ticks moves nothing but still tests the samples, and it ends the burn
        // at this clock value.
        process->UpdateFinale(0);
        ASSERT_TRUE(process->IsBurnDone());
    }

    Application* app = nullptr;
    zov::Render* render = nullptr;
    unsigned oldWidth = 0, oldHeight = 0;
    SavedRand savedRand;
    ProfileGuard profile{EGMT_ARCADE};
    ScreenEffectRecorder effects{"fx_particle_system"};
    std::unique_ptr<GameProcess> process;
    // The triangle vertices and batches captured by the last Take.
    std::vector<zov::DrawTools::TriVertex> tris;
    std::vector<zov::DrawTools::Batch> triBatches;
};

TEST_F(FinaleDrawing, BeforeTwoSecondsTheInterfaceIsDrawnUnderTheClosingGates)
{
    const auto quads = RenderAt(10000); // u 0.5: v 0.66665, e 0.8889
    // The probe's quad comes first, then the gates drawn over it.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].shader, ShaderOf("textures\\interface\\mm_cloud.shader"));
    EXPECT_EQ(quads[1].shader, ShaderOf("textures\\interface\\gp_big_gates.shader"));
    // The gates ease out over u * 1.3333, so they are fully closed at u = 0.75. At u = 0.5 this
    // gives a width of 1280 * 0.8889, about 1137.8, and a texture window starting at 1 - 0.8889 =
    // 0.1111.
    const float e = 1.0f - (1.0f - 0.5f * 1.3333f) * (1.0f - 0.5f * 1.3333f);
    EXPECT_NEAR(quads[1].width, 1280.0f * e, 1.0f);
    EXPECT_NEAR(quads[1].u0, 1.0f - e, 1e-4f);
    EXPECT_TRUE(tris.empty());

    // At 20000 ticks (2 s) the interface quad is no longer queued, and the gates cover the whole
    // 1280-pixel width.
    const auto closed = RenderAt(20000);
    ASSERT_EQ(closed.size(), 1u) << "from 2 s on, the gates alone";
    EXPECT_NEAR(closed[0].width, 1280.0f, 0.5f);
    EXPECT_TRUE(tris.empty()) << "the pictures start after 2 s";
}

TEST_F(FinaleDrawing, InsideTheRingEachPictureIsAFanOfFortyEightTrianglesOverTheWholeViewport)
{
    // A hundred updates of 1000 ticks each bring the clock from 20000 to 120000.
    for (uint32_t t = 20000; t < 120000; t += 1000) {
        process->SetProcessState(EGPS_FINALE, t + 1000);
        process->UpdateFinale(1000);
    }
    const auto quads = RenderAt(120001);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].shader, ShaderOf("textures\\interface\\gp_big_gates.shader"));
    // Each picture has 48 triangles of 3 vertices each: 2 * 48 * 3 = 288 vertices.
    ASSERT_EQ(tris.size(), 2u * 48u * 3u);
    ASSERT_EQ(triBatches.size(), 2u);
    EXPECT_EQ(triBatches[0].shader.get(), ShaderOf("textures\\interface\\mm_land.shader"));
    EXPECT_EQ(triBatches[1].shader.get(), ShaderOf("textures\\interface\\mm_fight.shader"));
    for (size_t i = 0; i < tris.size(); ++i) {
        const zov::DrawTools::TriVertex& v = tris[i];
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
        EXPECT_EQ(v.z, 0.0f);
        // The texture is spread over the whole viewport: a vertex at x 320 takes u 0.5, whatever
        // the vertex's place in the fan.
        EXPECT_FLOAT_EQ(v.u, v.x / 640.0f) << i;
        EXPECT_FLOAT_EQ(v.v, v.y / 480.0f) << i;
        if (i % 3 == 0) {
            EXPECT_EQ(v.x, 320.0f);
            EXPECT_EQ(v.y, 240.0f);
        }
    }
    // The fan is closed: each triangle starts where the last one ended.
    for (size_t t = 0; t < 96; ++t) {
        const zov::DrawTools::TriVertex& end = tris[3 * t + 2];
        // (t + 1) % 48 wraps inside the same picture, and t / 48 picks the picture. So t = 47 is
        // matched with triangle 0, and t = 95 with triangle 48.
        const zov::DrawTools::TriVertex& next = tris[3 * ((t + 1) % 48 + (t / 48) * 48) + 1];
        EXPECT_NEAR(end.x, next.x, 1e-3f) << t;
        EXPECT_NEAR(end.y, next.y, 1e-3f) << t;
    }
}

// Each case gives the expected zoom of both pictures and the battle picture's alpha at a time
// measured from the moment the burn ended.
struct ZoomCase {
    uint32_t since; // ticks after the ring left
    float land, battle;
    int alpha; // -1: no battle picture
};

class FinaleZoom : public FinaleDrawing, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(FinaleZoom, TheBattleZoomsAwayAndFadesWhileTheLandSettles)
{
    const ZoomCase c = GetParam();
    // The burn ends at D = 300000, and each case renders at D plus its offset.
    BurnOut(300000);
    const auto quads = RenderAt(300000 + c.since);
    EXPECT_TRUE(tris.empty());
    // quads[0] is the first quad queued, ahead of the land picture at [1]. The battle picture,
    // when it is drawn, comes last at [2].
    ASSERT_EQ(quads.size(), c.alpha < 0 ? 2u : 3u);
    const FinaleQuad& land = quads[1];
    EXPECT_EQ(land.shader, ShaderOf("textures\\interface\\mm_land.shader"));
    EXPECT_NEAR(Scale(land), c.land, 2e-4f);
    EXPECT_EQ(land.color, 0xFFFFFFFFu);
    // The land quad always fills the 1280 x 960 back buffer about its centre. Only its texture
    // window changes with the zoom.
    EXPECT_NEAR(land.x, 640.0f, 0.01f);
    EXPECT_NEAR(land.y, 480.0f, 0.01f);
    EXPECT_NEAR(land.width, 1280.0f, 0.01f);
    EXPECT_NEAR(land.height, 960.0f, 0.01f);
    EXPECT_NEAR(ScaleV(land), c.land, 2e-4f);
    if (c.alpha >= 0) {
        const FinaleQuad& battle = quads[2];
        EXPECT_EQ(battle.shader, ShaderOf("textures\\interface\\mm_fight.shader"));
        EXPECT_NEAR(Scale(battle), c.battle, 2e-3f);
        EXPECT_NEAR(ScaleV(battle), c.battle, 2e-3f);
        // Alpha sits in the top byte over white, so a 127 case expects 0x7FFFFFFF.
        EXPECT_EQ(battle.color, (static_cast<uint32_t>(c.alpha) << 24) | 0x00FFFFFFu);
    }
}

// The battle picture starts at zoom 1 and alpha 255. At 25000 ticks its alpha is 127, at 49999 it
// is 0, and from 50000 on it is no longer drawn. The land's zoom stays at 1.8783 from 49999
// onward.
INSTANTIATE_TEST_SUITE_P(Times, FinaleZoom,
                         ::testing::Values(ZoomCase{0, 1.0f, 1.0f, 255}, ZoomCase{25000, 1.2281f, 3.2814f, 127},
                                           ZoomCase{49999, 1.8783f, 9.7827f, 0},
                                           ZoomCase{50000, 1.8783f, 0.0f, -1},
                                           ZoomCase{200000, 1.8783f, 0.0f, -1}));

} // namespace
} // namespace test
