// What the play screen queues on the recording device: the field gates and
// the big gates through the intros and the stage end, the level caption's
// fade, the hint arrow's bounce, the picked rune at the pointer, the HUD's
// order, the field block, and the bonus viewport flushed before it is left.
#include "game/process/PlayScreenFixture.h"

#include "support/GLWindowFixture.h"
#include "support/QueuedSprites.h"

#include "game/app/Application.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"
#include "engine/core/Vec3.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Shader.h"
#include "engine/ui/UIObject.h"

#include "platform/host/Platform.h"

#include "platform/recording/RecordingDevice.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using test::ScreenRecordedEffect;

// One quad as queued: centre, size, angle, colour, texture window, shader.
using QueuedSprite = test::QueuedQuad;

// Back buffer 1280 x 960 over the 640 x 480 play interface: two pixels a unit.
class PlayScreenDrawing : public test::PlayScreenTest {
protected:
    // The sprite, triangle and line limits are set to 2048 before the render is made. A 1280 x 960
    // windowed mode gives the two pixels a unit that every expected coordinate below uses.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::PlayScreenTest::SetUp());
        plat::recording::ResetAll();
        for (zov::Var* v : {zov::r_maxsprites, zov::r_maxtris, zov::r_maxlines})
            v->SetValue("2048");
        Application* app = Application::Instance();
        // The engine's own Init is called by its qualified name, so the game's Application
        // override is not run.
        ASSERT_PRED1(zov::Succeeded, app->zov::Application::Init(nullptr, "", "DrawTest", "draw"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        ASSERT_EQ(render->SetVideoMode(false, 1280, 960, nullptr, nullptr), zov::ZOV_OK);
        // The play interface's pictures come from the built pack.
        ASSERT_NO_FATAL_FAILURE(test::AddGameWithPack());
        // The effect render order is emptied so that it holds only what this test draws.
        ScreenRecordedEffect::RenderOrder().clear();
    }
    // The process and effects go first. Then the repository and caches are cleared while the
    // device still exists, and only then is the render shut down and its window destroyed.
    void TearDown() override
    {
        process.reset();
        EffectsManager::Instance()->Clear();
        // Pictures made on this device must not outlive it in the caches.
        GameProcess::GetRepository().Clear();
        zov::Caches::Instance()->ClearAll();
        render->Shutdown();
        Application* app = Application::Instance();
        if (app->GetWindow())
            DestroyWindow(app->GetWindow());
        plat::recording::ResetAll();
        ScreenRecordedEffect::RenderOrder().clear();
        test::PlayScreenTest::TearDown();
    }

    // The field block becomes a sprite with its own colour, 0xFF123456, so its quads can be told
    // apart by colour. A cursor control is added so the picked rune has a pointer to follow.
    static std::vector<test::ControlSpec> Controls()
    {
        std::vector<test::ControlSpec> controls = test::PlayControls();
        for (test::ControlSpec& c : controls)
            if (c.name == "gp_field_block") {
                c.type = "sprite";
                c.body = "sprite.shader textures\\interface\\gp_field_block.shader base.color 0xFF123456";
            }
        controls.push_back({"sprite", "mouse_cursor",
                            "sprite.shader textures\\interface\\cursor.shader base.x 30 base.y 40 base.width 8 "
                            "base.height 8"});
        return controls;
    }
    // Whatever Enter queued is flushed here, so the next take holds only the frame under test.
    void EnterAt(int location, int stage)
    {
        ASSERT_EQ(Make(Controls()), 0);
        test::ProfileGuard::Mode().location = location;
        test::ProfileGuard::Mode().stage = stage;
        ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
        Tools().FlushTrisAndSprites();
    }

    zov::DrawTools& Tools() { return render->GetDrawTools(); }
    // Quads are matched to shaders by pointer, so this must return the same cached object the
    // drawing code used.
    static const zov::Shader* ShaderOf(const char* name) { return zov::g_shaderCache.Get(name).get(); }

    std::vector<QueuedSprite> TakeSprites() { return test::TakeQueuedQuads(); }
    // The interface pass alone: the field's own eggs and runes stay out.
    std::vector<QueuedSprite> InterfaceDrawn(EGameProcessState state, uint32_t time)
    {
        process->SetProcessState(state, time);
        process->RenderInterface();
        return TakeSprites();
    }
    std::vector<QueuedSprite> Drawn(EGameProcessState state, uint32_t time)
    {
        process->SetProcessState(state, time);
        process->Render();
        process->RenderInterface();
        return TakeSprites();
    }
    // Keeps the quads drawn with this exact shader, in queue order. Tests index into the result,
    // so the order matters.
    static std::vector<QueuedSprite> With(const std::vector<QueuedSprite>& all, const zov::Shader* shader)
    {
        std::vector<QueuedSprite> out;
        for (const QueuedSprite& s : all)
            if (s.shader == shader)
                out.push_back(s);
        return out;
    }

    zov::Render* render = nullptr;
};

// closed is the share of the gate shown, from 0 to 1. A negative value means no gate is drawn at
// all.
struct FieldGateCase {
    EGameProcessState state;
    uint32_t time;
    float closed; // -1: no gates
};

class PlayScreenFieldGates : public PlayScreenDrawing, public ::testing::WithParamInterface<FieldGateCase> {};

// The field dummy: centre (-40, -20), half extents 225 x 175.
TEST_P(PlayScreenFieldGates, EachGateCoversItsShareOfTheFieldFromItsEdgeShowingItsInnerEdge)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    const FieldGateCase& c = GetParam();
    const std::vector<QueuedSprite> all = Drawn(c.state, c.time);
    const auto left = With(all, ShaderOf("textures\\interface\\gp_field_gate_left.shader"));
    const auto right = With(all, ShaderOf("textures\\interface\\gp_field_gate_right.shader"));
    if (c.closed < 0.0f) {
        EXPECT_TRUE(left.empty());
        EXPECT_TRUE(right.empty());
        return;
    }
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    // Each gate spans closed times half the field's 900 pixels. For example, 0.5 gives 225 pixels
    // each, and 1 gives 450 each, so together they cover the field.
    const float width = c.closed * 225.0f * 2.0f;
    EXPECT_NEAR(left[0].width, width, 0.01f);
    EXPECT_NEAR(right[0].width, width, 0.01f);
    // The height is 175 x 2 units at two pixels a unit. The y value is (240 - (-20)) x 2 = 520.
    EXPECT_NEAR(left[0].height, 700.0f, 0.01f);
    EXPECT_NEAR(left[0].y, 520.0f, 0.01f);
    // The left gate's left edge on the field's left edge (pixel 110), the
    // right gate's right edge on the field's right edge (pixel 1010).
    EXPECT_NEAR(left[0].x - width * 0.5f, 110.0f, 0.01f);
    EXPECT_NEAR(right[0].x + width * 0.5f, 1010.0f, 0.01f);
    // The left gate samples the right end of its texture, and the right gate the left end, so each
    // shows its inner edge as it slides.
    EXPECT_NEAR(left[0].u1, 1.0f - c.closed, 1e-5f);
    EXPECT_NEAR(left[0].u2, 1.0f, 1e-5f);
    EXPECT_NEAR(right[0].u1, 0.0f, 1e-5f);
    EXPECT_NEAR(right[0].u2, c.closed, 1e-5f);
}

