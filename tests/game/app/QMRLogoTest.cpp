// The logo screen on the recording device: its phases driven by scripted
// frame times, and the quads it queues read back.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/SavedState.h"

#include "game/app/Application.h"
#include "game/app/QMRLogo.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

// The back buffer the recording device is set to; MakeLogo's interface is the same 800 by 600.
const unsigned kTargetWidth = 800;
const unsigned kTargetHeight = 600;

// Phase lengths in ticks.
const uint32_t kBlank = 3000, kGrow = 30000, kLoading = 30000000, kShrink = 30000, kPublisher = 50000;

// One queued quad: centre, edge lengths (rotation kept), colour, texture corner.
struct Quad {
    // Centre and edge lengths, so that a rotated quad keeps its true size; colour and texture
    // coordinate of its first corner, and the batch's shader.
    float x, y, width, height;
    uint32_t color;
    float u0, v0;
    boost::shared_ptr<zov::Shader> shader;
    // Edges from the centre and the lengths; these match the corners only for an unrotated quad.
    float Left() const { return x - width * 0.5f; }
    float Right() const { return x + width * 0.5f; }
    float Top() const { return y - height * 0.5f; }
    float Bottom() const { return y + height * 0.5f; }
};

// One control entry of the interface text: Control("sprite", "qmr_logo", 0, 150, 256, 128) gives "
// control sprite { base.name qmr_logo base.x 0 base.y 150 base.width 256 base.height 128 }" and a
// newline.
std::string Control(const std::string& kind, const std::string& name, int x, int y, int w, int h)
{
    return " control " + kind + " { base.name " + name + " base.x " + std::to_string(x) + " base.y " +
           std::to_string(y) + " base.width " + std::to_string(w) + " base.height " + std::to_string(h) + " }\n";
}

