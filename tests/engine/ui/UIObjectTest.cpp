// The control base: hit test, anchors, the keys of its block, and the
// mouse and key events it raises as Lua calls.
#include "support/UITestUtil.h"

#include "engine/ui/UIDummy.h"

#include <boost/make_shared.hpp>

namespace {

// Each test gets a fresh repository, and Control() fills it from one block. Because the single
// dummy is always named "play", every Lua handler these tests define ends in "_play". The design
// size of 1024 x 768 sets the screen sides that the anchor numbers below are measured from: x from
// -512 to 512 and y from -384 to 384.
class UIObjectTest : public test::UITest {
protected:
    // One dummy control in a 1024 x 768 interface, declared by the block's keys.
    boost::shared_ptr<zov::UIObject> Control(const std::string& keys)
    {
        // The block is parsed into the fixture's repository. A second call in the same test would
        // load the file again into that same repository.
        const std::string text =
            "interface { width 1024 height 768 control dummy { base.name play " + keys + " } }";
        EXPECT_EQ(Load(repository, text), 0);
        return repository.GetControl("play");
    }

    // Handlers that count their calls in the global "calls" ("OnMouseOn,...").
    void DefineHandlers(const std::vector<std::string>& events)
    {
        // The string starts at empty, so a test can compare it against the exact sequence of
        // events.
        std::string code = "calls = ''\n";
        // For "OnMouseOn" this defines OnMouseOn_play, which appends "OnMouseOn," to calls. The
        // order of names in calls is therefore the order in which the control raised them.
        for (const std::string& e : events)
            code += "function " + e + "_play(c) calls = calls .. '" + e + ",' end\n";
        ASSERT_EQ(Run(code), "");
    }