// The level intro opens from fully closed at 0 to half at 5000, with no gates left by 10000. The
// stage end closes from 0 to full by 10000 and stays closed at 90000. The picture game's intro
// keeps them closed, and play has none.
INSTANTIATE_TEST_SUITE_P(IntroAndStageEnd, PlayScreenFieldGates,
                         ::testing::Values(FieldGateCase{EGPS_LEVEL_INTRO, 0, 1.0f},
                                           FieldGateCase{EGPS_LEVEL_INTRO, 5000, 0.5f},
                                           FieldGateCase{EGPS_LEVEL_INTRO, 10000, -1.0f},
                                           FieldGateCase{EGPS_STAGE_COMPLETE, 0, 0.0f},
                                           FieldGateCase{EGPS_STAGE_COMPLETE, 5000, 0.5f},
                                           FieldGateCase{EGPS_STAGE_COMPLETE, 10000, 1.0f},
                                           FieldGateCase{EGPS_STAGE_COMPLETE, 90000, 1.0f},
                                           FieldGateCase{EGPS_ASSEMBLE_IMAGE_INTRO, 5000, 1.0f},
                                           FieldGateCase{EGPS_PLAY, 5000, -1.0f}));

struct BigGateCase {
    EGameProcessState state;
    uint32_t time;
    float closed;
};

