// The menu's scene as queued on the recording device: the clouds from their
// draws and their wrap, the intro's zoom and tint, the logo's alpha and
// place, the drawing order of pictures and effects, the effects following
// the zoom, and the logo's sparkles.
#include "game/screens/MenuDrawingFixture.h"

#include "engine/core/Math.h"
#include "engine/core/Vec3.h"

#include <algorithm>
#include <cmath>

namespace {

using test::MenuDrawingTest;
using test::QueuedQuad;

// Each path is turned by ShaderOf into the shader pointer that queued quads carry, so a test can
// pick out one picture's quads by its path.
const char* const kLand = "textures\\interface\\mm_land.shader";
const char* const kFight = "textures\\interface\\mm_fight.shader";
const char* const kCloud = "textures\\interface\\mm_cloud.shader";
const char* const kLogo = "textures\\logo\\game_logo.shader";
const char* const kLogo2 = "textures\\logo\\game_logo2.shader";

// Keeps the quads queued with exactly this shader pointer, in their queued order; the result is
// empty when none match, which the logo tests rely on to say "not drawn".
std::vector<QueuedQuad> With(const std::vector<QueuedQuad>& all, const zov::Shader* shader)
{
    std::vector<QueuedQuad> out;
    for (const QueuedQuad& q : all)
        if (q.shader == shader)
            out.push_back(q);
    return out;
}

// Seven scripted random values for one cloud, the cloud they should yield, and where that cloud
// should be after one second of idle drift.
struct CloudCase {
    int draws[7];
    MainMenu::Cloud start;
    float xAfterASecond, yAfterASecond;
};

class MenuClouds : public MenuDrawingTest, public ::testing::WithParamInterface<CloudCase> {};

// Seven draws a cloud: y, x, width, height, rotation, then the drift down
// and the drift right. One second later each has drifted, wrapping in 940 x 780.
TEST_P(MenuClouds, StartFromSevenDrawsAndWrapInTheirField)
{
    // The same seven draws are given to every cloud, so all clouds start alike and any one of them
    // can stand for the rest after the update.
    const CloudCase& c = GetParam();
    test::SavedRand rand;
    std::vector<int> draws;
    for (int k = 0; k < MainMenu::kClouds; ++k)
        draws.insert(draws.end(), c.draws, c.draws + 7);
    // The script has to be in place before Make, because the clouds take their draws while the
    // menu is being made and are checked right after it.
    rand.Script(draws);
    Make();
    for (int k = 0; k < MainMenu::kClouds; ++k) {
        const MainMenu::Cloud& cloud = menu->GetCloud(k);
        EXPECT_NEAR(cloud.y, c.start.y, 0.02f) << k;
        EXPECT_NEAR(cloud.x, c.start.x, 0.02f) << k;
        EXPECT_NEAR(cloud.width, c.start.width, 0.01f) << k;
        EXPECT_NEAR(cloud.height, c.start.height, 0.01f) << k;
        // Rotation is an integer angle, so it gets a whole-unit tolerance instead of the
        // hundredths used for positions.
        EXPECT_NEAR(cloud.rotation, c.start.rotation, 1) << k;
        EXPECT_NEAR(cloud.vy, c.start.vy, 0.01f) << k;
        EXPECT_NEAR(cloud.vx, c.start.vx, 0.01f) << k;
    }
    // Idle at time 0, so the update below moves nothing but the clouds' drift; the intro's zoom
    // plays no part.
    menu->SetSubState(MainMenu::kIdle, 0);
    // This update of 10000 is the second of drift. In the first case, 470 drifts 40 to 510 and
    // comes back 940 lower at -430, while -390 drifts -10 to -400 and comes back 780 higher at
    // 380.
    menu->Update(10000);
    EXPECT_NEAR(menu->GetCloud(9).x, c.xAfterASecond, 0.02f);
    EXPECT_NEAR(menu->GetCloud(9).y, c.yAfterASecond, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Draws, MenuClouds,
                         ::testing::Values(
                             // On the right and bottom edges, fastest right, slowest down: wraps left.
                             CloudCase{{0, 32767, 32767, 0, 32767, 0, 32767},
                                       {470.0f, -390.0f, 300.0f, 270.0f, 32767, 40.0f, -10.0f},
                                       -430.0f,
                                       380.0f},
                             // On the left and top edges, slowest right, fastest down.
                             CloudCase{{32767, 0, 0, 32767, 0, 32767, 0},
                                       {-470.0f, 390.0f, 100.0f, 110.0f, 0, 10.0f, -25.0f},
                                       -460.0f,
                                       365.0f},
                             // Tenths tell each value from the others.
                             CloudCase{{3277, 6553, 9830, 13107, 16384, 19660, 22937},
                                       {-282.0f, -312.0f, 160.0f, 156.8f, 16384, 31.0f, -19.0f},
                                       -251.0f,
                                       -331.0f}));

// Zoom factors for the three layers at one sub-state and time, plus the grey level expected in
// each of the land's colour channels.
struct ZoomCase {
    int subState;
    uint32_t time;
    float land, clouds, fight;
    uint32_t grey; // the land's red, green and blue
};

class MenuIntroZoom : public MenuDrawingTest, public ::testing::WithParamInterface<ZoomCase> {};

// Each picture shows its middle 1 / zoom; the clouds grow about the centre.
TEST_P(MenuIntroZoom, ZoomsLandCloudsAndBattleOutOfBlack)
{
    const ZoomCase& c = GetParam();
    Make();
    menu->SetSubState(c.subState, c.time);
    // Drawn collects every quad the frame queued; it is then split by shader into the three
    // layers.
    const std::vector<QueuedQuad> all = Drawn();
    const auto land = With(all, ShaderOf(kLand));
    const auto fight = With(all, ShaderOf(kFight));
    const auto clouds = With(all, ShaderOf(kCloud));
    ASSERT_EQ(land.size(), 1u);
    ASSERT_EQ(fight.size(), 1u);
    // One quad each for the land and the battle, and one quad per cloud, in the same order as
    // GetCloud.
    ASSERT_EQ(clouds.size(), static_cast<size_t>(MainMenu::kClouds));
    const float kWindow = 2e-4f;
    // The picture's texture window is its middle 1 / zoom. At zoom 15 u1 is 0.5 - 0.5/15 ≈ 0.4667
    // and v2 ≈ 0.5333; at zoom 1 the window is the whole 0..1.
    EXPECT_NEAR(land[0].u1, 0.5f - 0.5f / c.land, kWindow);
    EXPECT_NEAR(land[0].v2, 0.5f + 0.5f / c.land, kWindow);
    EXPECT_NEAR(fight[0].u1, 0.5f - 0.5f / c.fight, kWindow);
    EXPECT_NEAR(fight[0].v2, 0.5f + 0.5f / c.fight, kWindow);
    // The pictures always fill the 1280 x 960 screen about its centre; zoom changes only the part
    // of the texture shown, never the quad.
    for (const QueuedQuad& picture : {land[0], fight[0]}) {
        EXPECT_NEAR(picture.x, 640.0f, 0.5f);
        EXPECT_NEAR(picture.y, 480.0f, 0.5f);
        EXPECT_NEAR(picture.width, 1280.0f, 0.5f);
        EXPECT_NEAR(picture.height, 960.0f, 0.5f);
    }
    // Opaque ARGB with the same grey in red, green and blue, so grey 180 gives 0xFFB4B4B4 and 0
    // gives opaque black.
    EXPECT_EQ(land[0].color.value, 0xFF000000u | c.grey << 16 | c.grey << 8 | c.grey);
    EXPECT_EQ(fight[0].color.value, 0xFFFFFFFFu);
    // Rotated corners snap to whole pixels: up to two pixels off.
    for (int k = 0; k < MainMenu::kClouds; ++k) {
        const MainMenu::Cloud& cloud = menu->GetCloud(k);
        // Cloud places live in a 640 x 480 field centred on 320,240 with y pointing up, and are
        // doubled onto the screen. Zoom multiplies the offset from the centre, so at zoom 25 a
        // cloud at x -100 lands at (320 - 2500) × 2 = -4360.
        EXPECT_NEAR(clouds[k].x, (320.0f + c.clouds * cloud.x) * 2.0f, 2.0f) << k;
        EXPECT_NEAR(clouds[k].y, (240.0f - c.clouds * cloud.y) * 2.0f, 2.0f) << k;
        // Besides the two-pixel snap, the tolerance grows by 1e-4 of the size, which allows for
        // float rounding on clouds enlarged 25 or 35 times.
        EXPECT_NEAR(clouds[k].width, cloud.width * c.clouds * 2.0f, 2.0f + 1e-4f * clouds[k].width) << k;
        EXPECT_NEAR(clouds[k].height, cloud.height * c.clouds * 2.0f, 2.0f + 1e-4f * clouds[k].height) << k;
        // Wraps the angle difference into -32768..32767 for angles in 0..65535. The added 65536
        // keeps the operand of % non-negative: an angle of 10 against a rotation of 65530 gives
        // 32784, then 16.
        const int turned = (clouds[k].angle - cloud.rotation + 65536 + 32768) % 65536 - 32768;
        EXPECT_NEAR(turned, 0, 80) << k << ": " << clouds[k].angle << " for " << cloud.rotation;
    }
    EXPECT_EQ(clouds[0].color.value, 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Times, MenuIntroZoom,
                         ::testing::Values(ZoomCase{MainMenu::kIntro, 0, 15.0f, 25.0f, 35.0f, 0},
                                           ZoomCase{MainMenu::kIntro, 20000, 15.0f, 25.0f, 35.0f, 0},
                                           ZoomCase{MainMenu::kIntro, 70000, 5.101f, 8.031f, 10.961f, 180},
                                           ZoomCase{MainMenu::kIntro, 120000, 1.0f, 1.0f, 1.0f, 255},
                                           ZoomCase{MainMenu::kFadeIn, 0, 1.0f, 1.0f, 1.0f, 255},
                                           ZoomCase{MainMenu::kIdle, 70000, 1.0f, 1.0f, 1.0f, 255},
                                           ZoomCase{MainMenu::kViewOpen, 1000, 1.0f, 1.0f, 1.0f, 255}));

struct LogoCase {
    int subState;
    uint32_t time;
    // The alpha in the top byte of both logos' colours, or -1 when neither logo may be queued.
    int alpha; // -1: not drawn
};

class MenuLogoAlpha : public MenuDrawingTest, public ::testing::WithParamInterface<LogoCase> {};

// Logos of 200 x 80 and 100 x 40 texels over 1280 x 960 pixels: the title
// 960 x 288 standing on the centre line, the second part 480 x 144 under it.
TEST_P(MenuLogoAlpha, FadesInOverTheIntroAndOutBefore80000)
{
    const LogoCase& c = GetParam();
    // The second texture has real texels here; the test below with a 0 x 0 second texture shows
    // what happens otherwise.
    WriteLogos(200, 80, 100, 40);
    Make();
    menu->SetSubState(c.subState, c.time);
    const std::vector<QueuedQuad> all = Drawn();
    const auto first = With(all, ShaderOf(kLogo));
    const auto second = With(all, ShaderOf(kLogo2));
    // A negative alpha means both logos must be absent together, never just one of them.
    if (c.alpha < 0) {
        EXPECT_TRUE(first.empty());
        EXPECT_TRUE(second.empty());
        return;
    }
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // The alpha is the colour's top byte. At 15000, halfway between 10000 and 20000, 255 × 0.5 =
    // 127.5 shows as 127, and 70000 lies halfway down the fade out.
    EXPECT_EQ(static_cast<int>(first[0].color.value >> 24), c.alpha);
    EXPECT_EQ(static_cast<int>(second[0].color.value >> 24), c.alpha);
    // Only the alpha changes; the colour channels stay white.
    EXPECT_EQ(first[0].color.value & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_NEAR(first[0].x, 640.0f, 0.5f);
    // 336 = 480 - 288 / 2, so the title's bottom edge rests on the screen's centre line.
    EXPECT_NEAR(first[0].y, 336.0f, 0.5f);
    EXPECT_NEAR(first[0].width, 960.0f, 0.5f);
    EXPECT_NEAR(first[0].height, 288.0f, 0.5f);
    EXPECT_NEAR(second[0].x, 640.0f, 0.5f);
    EXPECT_NEAR(second[0].y, 624.0f, 0.5f);
    EXPECT_NEAR(second[0].width, 480.0f, 0.5f);
    EXPECT_NEAR(second[0].height, 144.0f, 0.5f);
    // Over the scene, after the battle picture.
    EXPECT_EQ(all.back().shader, ShaderOf(kLogo2));
}

INSTANTIATE_TEST_SUITE_P(
    Times, MenuLogoAlpha,
    ::testing::Values(LogoCase{MainMenu::kIntro, 5000, -1}, LogoCase{MainMenu::kIntro, 10000, -1},
                      LogoCase{MainMenu::kIntro, 15000, 127}, LogoCase{MainMenu::kIntro, 20000, 255},
                      LogoCase{MainMenu::kIntro, 40000, 255}, LogoCase{MainMenu::kIntro, 60000, 255},
                      LogoCase{MainMenu::kIntro, 70000, 127}, LogoCase{MainMenu::kIntro, 80000, -1},
                      LogoCase{MainMenu::kIntro, 100000, -1}, LogoCase{MainMenu::kFadeIn, 15000, -1},
                      LogoCase{MainMenu::kIdle, 40000, -1}));

TEST_F(MenuDrawingTest, WithoutTheSecondLogosTextureNeitherLogoIsDrawnNorSparkles)
{
    // The second logo's texture is 0 x 0, and that alone must suppress both logos and their
    // sparkles.
    WriteLogos(200, 80, 0, 0);
    test::ScreenEffectRecorder effects({"fx_particle_system"});
    Make();
    // Entering from EGS_MAX_STATES is the first-entry path, the one that would otherwise make the
    // sparkles.
    menu->Enter(EGS_MAX_STATES, 0);
    EXPECT_TRUE(effects.WithFile("resources\\effects\\fx_credits_in.ps").empty());
    EXPECT_TRUE(effects.WithFile("resources\\effects\\fx_credits_stars_in.ps").empty());
    // At 40000 the intro shows the logos at full alpha, so an empty result here comes from the
    // texture, not from the timing.
    menu->SetSubState(MainMenu::kIntro, 40000);
    const std::vector<QueuedQuad> all = Drawn();
    EXPECT_TRUE(With(all, ShaderOf(kLogo)).empty());
    EXPECT_TRUE(With(all, ShaderOf(kLogo2)).empty());
}

// Per pass, trunc(200 x 80 x 0.0025) = 40 over the title and
// trunc(100 x 40 x 0.0025) = 10 over the second part.
TEST_F(MenuDrawingTest, TheFirstEntrySparklesBothLogosInTwoPassesOverTheInterface)
{
    WriteLogos(200, 80, 100, 40);
    test::ScreenEffectRecorder effects({"fx_particle_system"});
    Make();
    menu->Enter(EGS_MAX_STATES, 0);
    // Only effects drawn after the interface count as sparkles; the scene effects are made with
    // post_interface_render false.
    std::vector<boost::shared_ptr<test::ScreenRecordedEffect>> sparkles;
    for (const auto& made : effects.made)
        if (made->Get<bool>("post_interface_render"))
            sparkles.push_back(made);
    // Two passes, each of 40 title sparkles and 10 second-part sparkles, so 2 × 50.
    ASSERT_EQ(sparkles.size(), 100u);
    for (size_t k = 0; k < sparkles.size(); ++k) {
        // Within each pass of 50 sparkles, the first 40 belong to the title and the last 10 to the
        // second part.
        const size_t pass = k / 50, at = k % 50;
        EXPECT_EQ(sparkles[k]->Get<std::string>("ps_file"), pass == 0
                                                                ? "resources\\effects\\fx_credits_in.ps"
                                                                : "resources\\effects\\fx_credits_stars_in.ps")
            << k;
        const zov::Vec3 p = sparkles[k]->Get<zov::Vec3>("model_position");
        EXPECT_EQ(p.z, 0.0f);
        if (at < 40) { // x (0.25 .. 1.75) cx, y within 0.3 cy of cy, lifted by half the title
            // With cx 640 and cy 480: x runs 0.25 × 640 = 160 to 1.75 × 640 = 1120, and y runs
            // 336..624 raised by 144 to 192..480.
            EXPECT_TRUE(p.x >= 160.0f && p.x <= 1120.0f) << k << " x " << p.x;
            EXPECT_TRUE(p.y >= 192.0f && p.y <= 480.0f) << k << " y " << p.y;
        } else { // x within 0.375 cx of cx, y within 0.3 cy of cy, lowered by 0.15 cy
            // x runs 640 ± 240, and y runs 336..624 lowered by 72 to 408..696.
            EXPECT_TRUE(p.x >= 400.0f && p.x <= 880.0f) << k << " x " << p.x;
            EXPECT_TRUE(p.y >= 408.0f && p.y <= 696.0f) << k << " y " << p.y;
        }
    }
    // A later entry does not sparkle.
    effects.made.clear();
    menu->Enter(EGS_GAME_MAP, 0);
    EXPECT_TRUE(effects.WithFile("resources\\effects\\fx_credits_in.ps").empty());
}

// One scene effect's file and its offset from the centre of the 640 x 480 field, before any zoom.
struct EffectPlace {
    const char* file;
    float dx, dy;
};

// The slot order must match the slot constants, since kPlaces is indexed by kBoilCloud,
// kWizardColdBack and the rest further down.
const EffectPlace kPlaces[MainMenu::kSceneEffects] = {
    {"resources\\effects\\fx_mm_boil_cloud.ps", 174.0f, 124.6875f},
    {"resources\\effects\\fx_mm_dragon_fire.ps", -32.5f, 147.0f},
    {"resources\\effects\\fx_mm_wizard_cold.ps", 128.5f, -125.0f},
    {"resources\\effects\\fx_mm_wizard_cold_back.ps", 128.5f, -125.0f},
};

TEST_F(MenuDrawingTest, SceneEffectsAreMadeOnceAndFollowTheBattlePicturesZoom)
{
    test::ScreenEffectRecorder effects({"fx_particle_system"});
    Make();
    menu->Enter(EGS_MAX_STATES, 0);
    std::vector<test::ScreenRecordedEffect*> scene;
    for (int slot = 0; slot < MainMenu::kSceneEffects; ++slot) {
        const EffectPlace& place = kPlaces[slot];
        // The recorder makes ScreenRecordedEffect objects, so a null result means the slot was not
        // filled by a made effect.
        auto* effect = dynamic_cast<test::ScreenRecordedEffect*>(menu->GetSceneEffect(slot).get());
        ASSERT_NE(effect, nullptr) << slot;
        scene.push_back(effect);
        // Init ran exactly once; the later entry below must not run it again.
        ASSERT_EQ(effect->mInits.size(), 1u);
        const EffectParams& made = effect->mInits[0];
        std::string file;
        bool post = true;
        zov::Vec3 at;
        EXPECT_TRUE(ReadEffectParam(made, "ps_file", file) && file == place.file) << slot;
        EXPECT_TRUE(ReadEffectParam(made, "post_interface_render", post) && !post) << slot;
        ASSERT_TRUE(ReadEffectParam(made, "model_position", at));
        // Placed first at the unzoomed spot, doubled onto 1280 x 960; the boil cloud sits at (320
        // + 174) × 2 = 988.
        EXPECT_NEAR(at.x, (320.0f + place.dx) * 2.0f, 1e-3f) << slot;
        EXPECT_NEAR(at.y, (240.0f + place.dy) * 2.0f, 1e-3f) << slot;
        // Entering has already run the intro's first step: 35 times closer.
        EXPECT_NEAR(effect->Get<float>("scaler"), 35.0f, 1e-4f) << slot;
        // With the offset zoomed 35 times, the boil cloud is at (320 + 35 × 174) × 2 = 12820.
        EXPECT_NEAR(effect->Get<zov::Vec3>("model_position").x, (320.0f + 35.0f * place.dx) * 2.0f, 1e-2f);
    }
    // Moves the intro on to 70000, where the zoom is partway between 35 and 1.
    Step(70000, 1000);
    // The engine's sine table gives the same factor the menu uses, so the expected zoom comes out
    // as 35 - 34 × s = 10.961.
    const float s = zov::Math::Instance()->Sin(8191);
    const float zf = 35.0f - 34.0f * s;
    ASSERT_NEAR(zf, 10.961f, 1e-3f);
    for (int slot = 0; slot < MainMenu::kSceneEffects; ++slot) {
        EXPECT_NEAR(scene[slot]->Get<float>("scaler"), zf, 1e-4f) << slot;
        const zov::Vec3 at = scene[slot]->Get<zov::Vec3>("model_position");
        EXPECT_NEAR(at.x, (320.0f + zf * kPlaces[slot].dx) * 2.0f, 1e-2f) << slot;
        EXPECT_NEAR(at.y, (240.0f + zf * kPlaces[slot].dy) * 2.0f, 1e-2f) << slot;
        // Every effect has received the menu's whole elapsed time and has not been left behind.
        EXPECT_EQ(scene[slot]->mUpdated, 70000u) << slot;
    }
    // The intro's last step puts them back in their places.
    menu->Update(50001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kFadeIn);
    for (int slot = 0; slot < MainMenu::kSceneEffects; ++slot) {
        EXPECT_FLOAT_EQ(scene[slot]->Get<float>("scaler"), 1.0f) << slot;
        EXPECT_NEAR(scene[slot]->Get<zov::Vec3>("model_position").y, (240.0f + kPlaces[slot].dy) * 2.0f, 1e-3f);
    }
    // A later entry keeps them; the manager never holds them.
    menu->Enter(EGS_GAME_MAP, 0);
    for (int slot = 0; slot < MainMenu::kSceneEffects; ++slot) {
        EXPECT_EQ(menu->GetSceneEffect(slot).get(), scene[slot]);
        for (size_t k = 0; k < EffectsManager::Instance()->GetSlotCount(); ++k)
            EXPECT_NE(EffectsManager::Instance()->GetSlot(k).get(), scene[slot]);
    }
}

// The options room changes the screen size while the menu stands idle: the
// effects, placed in pixels, move with the picture they belong to.
TEST_F(MenuDrawingTest, ANewScreenSizeMovesTheSceneEffectsToTheirPlacesOnTheBattlePicture)
{
    test::ScreenEffectRecorder effects({"fx_particle_system"});
    MakeIdle();
    // The mode change must succeed, or the positions checked below would still be for 1280 x 960.
    ASSERT_EQ(render->SetVideoMode(false, 800, 600, nullptr, nullptr), zov::ZOV_OK);
    // The scene effects are placed again on the update that follows the size change.
    menu->Update(1000);
    for (int slot = 0; slot < MainMenu::kSceneEffects; ++slot) {
        auto* effect = dynamic_cast<test::ScreenRecordedEffect*>(menu->GetSceneEffect(slot).get());
        ASSERT_NE(effect, nullptr) << slot;
        const zov::Vec3 at = effect->Get<zov::Vec3>("model_position");
        // 800 / 640 = 1.25, so the boil cloud's x is (320 + 174) × 1.25 = 617.5.
        EXPECT_NEAR(at.x, (320.0f + kPlaces[slot].dx) * 1.25f, 1e-3f) << slot;
        EXPECT_NEAR(at.y, (240.0f + kPlaces[slot].dy) * 1.25f, 1e-3f) << slot;
    }
}

// Stands for a scene effect: notes its file and how many sprites the frame
// had queued when it was drawn.
struct SceneMarker : Effect {
    explicit SceneMarker(std::vector<std::pair<std::string, int>>& log) : mLog(log) {}
    void Init(const EffectParams& params) override { ReadEffectParam(params, "ps_file", mFile); }
    // The number of queued quads at the moment the effect draws shows where it falls among the
    // pictures.
    void Render() override { mLog.emplace_back(mFile, test::QueuedQuadCount()); }
    bool Update(uint32_t) override { return false; }
    // A reference to the test's vector, which must outlive every marker the creator makes.
    std::vector<std::pair<std::string, int>>& mLog;
    std::string mFile;
};

TEST_F(MenuDrawingTest, TheSceneDrawsLandCloudsColdBackBattleThenFireColdAndBoil)
{
    std::vector<std::pair<std::string, int>> drawn;
    // The previous creator is kept so it can be put back. It is restored before any assertion, so
    // a failing ASSERT cannot leave the marker creator behind for later tests.
    const EffectsManager::Creator previous =
        EffectsManager::Instance()->ReplaceCreator("fx_particle_system", [&drawn]() {
            return boost::shared_ptr<Effect>(new SceneMarker(drawn));
        });
    Make();
    // The map entry takes the returning path, and 20001 is one past its 20000 fade, so the drawing
    // happens in the idle scene.
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    const std::vector<QueuedQuad> all = Drawn();
    (void)EffectsManager::Instance()->ReplaceCreator("fx_particle_system", previous);

    // One land quad, one quad per cloud and one battle quad, in that order.
    ASSERT_EQ(all.size(), 2u + MainMenu::kClouds);
    EXPECT_EQ(all[0].shader, ShaderOf(kLand));
    for (int k = 1; k <= MainMenu::kClouds; ++k)
        EXPECT_EQ(all[k].shader, ShaderOf(kCloud)) << k;
    EXPECT_EQ(all[MainMenu::kClouds + 1].shader, ShaderOf(kFight));
    // The cold back effect draws after the land and clouds but before the battle, so only 1 +
    // kClouds quads are queued; the other three draw after the battle.
    const std::vector<std::pair<std::string, int>> expected = {
        {kPlaces[MainMenu::kWizardColdBack].file, 1 + MainMenu::kClouds},
        {kPlaces[MainMenu::kDragonFire].file, 2 + MainMenu::kClouds},
        {kPlaces[MainMenu::kWizardCold].file, 2 + MainMenu::kClouds},
        {kPlaces[MainMenu::kBoilCloud].file, 2 + MainMenu::kClouds},
    };
    EXPECT_EQ(drawn, expected);
}

} // namespace
