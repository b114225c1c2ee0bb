// What the cell's passes queue: the highlight's alpha with its pulse, the
// destroy fade and width, the colour modulator, and the centres of eggs cut
// at the edge of the field.
#include "game/field/CellTestUtil.h"

#include "game/field/PhuktuCell.h"

#include <ostream>

namespace {

class CellPasses : public test::CellDeviceTest {};

const float kX = 200.0f, kY = 300.0f, kSize = 64.0f;

// The overlay alpha in a highlight state at a pulse time.
struct OverlayCase {
    std::string name;
    ECellState state;
    uint32_t stateTime;
    uint32_t highlightTime;
    int alpha;
};

void PrintTo(const OverlayCase& c, std::ostream* os)
{
    *os << c.name;
}

class CellOverlay : public test::CellDeviceTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(CellOverlay, AlphaFollowsTheFadeAndThePulse)
{
    const OverlayCase& c = GetParam();
    PhuktuCell cell;
    cell.SetGeometry(kX, kY, kSize, kSize, 0.0f, 0.0f, 1.0f, 1.0f);
    cell.SetPictureLength(GameFieldCell::EP_HIGHLIGHT, 0xFFFFFFFF);
    cell.SetHighlight(true);
    if (c.state != ECS_HIGHLIGHT_ON) {
        cell.Update(2500);
        if (c.state == ECS_HIGHLIGHT_OFF)
            cell.SetHighlight(false);
        else
            cell.SetHighlight(true); // restarts both clocks, state stays 3
    }
    ASSERT_EQ(cell.mState, c.state);
    ASSERT_EQ(cell.GetStateTime(), 0u);
    ASSERT_EQ(cell.GetHighlightTime(), c.state == ECS_HIGHLIGHT_OFF ? 2500u : 0u);
    const uint32_t pulseStart = cell.GetHighlightTime();
    cell.Update(c.stateTime);
    if (c.highlightTime > pulseStart + c.stateTime)
        cell.Update(c.highlightTime - pulseStart - c.stateTime);
    ASSERT_EQ(cell.GetHighlightTime(), c.highlightTime);
    ASSERT_EQ(cell.mState, c.state);
    (void)TakeQuads();
    cell.RenderOverlay();
    const std::vector<test::Quad> quads = TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color.a, c.alpha);
    EXPECT_EQ(quads[0].color.value & 0xFFFFFF, 0xFFFFFFu);
}