class PlayScreenBigGates : public PlayScreenDrawing, public ::testing::WithParamInterface<BigGateCase> {};

TEST_P(PlayScreenBigGates, TheGatesSlideInFromTheLeftEdgeOfTheirAreaAndOpenAgain)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    const BigGateCase& c = GetParam();
    const auto gates = With(Drawn(c.state, c.time), ShaderOf("textures\\interface\\gp_big_gates.shader"));
    ASSERT_EQ(gates.size(), 1u);
    // With x equal to half the width, the quad's left edge stays on pixel 0 while it grows. u1 of
    // 1 - closed shows the texture's right part.
    EXPECT_NEAR(gates[0].width, 640.0f * c.closed * 2.0f, 1.0f);
    EXPECT_NEAR(gates[0].height, 960.0f, 0.01f);
    EXPECT_NEAR(gates[0].x, (320.0f * c.closed) * 2.0f, 1.0f);
    EXPECT_NEAR(gates[0].y, 480.0f, 0.01f);
    EXPECT_NEAR(gates[0].u1, 1.0f - c.closed, 1e-5f);
    EXPECT_NEAR(gates[0].u2, 1.0f, 1e-5f);
}

// Closing: 1 - (1 - 1.3333 u)^2 with u the time over 2 s; opening mirrors it
// a quarter later.
INSTANTIATE_TEST_SUITE_P(BothIntros, PlayScreenBigGates,
                         ::testing::Values(BigGateCase{EGPS_ASSEMBLE_IMAGE_INTRO, 5000, 0.555544f},
                                           BigGateCase{EGPS_ASSEMBLE_IMAGE_INTRO, 15000, 1.0f},
                                           BigGateCase{EGPS_ASSEMBLE_IMAGE_INTRO, 25000, 0.888878f},
                                           BigGateCase{EGPS_ASSEMBLE_IMAGE_INTRO, 35000, 0.0f},
                                           BigGateCase{EGPS_BONUS_LEVEL_INTRO, 5000, 0.555544f},
                                           BigGateCase{EGPS_BONUS_LEVEL_INTRO, 15000, 1.0f},
                                           BigGateCase{EGPS_BONUS_LEVEL_INTRO, 25000, 0.888878f},
                                           BigGateCase{EGPS_BONUS_LEVEL_INTRO, 35000, 0.0f}));

// Each case pairs a state time with the glyph alpha expected then; -1 means no glyphs are drawn.
class PlayScreenCaption : public PlayScreenDrawing,
                          public ::testing::WithParamInterface<std::pair<uint32_t, int>> {};

TEST_P(PlayScreenCaption, TheCaptionFadesInHoldsAndFadesOutOverThreeSeconds)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    const boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get("font\\title64.font");
    ASSERT_TRUE(font);
    process->SetCaption(L"Level 1-1");
    const auto glyphs = With(Drawn(EGPS_LEVEL_INTRO, GetParam().first), font->GetShader().get());
    if (GetParam().second < 0) {
        EXPECT_TRUE(glyphs.empty());
        return;
    }
    ASSERT_FALSE(glyphs.empty());
    for (const QueuedSprite& g : glyphs)
        EXPECT_EQ(static_cast<int>(g.color.value >> 24), GetParam().second);
}

