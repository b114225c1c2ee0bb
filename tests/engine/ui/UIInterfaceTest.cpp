// The interface root: cursor, routing of mouse and keys, focus, anchors on
// viewport changes.
#include "support/UITestUtil.h"

#include "engine/ui/UIInterface.h"

#include <boost/make_shared.hpp>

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

} // namespace
