// Composites: children joined by name, bounds from the children's box, the
// mouse asked from front to back, colour and scale handed down.
#include "support/UITestUtil.h"

#include <luabind/luabind.hpp>

#include "engine/ui/UIComposite.h"
#include "engine/ui/UIDummy.h"

#include <boost/make_shared.hpp>

namespace {

// A child that records what the composite hands it.
struct Child : zov::UIObject {
    // The geometry is set through the setters, the same path a composite's children use.
    Child(float x, float y, float w, float h)
    {
        SetX(x);
        SetY(y);
        SetWidth(w);
        SetHeight(h);
    }
    // answer is what OnMouse returns, and asked counts how many times the composite offered the
    // mouse to this child.
    bool answer = true;
    int asked = 0;
    zov::ARGB drawnColor;
    zov::Vec2 drawnScale;
    bool drawn = false;
    // Nothing is drawn: the colour and scale the composite hands down are stored so the test can
    // check them.
    void Render(const zov::ARGB& color, const zov::Vec2&, const zov::Vec2& scale) override
    {
        drawn = true;
        drawnColor = color;
        drawnScale = scale;
    }
    bool OnMouse(float, float, unsigned, unsigned) override
    {
        ++asked;
        return answer;
    }
};

class UICompositeTest : public test::UITest {};

// Until UpdateBounds, the box is still the first child's alone. The numbers fit X/Y as a centre
// and width/height as half sizes. Across, a spans -15..-5 and b spans 18..22, so the box runs
// -15..22 and gives centre 3.5 and half width 18.5. Down, -5..5 and 8..12 give centre 3.5 and half
// height 8.5.
TEST_F(UICompositeTest, BoundsTakeANewChildInAtTheNextRecomputation)
{
    zov::UIComposite composite;
    Child a(-10, 0, 5, 5), b(20, 10, 2, 2);
    composite.AddChild(&a);
    composite.AddChild(&b);
    EXPECT_FLOAT_EQ(composite.GetX(), -10); // the first child alone so far
    EXPECT_FLOAT_EQ(composite.GetWidth(), 5);
    composite.UpdateBounds();
    EXPECT_FLOAT_EQ(composite.GetX(), 3.5f);
    EXPECT_FLOAT_EQ(composite.GetY(), 3.5f);
    EXPECT_FLOAT_EQ(composite.GetWidth(), 18.5f);
    EXPECT_FLOAT_EQ(composite.GetHeight(), 8.5f);
    // Moving a to -11 puts its left edge at -16, so the half width becomes (22 + 16) / 2 = 19
    // without another UpdateBounds call.
    a.SetX(-11); // a child's move is reported
    EXPECT_FLOAT_EQ(composite.GetWidth(), 19);
}

TEST_F(UICompositeTest, RemovingTheMiddleChildRelinksTheSiblings)
{
    zov::UIComposite composite;
    Child a(0, 0, 1, 1), b(0, 0, 1, 1), c(0, 0, 1, 1);
    composite.AddChild(&a);
    composite.AddChild(&b);
    composite.AddChild(&c);
    composite.AddChild(&b); // already a child: ignored
    EXPECT_EQ(composite.GetChildrenCount(), 3u);
    composite.RemoveChild(&b);
    // Removing b joins a directly to c and clears b's parent. The first child stays a.
    EXPECT_EQ(a.mNextSibling, &c);
    EXPECT_EQ(b.mParent, nullptr);
    EXPECT_EQ(composite.GetFirstChild(), &a);
}

// Children are asked from the last added to the first, and inactive children are skipped even when
// they come last.
TEST_F(UICompositeTest, TheMouseGoesToTheLastActiveChildThatTakesIt)
{
    zov::UIComposite composite;
    Child front(0, 0, 1, 1), back(0, 0, 1, 1), inactive(0, 0, 1, 1);
    composite.AddChild(&back);
    composite.AddChild(&front);
    composite.AddChild(&inactive);
    inactive.SetActive(false);
    EXPECT_TRUE(composite.OnMouse(0, 0, WM_LBUTTONDOWN, 0));
    EXPECT_EQ(front.asked, 1);
    EXPECT_EQ(back.asked, 0);
    EXPECT_EQ(inactive.asked, 0);
    front.answer = false;
    // Once front declines, the mouse falls through to back. The composite still returns true
    // because back takes it.
    EXPECT_TRUE(composite.OnMouse(0, 0, WM_LBUTTONDOWN, 0));
    EXPECT_EQ(back.asked, 1);
}

// The child's scale is the composite's scale times the children scale: (2, 1) times (0.5, 2) gives
// (1, 2).
TEST_F(UICompositeTest, ChildrenGetTheProductColourAndTheScaledScaleAndHiddenOnesAreSkipped)
{
    zov::UIComposite composite;
    Child shown(0, 0, 1, 1), hidden(0, 0, 1, 1);
    composite.AddChild(&shown);
    composite.AddChild(&hidden);
    hidden.SetRender(false);
    composite.SetChildrenScale(zov::Vec2(0.5f, 2));
    composite.Render(zov::ARGB(0xFFFFFFFF), zov::Vec2(0, 0), zov::Vec2(2, 1));
    EXPECT_EQ(shown.drawnColor.value, 0xFEFEFEFEu); // white times white
    EXPECT_FLOAT_EQ(shown.drawnScale.x, 1);
    EXPECT_FLOAT_EQ(shown.drawnScale.y, 2);
    EXPECT_FALSE(hidden.drawn);
    shown.drawn = false;
    // Zero alpha in the composite's own colour makes it skip its children entirely.
    composite.SetColor(zov::ARGB(0x00FFFFFF));
    composite.Render(zov::ARGB(0xFFFFFFFF), zov::Vec2(0, 0), zov::Vec2(1, 1));
    EXPECT_FALSE(shown.drawn); // alpha 0 draws nothing
}

// Both dummies are declared before the composite that names them, which is the order the next test
// requires.
TEST_F(UICompositeTest, AFileJoinsEarlierControlsByNameAndGeometryKeysDoNothing)
{
    zov::UIRepository repository;
    ASSERT_EQ(Load(repository,
                   "interface { width 800 height 600 "
                   "control dummy { base.name a base.x -10 base.width 5 base.height 5 } "
                   "control dummy { base.name b base.x 20 base.y 10 base.width 2 base.height 2 } "
                   "control composite { base.name all base.x 500 composite.child a composite.child b } "
                   "control composite { base.name empty } }"),
              0);
    auto all = repository.GetControl("all");
    EXPECT_EQ(all->GetChildrenCount(), 2u);
    EXPECT_FLOAT_EQ(all->GetX(), -10); // bounds of the first child; base.x ignored
    auto empty = repository.GetControl("empty");
    // A composite with no children reports a size of 1 by 1.
    EXPECT_FLOAT_EQ(empty->GetWidth(), 1);
    EXPECT_FLOAT_EQ(empty->GetHeight(), 1);
}

// A child must be declared before the composite that names it. Otherwise the load returns
// ZOV_E_NOTFOUND and logs the missing name once.
TEST_F(UICompositeTest, AChildDeclaredLaterFailsTheFile)
{
    zov::UIRepository repository;
    EXPECT_EQ(Load(repository, "interface { control composite { base.name all composite.child late } "
                               "control dummy { base.name late } }"),
              zov::ZOV_E_NOTFOUND);
    EXPECT_EQ(log.Count("Control late not found!"), 1);
}

// get_control hands Lua a plain control, so reading children_scale on it raises an error and pcall
// returns false. The property is only reachable after downcast.
TEST_F(UICompositeTest, ChildrenScaleIsAPropertyOfTheDowncastComposite)
{
    zov::UIRepository repository;
    ASSERT_EQ(Load(repository, "interface { control composite { base.name all } }"), 0);
    {
        // The lock is held only while the global is set, and it is released before Run.
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["repo"] = &repository;
    }
    ASSERT_EQ(Run("c = repo:get_control('all')\n"
                  "plain = tostring(pcall(function() return c.children_scale.x end) == false)\n"
                  "c:downcast().children_scale = Vec2(0.5, 0.25)\n"
                  "sx = c:downcast().children_scale.x"),
              "");
    EXPECT_EQ(String("plain"), "true");
    EXPECT_EQ(Number("sx"), 0.5);
    auto all = boost::static_pointer_cast<zov::UIComposite>(repository.GetControl("all"));
    // The y value set from Lua must reach the C++ composite itself.
    EXPECT_FLOAT_EQ(all->GetChildrenScale().y, 0.25f);
}

// A child destroyed before its composite takes itself out of the composite's list.
TEST_F(UICompositeTest, AChildDestroyedFirstLeavesTheComposite)
{
    zov::UIComposite composite;
    {
        Child shortLived(0, 0, 1, 1);
        composite.AddChild(&shortLived);
    }
    EXPECT_EQ(composite.GetChildrenCount(), 0u);
}

// A control named by two composites (or by two of one name) moves to the
// last one; no list keeps it twice, so releasing the file frees each once.
struct SharedChildCase {
    // name labels the test case, composites is appended to the file text, and warning is the log
    // line expected exactly once.
    const char* name;
    const char* composites;
    const char* warning;
};

// Printing only the name gives a readable case label in gtest messages.
void PrintTo(const SharedChildCase& c, std::ostream* os)
{
    *os << c.name;
}

class UICompositeSharedChild : public UICompositeTest, public ::testing::WithParamInterface<SharedChildCase> {};

TEST_P(UICompositeSharedChild, TheChildEndsInOneCompositeAndTheFileSaysWhichItLeft)
{
    {
        zov::UIRepository repository;
        ASSERT_EQ(Load(repository, std::string("interface { width 800 height 600 "
                                               "control dummy { base.name s base.width 5 base.height 5 } ") +
                                       GetParam().composites + " }"),
                  0);
        EXPECT_EQ(log.Count(GetParam().warning), 1);
        auto s = repository.GetControl("s");
        ASSERT_TRUE(s);
        int places = 0;
        // Each composite in the repository is walked, and every time s appears in one of its child
        // lists it is counted.
        for (const auto& entry : repository.GetControls())
            if (auto composite = boost::dynamic_pointer_cast<zov::UIComposite>(entry.second))
                for (zov::UIObject* child : composite->GetChildren()) {
                    // Every listed child must point back to the composite whose list holds it.
                    EXPECT_EQ(child->mParent, composite.get());
                    places += child == s.get();
                }
        EXPECT_LE(places, 1);
        // If s has a parent, it must appear in exactly one list.
        if (s->mParent) {
            EXPECT_EQ(places, 1);
        }
    }
    // Leaving the scope released every control: the sanitizer build sees no write to a freed one.
}

// The lambda names each case by its name field. In the second case both composites are named a, so
// the warning says s moves to a.
INSTANTIATE_TEST_SUITE_P(Files, UICompositeSharedChild,
                         ::testing::Values(SharedChildCase{"TwoComposites",
                                                           "control composite { base.name a composite.child s } "
                                                           "control composite { base.name b composite.child s }",
                                                           "Control s is already a child of a; it moves to b"},
                                           SharedChildCase{"TwoCompositesOfOneName",
                                                           "control composite { base.name a composite.child s } "
                                                           "control composite { base.name a composite.child s }",
                                                           "Control s is already a child of a; it moves to a"}),
                         [](const ::testing::TestParamInfo<SharedChildCase>& info) { return info.param.name; });

TEST_F(UICompositeTest, AddingAChildOfAnotherCompositeTakesItFromThere)
{
    zov::UIComposite first, second;
    Child a(0, 0, 1, 1), s(0, 0, 1, 1);
    first.AddChild(&a);
    first.AddChild(&s);
    second.AddChild(&s);
    // Adding s to second takes it out of first, whose list is left with only a and no sibling link
    // after it.
    EXPECT_EQ(first.GetChildren(), std::vector<zov::UIObject*>{&a});
    EXPECT_EQ(a.mNextSibling, nullptr);
    EXPECT_EQ(second.GetChildren(), std::vector<zov::UIObject*>{&s});
    EXPECT_EQ(s.mParent, &second);
}

} // namespace