// The caption is at half alpha at 7500, full from 15000 to 18000, half again at 24000, and gone at
// 30000, three seconds in.
INSTANTIATE_TEST_SUITE_P(Times, PlayScreenCaption,
                         ::testing::Values(std::make_pair(7500u, 127), std::make_pair(15000u, 255),
                                           std::make_pair(18000u, 255), std::make_pair(24000u, 127),
                                           std::make_pair(30000u, -1)));

TEST_F(PlayScreenDrawing, TheCaptionIsCentredOnTheFieldAtSevenTenthsOfTheFont)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    const boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get("font\\title64.font");
    ASSERT_TRUE(font);
    process->SetCaption(L"Level 1-1");
    const auto glyphs = With(Drawn(EGPS_LEVEL_INTRO, 15000), font->GetShader().get());
    ASSERT_FALSE(glyphs.empty());
    // The caption's outer extent is taken over all glyph quads. The centre x of -40 units is pixel
    // (320 - 40) x 2 = 560.
    float left = 1e9f, right = -1e9f;
    for (const QueuedSprite& g : glyphs) {
        left = std::min(left, g.x - g.width * 0.5f);
        right = std::max(right, g.x + g.width * 0.5f);
    }
    // The field's centre x is -40 units: pixel 560.
    EXPECT_NEAR((left + right) * 0.5f, 560.0f, 12.0f);
}

class PlayScreenHintArrow : public PlayScreenDrawing,
                            public ::testing::WithParamInterface<std::pair<uint32_t, float>> {};

TEST_P(PlayScreenHintArrow, TheArrowBouncesUpFromTwentyUnitsAboveTheGoodHalfOfTheGlass)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    process->SetHintArrowOn(true);
    process->SetGlassGlow(1, GameProcess::GlowFade{0.0f, 1.0f, 0});
    const auto arrows =
        With(Drawn(EGPS_PLAY, GetParam().first), ShaderOf("textures\\interface\\blue_hint_arrow.shader"));
    ASSERT_EQ(arrows.size(), 1u);
    // The glass stands at (250, 0).
    EXPECT_NEAR(arrows[0].x, 1140.0f, 0.6f);
    // The glass at x 250 gives pixel (320 + 250) x 2 = 1140. At 5000 the bounce is 20, so y = (240
    // - 57 - 20 - 20) x 2 = 286; at 0 it is 326.
    EXPECT_NEAR(arrows[0].y, (240.0f - 57.0f - 20.0f - GetParam().second) * 2.0f, 0.6f);
    EXPECT_NEAR(arrows[0].width, 80.0f, 0.01f);
    // Read back from corners on whole pixels.
    EXPECT_NEAR(std::abs(arrows[0].angle), 32767.0f, 200.0f);
}

// The bounce is 0 at 0 and 10000 and peaks at 20 at 5000 and at 15000.
INSTANTIATE_TEST_SUITE_P(Times, PlayScreenHintArrow,
                         ::testing::Values(std::make_pair(0u, 0.0f), std::make_pair(5000u, 20.0f),
                                           std::make_pair(15000u, 20.0f), std::make_pair(10000u, 0.0f)));

// The arrow appears only with the flag set, the good glow fading in (0 to 1), and the play or
// target state. It stays hidden in bonus delivery and when the glow fades out.
TEST_F(PlayScreenDrawing, TheHintArrowNeedsItsFlagTheLitGoodGlowAndThePlayOrTargetState)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    const zov::Shader* arrow = ShaderOf("textures\\interface\\blue_hint_arrow.shader");
    process->SetGlassGlow(1, GameProcess::GlowFade{0.0f, 1.0f, 0});
    EXPECT_TRUE(With(Drawn(EGPS_PLAY, 0), arrow).empty());
    process->SetHintArrowOn(true);
    EXPECT_EQ(With(Drawn(EGPS_GAME_BONUS_TARGET, 0), arrow).size(), 1u);
    EXPECT_TRUE(With(Drawn(EGPS_BONUS_DELIVERY, 0), arrow).empty());
    process->SetGlassGlow(1, GameProcess::GlowFade{1.0f, 0.0f, 0});
    EXPECT_TRUE(With(Drawn(EGPS_PLAY, 0), arrow).empty());
}

