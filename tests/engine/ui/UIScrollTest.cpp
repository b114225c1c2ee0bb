// Horizontal scroll bars: the geometry of arrows, track and thumb from the
// pictures' proportions, the position under a point (and its guard when
// the thumb fills the track), held arrows and their release, the event, and
// the Lua class.
#include "support/UITestUtil.h"

#include "engine/ui/UIHScroll.h"
#include "engine/ui/UIScriptRef.h"

#include "platform/host/Platform.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <string>

namespace {

using zov::UIHScroll;
using zov::UIScroll;

// Picture sizes in pixels by slot: first arrow, second arrow, fill, thumb.
struct Sizes {
    float w[4];
    float h[4];
};

// A bar whose pictures are only sizes: the geometry needs nothing else.
class SizedScroll : public UIHScroll {
public:
    Sizes sizes{{1, 1, 1, 1}, {1, 1, 1, 1}};
    void UpdateShaderSizes() override
    {
        for (int i = 0; i < EST_MAX_SHADERS; ++i) {
            mShaderSlots[i].sizeX = sizes.w[i];
            mShaderSlots[i].sizeY = sizes.h[i];
        }
    }
};

class UIScrollTest : public test::UITest {
protected:
    void SetUp() override
    {
        test::UITest::SetUp();
        plat::ResetMessageQueue();
        ASSERT_EQ(Run("events = 0\n"
                      "function OnChangeScrollPos_s(s) events = events + 1 last = s.scroll_position end"),
                  "");
    }
    void TearDown() override
    {
        plat::ResetMessageQueue(); // the button state goes with it
        test::UITest::TearDown();
    }

    // A ready bar at x 0 with half extents 100 and 10.
    void Parse(SizedScroll& bar, const std::string& keys = "")
    {
        const std::string text = "base.name s base.x 0 base.y 0 base.width 100 base.height 10 " + keys + " }";
        unsigned int pos = 0;
        ASSERT_EQ(bar.ParseAt(pos, "{ " + text), zov::ZOV_OK);
    }

