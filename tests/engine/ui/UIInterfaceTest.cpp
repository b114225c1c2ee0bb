// The interface root: cursor, routing of mouse and keys, focus, anchors on
// viewport changes.
#include "support/UITestUtil.h"

#include "engine/core/NullDeleter.h"
#include "engine/ui/UIComposite.h"
#include "engine/ui/UIInterface.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace {

// A control that counts what reaches it.
struct CountingControl : zov::UIObject {
    int mouse = 0, keys = 0, updates = 0, renders = 0;
    bool takes = true;
    void Render(const zov::ARGB&, const zov::Vec2&, const zov::Vec2&) override { ++renders; }
    void Update(int64_t) override { ++updates; }
    bool OnMouse(float, float, unsigned, unsigned) override
    {
        ++mouse;
        return takes;
    }
    void OnKey(wchar_t) override { ++keys; }
};

class UIInterfaceTest : public test::UITest {
protected:
    zov::UIInterface ui;
    boost::shared_ptr<CountingControl> root = boost::make_shared<CountingControl>();
};

TEST_F(UIInterfaceTest, TheCursorsTopLeftCornerFollowsEveryMouseMessage)
{
    auto cursor = boost::make_shared<CountingControl>();
    cursor->SetWidth(16);
    cursor->SetHeight(16);
    ui.mCursor = cursor;
    EXPECT_FALSE(ui.ProcessMouse(100, 50, WM_MOUSEMOVE, 0)); // no root
    EXPECT_FLOAT_EQ(cursor->GetX(), 116);
    EXPECT_FLOAT_EQ(cursor->GetY(), 34);
    EXPECT_EQ(cursor->mouse, 0); // never asked for events
}

TEST_F(UIInterfaceTest, AnInactiveRootIsNotAskedButTheCursorStillMoves)
{
    auto cursor = boost::make_shared<CountingControl>();
    ui.mCursor = cursor;
    ui.mRoot = root;
    root->SetActive(false);
    EXPECT_FALSE(ui.ProcessMouse(7, 8, WM_LBUTTONDOWN, 0));
    EXPECT_EQ(root->mouse, 0);
    EXPECT_FLOAT_EQ(cursor->GetX(), 7);
    root->SetActive(true);
    EXPECT_TRUE(ui.ProcessMouse(7, 8, WM_LBUTTONDOWN, 0));
    EXPECT_EQ(root->mouse, 1);
}

TEST_F(UIInterfaceTest, ARootThatIsNotDrawnIsNotUpdatedButStillTakesTheMouse)
{
    ui.mRoot = root;
    root->SetRender(false);
    ui.Update(100);
    EXPECT_EQ(root->updates, 0);
    EXPECT_TRUE(ui.ProcessMouse(0, 0, WM_MOUSEMOVE, 0));
    root->SetRender(true);
    ui.Update(100);
    EXPECT_EQ(root->updates, 1);
}

TEST_F(UIInterfaceTest, KeysGoToTheFocusAndNowhereWithoutOne)
{
    ui.ProcessKey(L'a'); // nothing to receive it
    ui.SetFocus(root);
    EXPECT_TRUE(root->HasFocus());
    ui.ProcessKey(L'a');
    EXPECT_EQ(root->keys, 1);
    ui.SetFocus(boost::shared_ptr<zov::UIFocusable>());
    EXPECT_FALSE(root->HasFocus());
    ui.ProcessKey(L'a');
    EXPECT_EQ(root->keys, 1);
}

TEST_F(UIInterfaceTest, AViewportResizeReanchorsTheRoot)
{
    zov::UIRepository repository;
    ASSERT_EQ(Load(repository,
                   "interface { width 1024 height 768 control dummy { base.name a base.anchors 0 1 0 0 "
                   "base.x 400 base.width 100 } }"),
              0);
    ui.mRoot = repository.GetControl("a");
    zov::Viewport::Instance()->SetSize(800, 600);
    EXPECT_FLOAT_EQ(ui.mRoot->GetX(), 288); // its right edge stays 12 from the right side
}

TEST_F(UIInterfaceTest, AnInterfaceGoneBeforeTheViewportIsNoLongerCalled)
{
    {
        zov::UIInterface shortLived;
        shortLived.mRoot = root;
    }
    zov::Viewport::Instance()->SetSize(800, 600); // must not reach the destroyed interface
    SUCCEED();
}

// A control destroyed or taken out of its composite leaves no reference in
// the interface: neither as the focus nor as the holder remembered during a
// loan of the focus.
struct ReferenceCase {
    const char* name;
    bool remembered; // else the focus itself
    bool destroyed;  // else detached from its composite
};

void PrintTo(const ReferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIInterfaceReference : public UIInterfaceTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(UIInterfaceReference, IsDroppedWhenTheControlGoes)
{
    zov::UIComposite parent;
    auto control = boost::make_shared<CountingControl>();
    parent.AddChild(control.get());
    // Held without ownership, as the console's prompt and Lua's controls are.
    ui.SetFocus(boost::shared_ptr<zov::UIFocusable>(control.get(), zov::NullDeleter()));
    CountingControl borrower;
    if (GetParam().remembered)
        ui.LendFocus(&borrower, boost::shared_ptr<zov::UIFocusable>());
    if (GetParam().destroyed) {
        control.reset();
    } else {
        parent.RemoveChild(control.get());
        EXPECT_FALSE(control->HasFocus());
    }
    EXPECT_FALSE(ui.GetFocus());
    EXPECT_FALSE(ui.GetRememberedFocus());
    ui.EndLoan(&borrower);
    EXPECT_FALSE(ui.GetFocus());
    ui.ProcessKey(L'a');
    if (control) {
        EXPECT_EQ(control->keys, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(References, UIInterfaceReference,
                         ::testing::Values(ReferenceCase{"FocusDestroyed", false, true},
                                           ReferenceCase{"FocusDetached", false, false},
                                           ReferenceCase{"RememberedDestroyed", true, true},
                                           ReferenceCase{"RememberedDetached", true, false}),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

TEST_F(UIInterfaceTest, ALoanGivesTheFocusBackUnlessAnotherHolderTookIt)
{
    auto other = boost::make_shared<CountingControl>();
    CountingControl borrower;
    ui.SetFocus(root);
    ui.LendFocus(&borrower, boost::shared_ptr<zov::UIFocusable>());
    EXPECT_FALSE(root->HasFocus());
    ui.EndLoan(&borrower);
    EXPECT_EQ(ui.GetFocus(), root);
    EXPECT_TRUE(root->HasFocus());
    ui.LendFocus(&borrower, boost::shared_ptr<zov::UIFocusable>());
    ui.SetFocus(other);
    ui.EndLoan(&borrower);
    EXPECT_EQ(ui.GetFocus(), other);
}

// Typed text is UTF-16: a character beyond U+FFFF reaches the focus as its
// two surrogates, the first half first.
TEST_F(UIInterfaceTest, ACharacterBeyondSixteenBitsArrivesAsItsSurrogatePair)
{
    struct Recorder : CountingControl {
        std::vector<uint32_t> units;
        void OnKey(wchar_t ch) override { units.push_back(static_cast<uint32_t>(ch)); }
    };
    auto recorder = boost::make_shared<Recorder>();
    ui.SetFocus(recorder);
    ui.ProcessKey(static_cast<wchar_t>(0x1F600));
    ui.ProcessKey(L'a');
    EXPECT_EQ(recorder->units, (std::vector<uint32_t>{0xD83D, 0xDE00, 'a'}));
}

} // namespace