// Owning and picking one shuffle rune draws a fourth paper at the pointer in the target state.
TEST_F(PlayScreenDrawing, APickedRuneIsDrawnOnItsPaperAtThePointerAndGoesBackToItsButton)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    process->GetPlayerInfo().mGameBonuses[EGBT_SHUFFLE] = 1;
    process->SetSelectedGameBonus(EGBT_SHUFFLE);
    const auto rune =
        boost::dynamic_pointer_cast<ScreenRecordedEffect>(process->GetGameBonusButton(EGBT_SHUFFLE).mRuneEffect);
    ASSERT_TRUE(rune);
    const size_t setsBefore = rune->mSets.size();
    const auto papers = With(InterfaceDrawn(EGPS_GAME_BONUS_TARGET, 0), ShaderOf("textures\\sfx\\rune_paper_alpha.shader"));
    // Three on the buttons, one at the pointer: the cursor's top-left corner
    // (22, 48) is the pixel ((22 + 320) x 2, (240 - 48) x 2).
    ASSERT_EQ(papers.size(), 4u);
    // Corners land on whole pixels.
    EXPECT_NEAR(papers[3].x, 684.0f, 0.5f);
    // Pointer pixel: (22 + 320) x 2 = 684 and (240 - 48) x 2 = 384.
    EXPECT_NEAR(papers[3].y, 384.0f, 0.5f);
    EXPECT_NEAR(papers[3].width, 71.5f, 1.0f);
    EXPECT_NEAR(papers[3].height, 83.2f, 1.0f);
    // The rune effect is moved twice in one frame: first to the pointer, then back to its button.
    // It is rendered at both places.
    ASSERT_EQ(rune->mSets.size(), setsBefore + 2);
    zov::Vec3 at;
    ASSERT_TRUE(ReadEffectParam(rune->mSets[setsBefore], "model_position", at));
    EXPECT_FLOAT_EQ(at.x, 684.0f);
    EXPECT_FLOAT_EQ(at.y, 384.0f);
    ASSERT_TRUE(ReadEffectParam(rune->mSets[setsBefore + 1], "model_position", at));
    // The shuffle button stands at (280, 60).
    EXPECT_FLOAT_EQ(at.x, 1200.0f);
    // The button at (280, 60) maps to ((280 + 320) x 2, (240 - 60) x 2) = (1200, 360).
    EXPECT_FLOAT_EQ(at.y, 360.0f);
    EXPECT_EQ(rune->mRenders, 2);
}

TEST_F(PlayScreenDrawing, AGameBonusNotOwnedShowsAQuarterOfItsPaper)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    process->GetPlayerInfo().mGameBonuses[EGBT_ERASE_COLOR] = 2;
    process->GetPlayerInfo().mGameBonuses[EGBT_SHUFFLE] = 0;
    process->GetPlayerInfo().mGameBonuses[EGBT_MAGIC_DUST] = 0;
    const auto papers = With(InterfaceDrawn(EGPS_PLAY, 0), ShaderOf("textures\\sfx\\rune_paper_alpha.shader"));
    // An owned rune keeps full white. A count of zero gives alpha 0x40, a quarter. The erase
    // rune's paper sits at pixel (1200, 280).
    ASSERT_EQ(papers.size(), 3u);
    EXPECT_EQ(papers[0].color.value, 0xFFFFFFFFu);
    EXPECT_EQ(papers[1].color.value, 0x40FFFFFFu);
    EXPECT_EQ(papers[2].color.value, 0x40FFFFFFu);
    EXPECT_NEAR(papers[0].x, 1200.0f, 0.5f);
    EXPECT_NEAR(papers[0].y, 280.0f, 0.5f);
}