// Pulse f = 0.75 + 0.25 sin(a), a = trunc(t × 3.2767) in 16 bits; alpha = base × f².
INSTANTIATE_TEST_SUITE_P(
    Highlight, CellOverlay,
    ::testing::Values(
        // Fading in at 1000 of 2500: base 102; a = 3276, f = 0.8272.
        OverlayCase{"FadingInAtTwoFifths", ECS_HIGHLIGHT_ON, 1000, 1000, 69},
        // a = 16383: a quarter turn, f = 1.
        OverlayCase{"HighlightedAtTheTopOfThePulse", ECS_HIGHLIGHTED, 5000, 5000, 255},
        // a = 49150, as a 16-bit angle -16386: f = 0.5.
        OverlayCase{"HighlightedAtTheBottomOfThePulse", ECS_HIGHLIGHTED, 15000, 15000, 63},
        // a = 6,553,399,808, far past 32 bits; its low 16 bits are -3584,
        // sin = -0.3369: f = 0.6658.
        OverlayCase{"HighlightedLongAfterTheAngleOutgrowsThirtyTwoBits", ECS_HIGHLIGHTED, 2000000000u,
                    2000000000u, 113},
        // Fading out at 500 of 2500 (base 204), 3000 after the highlight came on.
        OverlayCase{"FadingOutAtOneFifth", ECS_HIGHLIGHT_OFF, 500, 3000, 184}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

struct DestroyCase {
    std::string name;
    uint32_t destroyLength;
    uint32_t time;
    int alpha;
};

void PrintTo(const DestroyCase& c, std::ostream* os)
{
    *os << c.name;
}

class CellDestroyFade : public test::CellDeviceTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(CellDestroyFade, OpaqueForHalfItsLengthThenFades)
{
    const DestroyCase& c = GetParam();
    PhuktuCell cell;
    cell.SetGeometry(kX, kY, kSize, kSize, 0.0f, 0.0f, 1.0f, 1.0f);
    cell.SetPictureLength(GameFieldCell::EP_DESTROY, c.destroyLength);
    cell.StartDestroy();
    if (c.time > 0)
        cell.Update(c.time);
    ASSERT_EQ(cell.mState, ECS_DESTROY);
    (void)TakeQuads();
    cell.Render();
    const std::vector<test::Quad> quads = TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    // White times the untouched modulator: (255 × 255) >> 8 = 254.
    EXPECT_EQ(quads[0].color.a, c.alpha);
    EXPECT_EQ(quads[0].color.r, 254);
    // 1.5882353 egg widths: 101.6 pixels, snapped to 101 or 102.
    EXPECT_NEAR(quads[0].width, kSize * 1.5882353f, 1.0f);
    EXPECT_EQ(quads[0].height, kSize);
}

INSTANTIATE_TEST_SUITE_P(
    Fade, CellDestroyFade,
    ::testing::Values(DestroyCase{"AtTheStart", 4000, 0, 254}, DestroyCase{"AtHalfTime", 4000, 2000, 254},
                      // f = 0.5: 255 - 127 = 128, times 255 >> 8.
                      DestroyCase{"AtThreeQuarters", 4000, 3000, 127},
                      // A destroy picture without animation has no length: fully faded.
                      DestroyCase{"WithoutAnimationIsAlreadyGone", 0, 0, 0}),
    [](const ::testing::TestParamInfo<DestroyCase>& info) { return info.param.name; });

TEST_F(CellPasses, TheColourModulatorMultipliesEveryChannelAndDropsTheLowBits)
{
    PhuktuCell cell;
    cell.SetGeometry(kX, kY, kSize, kSize, 0.0f, 0.0f, 1.0f, 1.0f);
    cell.SetColorModulator(zov::ARGB(0x80402011));
    (void)TakeQuads();
    cell.Render();
    const std::vector<test::Quad> quads = TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    // (255 × b) >> 8 per channel.
    EXPECT_EQ(quads[0].color.value, 0x7F3F1F10u);
}

TEST_F(CellPasses, OffsetAndScaleMoveTheEggAboutTheScreenCentre)
{
    PhuktuCell cell;
    cell.SetGeometry(kX, kY, kSize, kSize, 0.0f, 0.0f, 1.0f, 1.0f);
    cell.SetPositionOffset(zov::Vec2(10.0f, -20.0f));
    cell.SetScale(zov::Vec2(0.5f, 2.0f));
    // 10 + 400 + 0.5 × (200 - 400); -20 + 300 + 2 × (300 - 300).
    EXPECT_EQ(cell.GetScreenX(), 310.0f);
    EXPECT_EQ(cell.GetScreenY(), 280.0f);
    (void)TakeQuads();
    cell.Render();
    const std::vector<test::Quad> quads = TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].x, 310.0f);
    EXPECT_EQ(quads[0].width, 32.0f);
    EXPECT_EQ(quads[0].height, 128.0f);
}

// An egg cut at the edge of the field: its visible quad, the centre of the
// whole egg, and the centre of the highlight glow cut with it.
struct CutCase {
    std::string name;
    float u1, v1, u2, v2;
    float width, height; // the visible part
    float centreX, centreY;
    float glowX, glowY;
};

void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.name;
}

class CutEgg : public test::CellDeviceTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutEgg, CentresOfTheWholeEggAndOfItsGlow)
{
    const CutCase& c = GetParam();
    PhuktuCell cell;
    cell.SetGeometry(kX, kY, c.width, c.height, c.u1, c.v1, c.u2, c.v2);
    EXPECT_FLOAT_EQ(cell.GetScreenCenterX(), c.centreX);
    EXPECT_FLOAT_EQ(cell.GetScreenCenterY(), c.centreY);
    cell.SetHighlight(true);
    cell.Update(2500);
    (void)TakeQuads();
    cell.RenderOverlay();
    const std::vector<test::Quad> quads = TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].x, c.glowX, 1.0f);
    EXPECT_NEAR(quads[0].y, c.glowY, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CutEgg,
    ::testing::Values(CutCase{"Whole", 0, 0, 1, 1, 64, 64, 200, 300, 200, 300},
                      // Half hidden on the right: the whole egg is 16 further right,
                      // the glow 32 to the left.
                      CutCase{"CutOnTheRight", 0, 0, 0.5f, 1, 32, 64, 216, 300, 168, 300},
                      CutCase{"CutOnTheLeft", 0.5f, 0, 1, 1, 32, 64, 184, 300, 232, 300},
                      // A quarter hidden at the bottom; the glow moves by half that.
                      CutCase{"CutAtTheBottom", 0, 0, 1, 0.75f, 64, 48, 200, 308, 200, 292},
                      CutCase{"CutAtTheTop", 0, 0.25f, 1, 1, 64, 48, 200, 292, 200, 308},
                      // A wrap copy at drag offset 0 has a window of no width:
                      // its own quad stands for the whole egg.
                      CutCase{"WindowOfNoWidth", 1, 0, 1, 1, 0, 64, 200, 300, 200, 300},
                      CutCase{"WindowOfNoHeight", 0, 1, 1, 1, 64, 0, 200, 300, 200, 300}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

} // namespace