    // The left button as the window system's messages leave it.
    static void SetLeftButton(bool down)
    {
        plat::PostInputMessage(nullptr, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    int Events() { return static_cast<int>(Number("events")); }
};

// The parts of a bar at x 0 with half extents 100 and 10.
struct GeometryCase {
    const char* name;
    Sizes sizes;
    float firstCentre, firstWidth, secondCentre, trackLength, thumbWidth, fillRepeat;
};

void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIScrollGeometry : public UIScrollTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(UIScrollGeometry, PartsKeepTheirPicturesProportionsAtTheBarsHeight)
{
    const GeometryCase& c = GetParam();
    SizedScroll bar;
    bar.sizes = c.sizes;
    Parse(bar);
    const UIHScroll::Geometry g = bar.GetGeometry();
    EXPECT_FLOAT_EQ(g.firstArrowCentre, c.firstCentre);
    EXPECT_FLOAT_EQ(g.firstArrowWidth, c.firstWidth);
    EXPECT_FLOAT_EQ(g.secondArrowCentre, c.secondCentre);
    EXPECT_FLOAT_EQ(g.trackLength, c.trackLength);
    EXPECT_FLOAT_EQ(g.thumbWidth, c.thumbWidth);
    EXPECT_FLOAT_EQ(g.fillRepeat, c.fillRepeat);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, UIScrollGeometry,
    ::testing::Values(
        // Square arrows, a thumb of 8 by 16 and a fill of 32 by 16 pixels.
        GeometryCase{"SquareArrowsNarrowThumb", {{16, 16, 32, 8}, {16, 16, 16, 16}}, -90, 20, 90, 160, 10, 4},
        // Without pictures every part is as wide as the bar is high.
        GeometryCase{"NoPictures", {{1, 1, 1, 1}, {1, 1, 1, 1}}, -90, 20, 90, 160, 20, 8},
        GeometryCase{"WideArrows", {{32, 16, 16, 16}, {16, 16, 16, 16}}, -80, 40, 90, 140, 20, 7}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

// A left press at a point: the position it sets, or the arrow it holds.
struct PressCase {
    const char* name;
    Sizes sizes;
    float x;
    float position;
    uint32_t arrows;
};

void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIScrollPress : public UIScrollTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(UIScrollPress, APressPutsTheThumbUnderThePointerOrHoldsAnArrow)
{
    const PressCase& c = GetParam();
    SizedScroll bar;
    bar.sizes = c.sizes;
    Parse(bar, "scroll.position 0.5");
    bar.OnMouse(c.x, 0, WM_LBUTTONDOWN, MK_LBUTTON);
    EXPECT_FALSE(std::isnan(bar.GetScrollPosition()));
    EXPECT_FLOAT_EQ(bar.GetScrollPosition(), c.position);
    EXPECT_EQ(bar.GetArrowsPressed(), c.arrows);
}

const Sizes kSpecBar{{16, 16, 32, 8}, {16, 16, 16, 16}};
// A thumb picture as wide as the track at the bar's height: 160 by 20.
const Sizes kFullThumb{{16, 16, 16, 160}, {16, 16, 16, 20}};

INSTANTIATE_TEST_SUITE_P(
    Points, UIScrollPress,
    ::testing::Values(PressCase{"OnTheTrack", kSpecBar, 50, 125.0f / 150, 0},
                      PressCase{"PastTheTrackClamps", kSpecBar, 79, 1, 0},
                      PressCase{"OnTheFirstArrow", kSpecBar, -85, 0.5f, UIScroll::kFirstArrow},
                      PressCase{"OnTheSecondArrow", kSpecBar, 85, 0.5f, UIScroll::kSecondArrow},
                      PressCase{"ThumbFillingTheTrackKeepsThePosition", kFullThumb, 30, 0.5f, 0}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

TEST_F(UIScrollTest, AHeldArrowMovesByTheStepPerSecondAndRaisesAnEventEachFrame)
{
    SizedScroll bar;
    bar.sizes = kSpecBar;
    Parse(bar, "scroll.position 0.5");
    SetLeftButton(true);
    bar.OnMouse(85, 0, WM_LBUTTONDOWN, MK_LBUTTON);
    const int before = Events();
    for (int frame = 0; frame < 10; ++frame)
        bar.Update(1000);
    EXPECT_NEAR(bar.GetScrollPosition(), 0.6f, 1e-5f);
    EXPECT_EQ(Events() - before, 10);
    // At the end the events go on while the button is held.
    bar.SetScrollPosition(1);
    const int atEnd = Events();
    bar.Update(1000);
    bar.Update(1000);
    EXPECT_FLOAT_EQ(bar.GetScrollPosition(), 1);
    EXPECT_EQ(Events() - atEnd, 2);
}

// How a held arrow is let go.
struct ReleaseCase {
    const char* name;
    float x;
    unsigned message;
    unsigned wparam;
    bool buttonStaysDown; // as the window system knows it
};

void PrintTo(const ReleaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIScrollRelease : public UIScrollTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(UIScrollRelease, AHeldArrowStopsAndStaysStopped)
{
    const ReleaseCase& c = GetParam();
    SizedScroll bar;
    bar.sizes = kSpecBar;
    Parse(bar, "scroll.position 0.5");
    SetLeftButton(true);
    bar.OnMouse(85, 0, WM_LBUTTONDOWN, MK_LBUTTON);
    ASSERT_EQ(bar.GetArrowsPressed(), UIScroll::kSecondArrow);
    if (c.message)
        bar.OnMouse(c.x, 0, c.message, c.wparam);
    if (!c.buttonStaysDown)
        SetLeftButton(false);
    bar.Update(10000);
    EXPECT_EQ(bar.GetArrowsPressed(), 0u);
    EXPECT_FLOAT_EQ(bar.GetScrollPosition(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Ways, UIScrollRelease,
                         ::testing::Values(ReleaseCase{"ReleaseOnTheBar", 85, WM_LBUTTONUP, 0, false},
                                           ReleaseCase{"ReleaseOffTheBar", 300, WM_LBUTTONUP, 0, false},
                                           ReleaseCase{"MoveWithoutTheButton", 85, WM_MOUSEMOVE, 0, true},
                                           ReleaseCase{"MoveOffTheBarWithTheButton", 300, WM_MOUSEMOVE, MK_LBUTTON,
                                                       true},
                                           // Released outside the window: the bar never hears of it.
                                           ReleaseCase{"ReleaseTheBarNeverSaw", 0, 0, 0, false}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

TEST_F(UIScrollTest, ThePositionKeyIsClampedAtTheEndOfTheParseWithoutAnEvent)
{
    SizedScroll bar;
    Parse(bar, "scroll.position 1.5");
    EXPECT_FLOAT_EQ(bar.GetScrollPosition(), 1);
    EXPECT_EQ(Events(), 0);
}

TEST_F(UIScrollTest, LuaSetsThePositionClampedWithAnEventAndRefusesNaN)
{
    SizedScroll bar;
    Parse(bar);
    {
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["bar"] = luabind::object(L, zov::UIObjectRef{&bar});
    }
    ASSERT_EQ(Run("bar = bar:downcast()\n"
                  "bar.scroll_position = -3\n"
                  "p1 = bar.scroll_position\n"
                  "bar.scroll_position = 0.25\n"
                  "bar.scroll_position = 0 / 0\n"
                  "p2 = bar.scroll_position\n"
                  "bar.scroll_step = 0.5\n"
                  "step = bar.scroll_step\n"
                  "fill = UIScroll.EST_FILL\n"
                  "count = UIScroll.EST_MAX_SHADERS\n"),
              "");
    EXPECT_EQ(Number("p1"), 0);
    EXPECT_EQ(Number("p2"), 0.25);
    EXPECT_EQ(Number("step"), 0.5);
    EXPECT_EQ(Number("fill"), 2);
    EXPECT_EQ(Number("count"), 4);
    // Two settings raised events; the NaN was refused without one.
    EXPECT_EQ(Events(), 2);
    EXPECT_EQ(log.Count("Scroll bar s: a position that is not a number is ignored"), 1);
}

TEST_F(UIScrollTest, ShaderIndicesOutsideTheSlotsGiveNothingAndSetNothing)
{
    SizedScroll bar;
    Parse(bar);
    {
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["bar"] = luabind::object(L, zov::UIObjectRef{&bar});
    }
    ASSERT_EQ(Run("bar = bar:downcast()\n"
                  "a = bar:get_shader(5)\n"
                  "b = bar:get_shader(-1)\n"
                  "c = bar:get_shader(UIScroll.EST_FILL)\n"
                  "bar:set_shader(7, 'x.shader')\n"),
              "");
    EXPECT_EQ(String("a"), "<nil>");
    EXPECT_EQ(String("b"), "<nil>");
    EXPECT_EQ(String("c"), "<nil>");
    EXPECT_EQ(log.Count("Scroll bar s has no shader slot 7"), 1);
    EXPECT_FALSE(bar.GetShader(static_cast<UIScroll::EShaderType>(-1)));
}

} // namespace