TEST_F(PlayScreenDrawing, TheHudDrawsHintGlassRunesProgressAndGlowsInItsOrder)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    ScreenRecordedEffect::RenderOrder().clear();
    (void)InterfaceDrawn(EGPS_PLAY, 0);
    std::vector<std::string> files;
    for (const ScreenRecordedEffect* e : ScreenRecordedEffect::RenderOrder()) {
        std::string file;
        // Each effect is named by the base name of its last ps_file, or by its own name when it
        // has none.
        files.push_back(e->Last("ps_file", file) ? file.substr(file.rfind('\\') + 1) : e->mName);
    }
    const std::vector<std::string> expected = {
        "fx_hint.ps",          "fx_hint_active.ps",          "fx_bad_good.ps",
        "fx_rune_erase_color.ps", "fx_rune_shuffle.ps",       "fx_rune_magic_dust.ps",
        "fx_arcade_progress.ps", "fx_bad_bonus_glow.ps",      "fx_good_bonus_glow.ps",
        "fx_power_bonus_glow.ps"};
    EXPECT_EQ(files, expected);
}

TEST_F(PlayScreenDrawing, TheFieldBlockShowsOnlyUnderAStageOfFewerThanSevenRows)
{
    // The colour the block's quads carry is the white draw colour multiplied by the control's
    // colour, so the block can be found by colour alone.
    const zov::ARGB block = zov::MultiplyARGB(zov::ARGB(0xFFFFFFFFu), zov::ARGB(0xFF123456u));
    const auto blocks = [&](const std::vector<QueuedSprite>& all) {
        int n = 0;
        for (const QueuedSprite& s : all)
            n += s.color.value == block.value ? 1 : 0;
        return n;
    };
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0)); // 5 rows
    EXPECT_EQ(blocks(Drawn(EGPS_PLAY, 0)), 1);
    EXPECT_EQ(blocks(Drawn(EGPS_STAGE_COMPLETE, 20000)), 1);
    // The block is missing at time 0 of the level intro but present at 100.
    EXPECT_EQ(blocks(Drawn(EGPS_LEVEL_INTRO, 0)), 0);
    EXPECT_EQ(blocks(Drawn(EGPS_LEVEL_INTRO, 100)), 1);
    // The process and repository are dropped before entering again, so the second Enter builds
    // everything afresh.
    process.reset();
    GameProcess::GetRepository().Clear();
    ASSERT_NO_FATAL_FAILURE(EnterAt(1, 4)); // 7 rows
    EXPECT_EQ(blocks(Drawn(EGPS_PLAY, 0)), 0);
}

TEST_F(PlayScreenDrawing, TheBonusBoardIsDrawnAtItsOwnSizeAndFlushedBeforeThePlaySizeReturns)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    const LocationConfig::BonusLevelConfig& board = process->GetLocationConfig().bonus_level;
    process->SetProcessState(EGPS_BONUS_LEVEL, 0);
    process->Render();
    // The viewport takes the board's size, 640 / 12 units a column and 480 / 7 a row. For example,
    // 12 columns gives 640 and 7 rows gives 480.
    EXPECT_EQ(zov::Viewport::Instance()->GetWidth(), static_cast<unsigned>(board.columns) * 640u / 12u);
    EXPECT_EQ(zov::Viewport::Instance()->GetHeight(), static_cast<unsigned>(board.rows) * 480u / 7u);
    // What the board and the first effects pass queue under its size.
    const zov::ARGB marker(0xFF654321u);
    // A marker quad queued under the board's size must be flushed before RenderInterface restores
    // 640 x 480, so it must not appear among the quads taken after.
    Tools().PushDraw2DSprite(10.0f, 10.0f, 4.0f, 4.0f, 0, marker, zov::g_shaderCache.Get("textures\\sfx\\rune_paper_alpha.shader"),
                             boost::shared_ptr<zov::ShaderConsts>(), 0, 0, 1, 1, 0, 1, false);
    process->RenderInterface();
    EXPECT_EQ(zov::Viewport::Instance()->GetWidth(), 640u);
    EXPECT_EQ(zov::Viewport::Instance()->GetHeight(), 480u);
    for (const QueuedSprite& s : TakeSprites())
        EXPECT_NE(s.color.value, marker.value);
}