    zov::UIRepository repository;
};

// One probe point for the hit test and whether it should land inside the control.
struct HitCase {
    const char* name;
    float x, y;
    bool hit;
};

void PrintTo(const HitCase& c, std::ostream* os)
{
    *os << c.name;
}

class HitTest : public UIObjectTest, public ::testing::WithParamInterface<HitCase> {};

// x and y are the centre, and width and height are half extents. The box 0, 0, 100, 50 therefore
// spans x from -100 to 100 and y from -50 to 50, with the borders excluded: (99, 49) hits, while
// (100, 0) and (0, 50) miss.
TEST_P(HitTest, APointHitsOnlyStrictlyInsideTheRectangle)
{
    auto control = Control("base.x 0 base.y 0 base.width 100 base.height 50");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->HitTest(GetParam().x, GetParam().y), GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitTest,
                         ::testing::Values(HitCase{"JustInsideTheCorner", 99, 49, true},
                                           HitCase{"RightEdge", 100, 0, false}, HitCase{"TopEdge", 0, 50, false},
                                           HitCase{"LeftEdge", -100, 0, false}, HitCase{"Centre", 0, 0, true},
                                           HitCase{"BelowTheBottom", 0, -51, false}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

// A width of 0 leaves no x strictly between -0 and 0, and a negative height leaves no y either.
// Even the centre misses.
TEST_F(UIObjectTest, AControlWithoutExtentNeverHits)
{
    auto control = Control("base.width 0 base.height -5");
    EXPECT_FALSE(control->HitTest(0, 0));
}

// The anchors string gives left, right, top and bottom flags in that order. The expected values
// are the ones read after the viewport changes.
struct AnchorCase {
    const char* name;
    const char* anchors;
    unsigned viewportWidth, viewportHeight;
    float x, width, left, right; // after the viewport change
};

void PrintTo(const AnchorCase& c, std::ostream* os)
{
    *os << c.name;
}

class Anchors : public UIObjectTest, public ::testing::WithParamInterface<AnchorCase> {};

// The left edge is x - width, so -400 - 100 = -500. That is 12 from the design's left side at
// -512. The 640 x 480 viewport at load time does not enter into this.
TEST_P(Anchors, KeepTheAnchoredEdgesAtTheirDistanceFromTheScreenSides)
{
    const AnchorCase& c = GetParam();
    zov::Viewport::Instance()->SetSize(640, 480); // loading happens at any viewport size
    auto control = Control(std::string("base.anchors ") + c.anchors + " base.x -400 base.width 100");
    if (control->GetAnchors() & zov::UIObject::kAnchorLeft) {
        EXPECT_FLOAT_EQ(control->GetAnchorLeft(), 12); // in the file's design space
    }
    zov::Viewport::Instance()->SetSize(c.viewportWidth, c.viewportHeight);
    control->ApplyAnchors();
    EXPECT_FLOAT_EQ(control->GetX(), c.x);
    EXPECT_FLOAT_EQ(control->GetWidth(), c.width);
    EXPECT_FLOAT_EQ(control->GetAnchorLeft(), c.left);
    if (control->GetAnchors() & zov::UIObject::kAnchorRight) {
        EXPECT_FLOAT_EQ(control->GetAnchorRight(), c.right);
    }
}

// Example for LeftAndRightOnWiderScreen, where the half width is 624. The left edge is -624 + 12 =
// -612. The right distance is 512 - (-300) = 812, so the right edge is 624 - 812 = -188. Width is
// (-188 + 612) / 2 = 212 and x is -612 + 212 = -400. For RightOnSmallerScreen, the right edge is
// 400 - 812 = -412, so x = -512.
INSTANTIATE_TEST_SUITE_P(
    Cases, Anchors,
    ::testing::Values(AnchorCase{"LeftOnSmallerScreen", "1 0 0 0", 800, 600, -288, 100, 12, 0},
                      AnchorCase{"LeftAndRightOnWiderScreen", "1 1 0 0", 1248, 768, -400, 212, 12, 812},
                      AnchorCase{"RightOnSmallerScreen", "0 1 0 0", 800, 600, -512, 100, 0, 812},
                      AnchorCase{"NoneStaysPut", "0 0 0 0", 800, 600, -400, 100, 0, 0}),
    [](const ::testing::TestParamInfo<AnchorCase>& info) { return info.param.name; });

// The top edge is y + height = 350, and 384 - 350 = 34. At a height of 600 the top side is 300, so
// the top edge is 266 and y = 266 - 50 = 216.
TEST_F(UIObjectTest, VerticalAnchorsMeasureFromTheTopAndTheBottom)
{
    auto control = Control("base.anchors 0 0 1 0 base.y 300 base.height 50");
    EXPECT_FLOAT_EQ(control->GetAnchorTop(), 34); // 384 - 300 - 50
    zov::Viewport::Instance()->SetSize(800, 600);
    control->ApplyAnchors();
    EXPECT_FLOAT_EQ(control->GetY(), 216); // its top edge stays 34 below the top
}

// The values 2 and -1 both set their flag, so only the middle two zeros are left clear.
TEST_F(UIObjectTest, AnyNonZeroAnchorValueCountsAndTheOrderIsLeftRightTopBottom)
{
    auto control = Control("base.anchors 2 0 0 -1");
    EXPECT_EQ(control->GetAnchors(), zov::UIObject::kAnchorLeft | zov::UIObject::kAnchorBottom);
}

// The colour is read as a hex ARGB value with alpha 0x80. Turning render and active off does not
// stop the named control from being ready.
TEST_F(UIObjectTest, BlockKeysSetColourFlagsAndGeometry)
{
    auto control = Control("base.color 0x80FF0000 base.render 0 base.active 0 base.x 1.5 base.y -2 "
                           "base.width 3 base.height 4");
    EXPECT_EQ(control->GetColor().value, 0x80FF0000u);
    EXPECT_FALSE(control->GetRender());
    EXPECT_FALSE(control->GetActive());
    EXPECT_TRUE(control->IsReady());
    EXPECT_FLOAT_EQ(control->GetX(), 1.5f);
    EXPECT_FLOAT_EQ(control->GetY(), -2);
    EXPECT_FLOAT_EQ(control->GetWidth(), 3);
    EXPECT_FLOAT_EQ(control->GetHeight(), 4);
}

// The move at 1,0 is the first to raise OnMouseMove. The move to 200 is outside, raises OnMouseOut
// and is still taken. The move to 201 is outside again, raises nothing and is not taken.
TEST_F(UIObjectTest, TheFirstMoveIntoAControlRaisesOnlyOnMouseOnAndLeavingRaisesOnMouseOut)
{
    auto control = Control("base.width 100 base.height 50");
    DefineHandlers({"OnMouseOn", "OnMouseOut", "OnMouseMove"});
    EXPECT_TRUE(control->OnMouse(0, 0, WM_MOUSEMOVE, 0));
    EXPECT_TRUE(control->OnMouse(1, 0, WM_MOUSEMOVE, 0));
    EXPECT_TRUE(control->OnMouse(200, 0, WM_MOUSEMOVE, 0));
    EXPECT_FALSE(control->OnMouse(201, 0, WM_MOUSEMOVE, 0));
    EXPECT_EQ(String("calls"), "OnMouseOn,OnMouseMove,OnMouseOut,");
}

// The first press only enters the control, so only OnMouseOn is raised. The second press, made
// while hovering, reaches OnMouseLButtonDown.
TEST_F(UIObjectTest, APressAsTheFirstMessageOverAControlRaisesOnMouseOnNotThePress)
{
    auto control = Control("base.width 100 base.height 50");
    DefineHandlers({"OnMouseOn", "OnMouseLButtonDown"});
    EXPECT_TRUE(control->OnMouse(0, 0, WM_LBUTTONDOWN, 0));
    EXPECT_TRUE(control->OnMouse(0, 0, WM_LBUTTONDOWN, 0));
    EXPECT_EQ(String("calls"), "OnMouseOn,OnMouseLButtonDown,");
}

// Whether a message is taken depends on a handler being found. No up handler exists here, so the
// button release returns false.
TEST_F(UIObjectTest, AClickReturnsTrueOnlyWhenItsHandlerExists)
{
    auto control = Control("base.width 100 base.height 50");
    control->OnMouse(0, 0, WM_MOUSEMOVE, 0); // hovering, no handler: nothing taken
    EXPECT_FALSE(control->OnMouse(0, 0, WM_LBUTTONDOWN, 0));
    DefineHandlers({"OnMouseLButtonDown"});
    EXPECT_TRUE(control->OnMouse(0, 0, WM_LBUTTONDOWN, 0));
    EXPECT_FALSE(control->OnMouse(0, 0, WM_LBUTTONUP, 0));
}

// The list follows the Windows message numbers from WM_MOUSEMOVE (0x200) through WM_MOUSEWHEEL
// (0x20A), so events[m - 0x200] is the event for message m.
TEST_F(UIObjectTest, EveryMouseMessageHasItsEvent)
{
    auto control = Control("base.width 100 base.height 50");
    // clang-format off
    const std::vector<std::string> events = {
        "OnMouseMove",        "OnMouseLButtonDown", "OnMouseLButtonUp",          "OnMouseLButtonDoubleClick",
        "OnMouseRButtonDown", "OnMouseRButtonUp",   "OnMouseRButtonDoubleClick", "OnMouseMButtonDown",
        "OnMouseMButtonUp",   "OnMouseMButtonDoubleClick", "OnMouseWheel"};
    // clang-format on
    DefineHandlers(events);
    // This move only enters the control and raises OnMouseOn. The reset then leaves calls holding
    // just the loop's events, so the loop's own 0x200 counts as a move.
    control->OnMouse(0, 0, WM_MOUSEMOVE, 0); // hover first
    ASSERT_EQ(Run("calls = ''"), "");
    std::string expected;
    for (unsigned m = 0x200; m <= 0x20A; ++m) {
        EXPECT_TRUE(control->OnMouse(0, 0, m, 0)) << m;
        expected += events[m - 0x200] + ",";
    }
    // 0x20B lies past the table and has no event, so it is not taken.
    EXPECT_FALSE(control->OnMouse(0, 0, 0x20B, 0));
    EXPECT_EQ(String("calls"), expected);
}

// A dummy built directly has no name and is not ready, so the move is refused. Once it is named
// "lua", the handler OnMouseOn_lua is found.
TEST_F(UIObjectTest, AControlNotYetReadyRaisesNothingUntilNamedFromLua)
{
    zov::UIDummy control;
    control.SetWidth(100);
    control.SetHeight(50);
    ASSERT_EQ(Run("function OnMouseOn_lua(c) hit = 1 end"), "");
    EXPECT_FALSE(control.OnMouse(0, 0, WM_MOUSEMOVE, 0));
    control.SetName("lua");
    EXPECT_TRUE(control.OnMouse(0, 0, WM_MOUSEMOVE, 0));
    EXPECT_EQ(Number("hit"), 1);
}

// The Lua error does not reach the caller. Instead it writes a level-1 log line with the handler's
// name and reason, and the move still returns true.
TEST_F(UIObjectTest, AFailingHandlerIsLoggedAndTheMessageStillCountsAsTaken)
{
    auto control = Control("base.width 100 base.height 50");
    ASSERT_EQ(Run("function OnMouseOn_play(c) error('broken') end"), "");
    EXPECT_TRUE(control->OnMouse(0, 0, WM_MOUSEMOVE, 0));
    bool logged = false;
    for (const auto& line : log.Lines())
        logged |= line.first == 1 && line.second.find("Call to lua function OnMouseOn_play failed, reason: ") == 0;
    EXPECT_TRUE(logged);
}

// The character é reaches the handler as its code 233, together with the control itself.
TEST_F(UIObjectTest, KeysReachOnPushedKeyWithTheCharacterCode)
{
    auto control = Control("");
    ASSERT_EQ(Run("function OnPushedKey_play(c, ch) got = c.name .. ':' .. ch end"), "");
    control->OnKey(L'\u00e9');
    EXPECT_EQ(String("got"), "play:233");
}

TEST_F(UIObjectTest, FocusSetsAndClearsTheFocusedFlag)
{
    auto control = Control("");
    control->OnGotFocus();
    EXPECT_TRUE(control->HasFocus());
    control->OnLostFocus();
    EXPECT_FALSE(control->HasFocus());
}

} // namespace