// Each test starts the engine on the recording device at 800 by 600 with its shaders and texture
// in a scratch folder; MakeLogo then builds the interface and the logo, DriveTo and Update advance
// it, and RenderQuads reads back what Render queued. TearDown undoes the setup in reverse order.
class LogoDeviceTest : public RestoringTest {
protected:
    void SetUp() override
    {
        // The recording state is reset first, so nothing left by an earlier test is read back.
        plat::recording::ResetAll();
        zov::g_logfile->SetValue((std::filesystem::temp_directory_path() / "zov_logo_test.log").string());
        // Sprite, triangle and line limits are set to 1024 before the renderer starts.
        for (zov::Var* v : {zov::r_maxsprites, zov::r_maxtris, zov::r_maxlines})
            v->SetValue("1024");
        app = Application::Instance();
        // The qualified call runs the engine's Application::Init, not any override of it in the
        // game's Application.
        ASSERT_PRED1(zov::Succeeded, app->zov::Application::Init(nullptr, "", "LogoTest", "logo"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        ASSERT_EQ(render->SetVideoMode(false, kTargetWidth, kTargetHeight, nullptr, nullptr), zov::ZOV_OK);
        zov::Viewport* viewport = zov::Viewport::Instance();
        // Kept so that TearDown can restore the viewport, which some tests resize.
        oldWidth = viewport->GetWidth();
        oldHeight = viewport->GetHeight();
        viewport->SetSize(kTargetWidth, kTargetHeight);

        folder.Write("sprite.fx", "texture DiffuseTex;\n"
                                  "technique Main { pass P0 { Texture[0] = DiffuseTex; } }\n");
        // One 8 by 8 opaque white texture, which every shader below maps.
        folder.Write("white.tga", MakeTga(8, 8, Solid(8, 8, 0xFFFFFFFF)));
        const std::string still = "shader { effect sprite.fx map DiffuseTex white.tga }";
        // Each shader name the logo loads is written as a file with the plain sprite effect on the
        // white texture.
        for (const char* name : {"textures/system/black_mask", "textures/logo/qmr_background_mask",
                                 "textures/logo/qmr_background", "textures/logo/publisher_logo", "still"})
            folder.Write(std::string(name) + ".shader", still);
        // Eight frames, four by two, eight a second, as shipped.
        folder.Write("textures/logo/qmr_sheep.shader",
                     "shader { effect sprite.fx animmap DiffuseTex white.tga 0.25 0.5 8 8 }");
        // High priority, so these files are found before any others of the same name.
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    }

    void TearDown() override
    {
        // The logo goes first, then the caches, before the renderer shuts down and the window is
        // destroyed.
        logo.reset();
        zov::Caches::Instance()->ClearAll();
        zov::Viewport::Instance()->SetSize(oldWidth, oldHeight);
        render->Shutdown();
        if (app->GetWindow())
            DestroyWindow(app->GetWindow());
        plat::recording::ResetAll();
    }

    // The loading interface with the named controls of the four the logo takes.
    void MakeLogo(const std::vector<std::string>& controls = {"qmr_logo", "loading_progress", "loading_back",
                                                              "publisher_logo"})
    {
        std::string text = "interface { width 800 height 600\n";
        std::string children;
        // Each requested control gets a fixed rectangle; all but publisher_logo become children of
        // loading_composite, the root the logo is given.
        for (const std::string& name : controls) {
            if (name == "qmr_logo")
                text += Control("sprite", name, 0, 150, 256, 128);
            else if (name == "loading_progress")
                text += Control("sprite", name, 0, -230, 248, 10);
            else if (name == "loading_back")
                text += Control("sprite", name, 0, -230, 256, 16);
            else
                text += Control("sprite", name, 0, 0, 128, 96);
            if (name != "publisher_logo")
                children += " composite.child " + name + "\n";
        }
        text += " control composite { base.name loading_composite\n" + children + " }\n}\n";
        folder.Write("loading.interface", text);
        ASSERT_PRED1(zov::Succeeded, repository.LoadFile("loading.interface"));

        logo.reset(new QMRLogo);
        // The root is set before Init and Enter; a missing control has been logged by the time
        // MakeLogo returns.
        logo->GetUIInterface().mRoot = repository.GetControl("loading_composite");
        ASSERT_EQ(logo->Init(), 0);
        logo->Enter(EGS_MAX_STATES, 0);
    }

    // Frames of dt until the phase is reached (one phase a frame at most).
    void DriveTo(uint32_t phase)
    {
        // Each frame is the phase's length plus one, less the time already spent in it, so the
        // phase just ends and the next starts 1 tick in: from phase 0, Update(3001) reaches phase
        // 1 at time 1. Driving past phase 2 this way spends the whole 30,000,000 ticks of loading.
        const uint32_t lengths[] = {kBlank, kGrow, kLoading, kShrink, kPublisher};
        while (logo->GetPhaseIndex() < phase)
            logo->Update(lengths[logo->GetPhaseIndex()] + 1 - logo->GetPhaseTime());
    }

    std::vector<Quad> RenderQuads()
    {
        zov::DrawTools& tools = render->GetDrawTools();
        logo->Render();
        std::vector<Quad> quads;
        const zov::DrawTools::SpriteVertex* v = tools.GetSpriteVertices();
        const zov::DrawTools::Batch* batches = tools.GetSpriteBatches();
        // A batch starts at a vertex and counts quads.
        for (int32_t b = 0; b < tools.GetSpriteBatchCount(); ++b)
            for (int32_t i = 0; i < batches[b].count; ++i) {
                // A quad is the four vertices that follow from its batch's first vertex.
                const zov::DrawTools::SpriteVertex* q = v + batches[b].first + 4 * i;
                Quad out;
                // The centre is the midpoint of corners 0 and 3, the diagonal; width runs along
                // edge 0 to 1 and height along edge 0 to 2, so rotation doesn't change them.
                out.x = (q[0].x + q[3].x) * 0.5f;
                out.y = (q[0].y + q[3].y) * 0.5f;
                out.width = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y);
                out.height = std::hypot(q[2].x - q[0].x, q[2].y - q[0].y);
                out.color = q[0].color;
                out.u0 = q[0].u;
                out.v0 = q[0].v;
                out.shader = batches[b].shader;
                quads.push_back(out);
            }
        // Flushed so that the next call reads only the quads of its own Render.
        tools.FlushTrisAndSprites();
        return quads;
    }

    float ControlY(const std::string& name) { return repository.GetControl(name)->GetY(); }

    ScratchFolder folder{"logo"};
    LogCapture log;
    zov::UIRepository repository;
    std::unique_ptr<QMRLogo> logo;
    ::Application* app = nullptr;
    zov::Render* render = nullptr;
    unsigned oldWidth = 0, oldHeight = 0;
};

// Corners snap to whole pixels.
const float kSnap = 1.0f;

// Loading that ends in any of the first three phases cuts to the shrink, and
// the menu comes after the shrink and the publisher logo: 8 s, at 10 ms frames.
class LogoLeaving : public LogoDeviceTest, public ::testing::WithParamInterface<uint32_t> {};

// From each early phase, a little way in, asking to leave is refused and jumps straight to the
// start of the shrink; then 100-tick frames run until leaving is allowed, which must happen only
// in phase 5, and asking must never move the phase.
TEST_P(LogoLeaving, LoadingEndingInAnEarlyPhaseCutsToTheShrinkAndLetsGoEightSecondsLater)
{
    MakeLogo();
    DriveTo(GetParam());
    logo->Update(100);
    ASSERT_EQ(logo->GetPhaseIndex(), GetParam());

    EXPECT_FALSE(logo->CanLeave(EGS_MAIN_MENU));
    EXPECT_EQ(logo->GetPhaseIndex(), 3u);
    EXPECT_EQ(logo->GetPhaseTime(), 0u);

    const uint32_t dt = 100;
    uint32_t elapsed = 0;
    bool left = false;
    while (!left && elapsed < 200000) {
        logo->Update(dt);
        elapsed += dt;
        const uint32_t phase = logo->GetPhaseIndex();
        left = logo->CanLeave(EGS_MAIN_MENU);
        EXPECT_EQ(left, phase == 5) << "at " << elapsed;
        EXPECT_EQ(logo->GetPhaseIndex(), phase) << "asking moved phase " << phase;
    }
    // The shrink and the publisher logo take 30000 + 50000 = 80000 ticks; each of the two phase
    // ends may overrun by up to one frame, hence 2 dt of slack.
    EXPECT_GE(elapsed, kShrink + kPublisher);
    EXPECT_LE(elapsed, kShrink + kPublisher + 2 * dt);
}

std::string EarlyPhaseName(const ::testing::TestParamInfo<uint32_t>& info)
{
    // The test's suffix, by the phase index the case starts in.
    const char* const names[] = {"Blank", "Growing", "Loading"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Phases, LogoLeaving, ::testing::Values(0u, 1u, 2u), EarlyPhaseName);

TEST_F(LogoDeviceTest, LoadingThatEndsDuringThePublisherLogoDoesNotInterruptIt)
{
    MakeLogo();
    DriveTo(4); // past the whole 3000 s of loading, by time
    logo->Update(20000);
    const uint32_t time = logo->GetPhaseTime();

    // Refused in phase 4, and the refusal neither changes the phase nor resets its time.
    EXPECT_FALSE(logo->CanLeave(EGS_MAIN_MENU));
    EXPECT_EQ(logo->GetPhaseIndex(), 4u);
    EXPECT_EQ(logo->GetPhaseTime(), time);
}

TEST_F(LogoDeviceTest, AHugeFrameAdvancesOnlyOnePhase)
{
    MakeLogo();
    const uint32_t huge = 1000000000;
    for (uint32_t phase = 1; phase <= 5; ++phase) {
        const uint32_t before = logo->GetPhaseTime();
        const uint32_t lengths[] = {kBlank, kGrow, kLoading, kShrink, kPublisher};
        logo->Update(huge);
        ASSERT_EQ(logo->GetPhaseIndex(), phase);
        // Each huge frame steps exactly one phase and carries its surplus into the next: after the
        // first, phase 1 is at 1,000,000,000 − 3000 ticks.
        EXPECT_EQ(logo->GetPhaseTime(), before + huge - lengths[phase - 1]);
    }
    EXPECT_TRUE(logo->CanLeave(EGS_MAIN_MENU));
    EXPECT_EQ(logo->GetTotalTime(), 5 * huge);
}

TEST_F(LogoDeviceTest, APhaseEndsOnlyOnceItsTimeIsExceeded)
{
    MakeLogo();
    // Exactly 3000 ticks leave the blank phase still running; the next tick ends it.
    logo->Update(kBlank);
    EXPECT_EQ(logo->GetPhaseIndex(), 0u);
    logo->Update(1);
    EXPECT_EQ(logo->GetPhaseIndex(), 1u);
    EXPECT_EQ(logo->GetPhaseTime(), 1u);
}

struct SquareCase {
    const char* name;
    unsigned viewWidth, viewHeight;
    float side; // pixels on the 800 x 600 back buffer
};

class LogoSquare : public LogoDeviceTest, public ::testing::WithParamInterface<SquareCase> {};

// The side is 0.9 of half the interface width, cut to whole units, then scaled to pixels.
TEST_P(LogoSquare, TheBackgroundFillsTheLogoSquareAtTheScreenCentre)
{
    MakeLogo();
    zov::Viewport::Instance()->SetSize(GetParam().viewWidth, GetParam().viewHeight);
    DriveTo(2);
    logo->Update(100);
    const std::vector<Quad> quads = RenderQuads();
    ASSERT_FALSE(quads.empty());
    const Quad& background = quads.front();
    EXPECT_NEAR(background.x, 400.0f, kSnap);
    EXPECT_NEAR(background.y, 300.0f, kSnap);
    EXPECT_NEAR(background.width, GetParam().side, kSnap);
    EXPECT_NEAR(background.height, GetParam().side, kSnap);
    // On 800 by 600, 0.9 × 400 = 360 units at one pixel a unit; GetSize reports the same side in
    // pixels.
    EXPECT_FLOAT_EQ(logo->GetSize().x, GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(Screens, LogoSquare,
                         ::testing::Values(SquareCase{"Design800x600", 800, 600, 360.0f},
                                           // 460 units (460.8 cut) at 800/1024 pixels a unit
                                           SquareCase{"Interface1024x768", 1024, 768, 359.375f}),
                         [](const ::testing::TestParamInfo<SquareCase>& info) { return info.param.name; });

struct MaskCase {
    const char* name;
    uint32_t phase;
    uint32_t time; // into the phase
    float scale;   // of the background
};

class LogoMask : public LogoDeviceTest, public ::testing::WithParamInterface<MaskCase> {};

// Background, nine figures, background mask, then four black bands that
// close the gap between the background and 1.25 times the logo square.
TEST_P(LogoMask, FourBandsFillTheSpaceAroundTheBackground)
{
    MakeLogo();
    DriveTo(GetParam().phase);
    logo->Update(GetParam().time - logo->GetPhaseTime());
    const std::vector<Quad> quads = RenderQuads();
    // Fifteen quads: 0 the background, 1 to 9 the figures, 10 the mask, 11 to 14 the top, bottom,
    // left and right bands.
    ASSERT_EQ(quads.size(), 15u);

    // The background follows the case's scale, half grown 360 × 0.70710678 ≈ 254.6 px, while the
    // outer square stays 1.25 × 360 = 450.
    const float inner = 360.0f * GetParam().scale, outer = 450.0f;
    const Quad& background = quads[0];
    const Quad& mask = quads[10];
    EXPECT_NEAR(background.width, inner, kSnap);
    EXPECT_NEAR(mask.width, inner, kSnap);
    EXPECT_NEAR(mask.height, inner, kSnap);
    EXPECT_NEAR(mask.x, 400.0f, kSnap);

    const Quad& top = quads[11];
    const Quad& bottom = quads[12];
    const Quad& left = quads[13];
    const Quad& right = quads[14];
    // Outer edges on the 1.25 square (snapping moves an edge by up to 1.5 px).
    const float edge = 1.5f;
    EXPECT_NEAR(top.Top(), 300.0f - outer / 2, edge);
    EXPECT_NEAR(bottom.Bottom(), 300.0f + outer / 2, edge);
    EXPECT_NEAR(left.Left(), 400.0f - outer / 2, edge);
    EXPECT_NEAR(right.Right(), 400.0f + outer / 2, edge);
    // Top and bottom span the full outer width, while left and right run only the mask's height,
    // so the bands don't overlap at the corners.
    for (const Quad* band : {&top, &bottom}) {
        EXPECT_EQ(band->Left(), left.Left());
        EXPECT_EQ(band->Right(), right.Right());
    }
    // Inner edges meet the mask's without a gap.
    EXPECT_NEAR(top.Bottom(), mask.Top(), 0.01f);
    EXPECT_NEAR(bottom.Top(), mask.Bottom(), 0.01f);
    EXPECT_NEAR(left.Right(), mask.Left(), 0.01f);
    EXPECT_NEAR(right.Left(), mask.Right(), 0.01f);
    for (const Quad* band : {&left, &right}) {
        EXPECT_NEAR(band->Top(), mask.Top(), 0.01f);
        EXPECT_NEAR(band->Bottom(), mask.Bottom(), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, LogoMask,
                         ::testing::Values(MaskCase{"HalfGrown", 1, 15000, 0.70710678f},
                                           MaskCase{"Loading", 2, 5000, 1.0f},
                                           MaskCase{"ThirdShrunk", 3, 10000, 0.8660254f}),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

TEST_F(LogoDeviceTest, NothingIsDrawnInTheFirstTenthOfASecondOrOnceFinished)
{
    MakeLogo();
    // 1000 ticks is the first tenth of a second; from phase 5 on nothing is queued either.
    logo->Update(1000);
    EXPECT_TRUE(RenderQuads().empty());
    DriveTo(5);
    EXPECT_TRUE(RenderQuads().empty());
}

// Figure k runs (T mod 150000) + 16666 k ticks into its course; t past 1
// wraps its keys. Its frame of eight at 8 a second follows its own time.
TEST_F(LogoDeviceTest, EachFigureWalksTheCourseAtItsOwnTime)
{
    MakeLogo();
    DriveTo(2);
    for (uint32_t total : {40000u, 290000u}) {
        // Updating by the difference lands the total exactly on 40000 or 290000; both still fall
        // within loading, so the phase doesn't change.
        logo->Update(total - logo->GetTotalTime());
        const std::vector<Quad> quads = RenderQuads();
        ASSERT_EQ(quads.size(), 15u);
        for (uint32_t k = 0; k < 9; ++k) {
            SCOPED_TRACE("figure " + std::to_string(k) + " at " + std::to_string(total));
            // At 290000 the figures start from 140000, so every figure after the first runs past
            // 150000, its t passes 1 and its keys wrap.
            const uint32_t time = total % 150000 + 16666 * k;
            const double t = time / 150000.0;
            // Keys are t scaled to each track's key range, truncated and wrapped: 65536 steps for
            // the path, 256 for the scale.
            const uint16_t key16 = static_cast<uint16_t>(static_cast<uint32_t>(t * 65535) % 65536);
            const uint8_t key8 = static_cast<uint8_t>(static_cast<uint32_t>(t * 255) % 256);
            const zov::Vec2 at = logo->GetPathTrack().GetValue(key16);
            const float scale = logo->GetScaleTrack().GetValue(key8).x;
            const Quad& figure = quads[1 + k];
            // Offsets from the screen centre, in units of half the 360-pixel square.
            EXPECT_NEAR(figure.x, 400.0f + at.x * 180.0f, kSnap);
            EXPECT_NEAR(figure.y, 300.0f + at.y * 180.0f, kSnap);
            EXPECT_NEAR(figure.width, 360.0f * scale, 1.5f);

            // Seconds at 0.0001 a tick, eight frames a second; figure 1 at total 40000 is at 56666
            // ticks, 5.67 s, frame 45 % 8 = 5, so its texture corner is 0.25, 0.5.
            const int frame = static_cast<int>(time * 0.0001 * 8) % 8;
            EXPECT_FLOAT_EQ(figure.u0, 0.25f * (frame % 4));
            EXPECT_FLOAT_EQ(figure.v0, 0.5f * (frame / 4));
        }
    }
}

TEST_F(LogoDeviceTest, TheShrinkSlidesTheLogoUpAndTheProgressBarDown)
{
    MakeLogo();
    DriveTo(2);
    const float logoY = ControlY("qmr_logo"), barY = ControlY("loading_progress"),
                backY = ControlY("loading_back");
    // During loading the controls hold still.
    logo->Update(1000); // still loading: nothing moves
    EXPECT_EQ(ControlY("qmr_logo"), logoY);

    (void)logo->CanLeave(EGS_MAIN_MENU);
    logo->Update(1000);
    logo->Update(500);
    // 1500 ticks into the shrink the logo has moved up 15 units and the bar and its back down 15.
    EXPECT_FLOAT_EQ(ControlY("qmr_logo"), logoY + 15.0f);
    EXPECT_FLOAT_EQ(ControlY("loading_progress"), barY - 15.0f);
    EXPECT_FLOAT_EQ(ControlY("loading_back"), backY - 15.0f);

    DriveTo(4);
    // From the publisher phase on, the logo stays where the shrink left it.
    const float after = ControlY("qmr_logo");
    logo->Update(1000);
    EXPECT_EQ(ControlY("qmr_logo"), after);
}

struct PublisherCase {
    const char* name;
    bool second; // a second logo shipped
    // The fraction of the publisher phase at which the frame is drawn.
    float progress;
    // The value expected in each colour channel.
    uint32_t grey;
    // Whether the second logo's shader is the one drawn.
    bool secondShown;
};

class LogoPublisher : public LogoDeviceTest, public ::testing::WithParamInterface<PublisherCase> {};

TEST_P(LogoPublisher, ThePublisherLogoFadesByProgress)
{
    if (GetParam().second)
        folder.Write("textures/logo/publisher_logo2.shader",
                     "shader { effect sprite.fx map DiffuseTex white.tga }");
    MakeLogo();
    DriveTo(4);
    // For example 0.25 of 50000 is 12500 ticks into the phase.
    logo->Update(static_cast<uint32_t>(GetParam().progress * kPublisher) - logo->GetPhaseTime());
    const std::vector<Quad> quads = RenderQuads();
    ASSERT_EQ(quads.size(), 1u);
    const Quad& q = quads[0];
    const uint32_t g = GetParam().grey;
    // Opaque grey: 180 gives 0xFFB4B4B4.
    EXPECT_EQ(q.color, 0xFF000000u | g << 16 | g << 8 | g);
    // The control's full size: twice its half extents.
    EXPECT_NEAR(q.x, 400.0f, kSnap);
    EXPECT_NEAR(q.y, 300.0f, kSnap);
    EXPECT_NEAR(q.width, 256.0f, kSnap);
    EXPECT_NEAR(q.height, 192.0f, kSnap);
    const char* shown = GetParam().secondShown ? "textures\\logo\\publisher_logo2.shader"
                                               : "textures\\logo\\publisher_logo.shader";
    // The queued shader must be the cache's own object for that path.
    EXPECT_EQ(q.shader, zov::g_shaderCache.Get(shown));
}

// A single logo peaks at mid-phase and reads 180 a quarter to either side; with two, each peaks at
// its own quarter, the change at mid-phase is black, and from there the second is drawn.
INSTANTIATE_TEST_SUITE_P(Logos, LogoPublisher,
                         ::testing::Values(PublisherCase{"OneRising", false, 0.25f, 180, false},
                                           PublisherCase{"OneAtItsPeak", false, 0.5f, 255, false},
                                           PublisherCase{"OneFalling", false, 0.75f, 180, false},
                                           PublisherCase{"TwoFirstAtItsPeak", true, 0.25f, 255, false},
                                           PublisherCase{"TwoBlackAtTheChange", true, 0.5f, 0, true},
                                           PublisherCase{"TwoSecondAtItsPeak", true, 0.75f, 255, true}),
                         [](const ::testing::TestParamInfo<PublisherCase>& info) { return info.param.name; });

// A run's log tells when each phase began, the jump to the shrink included.
TEST_F(LogoDeviceTest, EveryPhaseChangeIsLoggedWithTheTimeSinceEnter)
{
    MakeLogo();
    // 3001 ticks end the blank; 20000 more reach 23001, when asking to leave jumps to phase 3;
    // 30001 more reach phase 4 at 53002, and 50001 more phase 5 at 103003. Phase 2 is never logged
    // because the jump skips it.
    logo->Update(kBlank + 1);
    logo->Update(20000);
    (void)logo->CanLeave(EGS_MAIN_MENU);
    logo->Update(kShrink + 1);
    logo->Update(kPublisher + 1);
    std::vector<std::string> lines;
    // Keeps the lines that start with QMRLogo; rfind from position 0 tests only the start.
    for (const auto& line : log.Lines())
        if (line.second.rfind("QMRLogo", 0) == 0)
            lines.push_back(line.second);
    const std::vector<std::string> expected = {
        "QMRLogo entered", "QMRLogo: phase 1 after 3001 ticks", "QMRLogo: phase 3 after 23001 ticks",
        "QMRLogo: phase 4 after 53002 ticks", "QMRLogo: phase 5 after 103003 ticks"};
    EXPECT_EQ(lines, expected);
}

TEST_F(LogoDeviceTest, MissingControlsAreLoggedAndTheRestStillWork)
{
    // Only the bar and its back: the logo and publisher controls are missing.
    MakeLogo({"loading_progress", "loading_back"});
    EXPECT_TRUE(log.HasError("QMRLogo: control \"qmr_logo\" not found in the loading interface"));
    EXPECT_TRUE(log.HasError("QMRLogo: control \"publisher_logo\" not found in the loading interface"));
    EXPECT_FALSE(log.HasError("QMRLogo: control \"loading_back\" not found in the loading interface"));

    const float barY = ControlY("loading_progress");
    DriveTo(3);
    logo->Update(1000);
    // The bar still slides down during the shrink without the logo control.
    EXPECT_LT(ControlY("loading_progress"), barY);
    DriveTo(4);
    logo->Update(1000);
    // Without the publisher control nothing is drawn in its phase, and leaving is still allowed at
    // the end.
    EXPECT_TRUE(RenderQuads().empty());
    DriveTo(5);
    EXPECT_TRUE(logo->CanLeave(EGS_MAIN_MENU));
}

} // namespace
} // namespace test