TEST_F(PlayScreenDrawing, TheFinaleShowsTheBoardForTwoSecondsAndLeavesItsSizeAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(EnterAt(0, 0));
    // 19999 is just under two seconds, so the board is still drawn and the play size comes back.
    process->SetProcessState(EGPS_FINALE, 19999);
    process->Render();
    EXPECT_EQ(zov::Viewport::Instance()->GetWidth(), 640u);
    // After two seconds nothing is drawn and the size is not touched.
    zov::Viewport::Instance()->SetSize(100, 100);
    process->SetProcessState(EGPS_FINALE, 20000);
    process->Render();
    EXPECT_EQ(zov::Viewport::Instance()->GetWidth(), 100u);
    zov::Viewport::Instance()->SetSize(640, 480);
}

TEST_F(PlayScreenDrawing, TheHelpWindowIsDrawnOverTheFieldsCentreExceptOnTheBoardAndThePictureGame)
{
    std::vector<test::ControlSpec> controls = Controls();
    for (test::ControlSpec& c : controls)
        if (c.name == "game_process_help_window_composite")
            c.body = "composite.child gp_help_plate";
    // The plate goes at the front of the list, ahead of the composite that names it as its child.
    controls.insert(controls.begin(), {"sprite", "gp_help_plate",
                                       "sprite.shader textures\\interface\\gp_help_window.shader base.x 10 "
                                       "base.width 100 base.height 50"});
    ASSERT_EQ(Make(controls), 0);
    ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
    Tools().FlushTrisAndSprites();
    const zov::Shader* plate = ShaderOf("textures\\interface\\gp_help_window.shader");
    // Returns the plate's pixel x after the post pass, or -1 when it is not drawn.
    const auto plateAt = [&](EGameProcessState state) {
        process->SetProcessState(state, 0);
        process->RenderPost();
        const auto drawn = With(TakeSprites(), plate);
        return drawn.empty() ? -1.0f : drawn[0].x;
    };
    // The window stays undrawn until its composite's render flag is set.
    EXPECT_EQ(plateAt(EGPS_PLAY), -1.0f);
    const auto window = GameProcess::GetRepository().GetControl("game_process_help_window_composite");
    window->SetRender(true);
    // In play and at the stage end the plate is offset by the field's -40 units: (10 - 40 + 320) x
    // 2 = 580. On the board and in the picture game it sits at (10 + 320) x 2 = 660.
    EXPECT_NEAR(plateAt(EGPS_PLAY), (10.0f - 40.0f + 320.0f) * 2.0f, 0.01f);
    EXPECT_NEAR(plateAt(EGPS_STAGE_COMPLETE), (10.0f - 40.0f + 320.0f) * 2.0f, 0.01f);
    EXPECT_NEAR(plateAt(EGPS_BONUS_LEVEL), (10.0f + 320.0f) * 2.0f, 0.01f);
    EXPECT_NEAR(plateAt(EGPS_ASSEMBLE_IMAGE), (10.0f + 320.0f) * 2.0f, 0.01f);
}

TEST_F(PlayScreenDrawing, MissingFieldDummyHelpWindowCursorAndGlowsAreSkipped)
{
    // The field dummy, cursor, glass and help window are left out. Every state is then drawn with
    // the arrow, glow and a picked rune, and only completing without a crash is checked.
    std::vector<test::ControlSpec> controls;
    for (const test::ControlSpec& c : Controls())
        if (c.name != "gp_field_dummy" && c.name != "mouse_cursor" && c.name != "gp_interface_bad_good_glass" &&
            c.name != "game_process_help_window_composite")
            controls.push_back(c);
    ASSERT_EQ(Make(controls), 0);
    ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
    process->SetHintArrowOn(true);
    process->SetGlassGlow(1, GameProcess::GlowFade{0.0f, 1.0f, 0});
    process->SetSelectedGameBonus(EGBT_SHUFFLE);
    for (EGameProcessState state : {EGPS_LEVEL_INTRO, EGPS_PLAY, EGPS_GAME_BONUS_TARGET, EGPS_STAGE_COMPLETE}) {
        process->SetProcessState(state, 5000);
        process->Render();
        process->RenderInterface();
        process->RenderPost();
    }
    (void)TakeSprites();
}

} // namespace
