// The UI's Lua classes: controls, repositories and interfaces as scripts
// see them, and the handlers controls call.
#include "support/UITestUtil.h"

#include "engine/core/LuaCall.h"
#include "engine/ui/UIInterface.h"

#include <luabind/luabind.hpp>

namespace {

// SetUp loads two controls. "play" has the hit box 100 x 50 at the origin. "other" is anchored
// left, with its left edge at -500, which is 12 from the left side. Scripts reach the repository
// and the interface through the globals repo and ui.
class UIScriptingTest : public test::UITest {
protected:
    void SetUp() override
    {
        test::UITest::SetUp();
        ASSERT_EQ(Load(repository,
                       "interface { width 1024 height 768 "
                       "control dummy { base.name play base.width 100 base.height 50 } "
                       "control dummy { base.name other base.anchors 1 0 0 0 base.x -400 base.width 100 } }"),
                  0);
        // The lock is held while the Lua globals are written.
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["repo"] = &repository;
        luabind::globals(L)["ui"] = &ui;
    }

    zov::UIRepository repository;
    zov::UIInterface ui;
};

// The move comes first because the first message over a control only enters it. Without the move,
// the press would raise OnMouseOn instead of OnMouseLButtonDown.
TEST_F(UIScriptingTest, AClickCallsTheHandlerNamedAfterTheEventAndTheControl)
{
    ASSERT_EQ(Run("function OnMouseLButtonDown_play(c) clicked = c.name end"), "");
    auto play = repository.GetControl("play");
    ui.mRoot = play;
    ui.ProcessMouse(0, 0, WM_MOUSEMOVE, 0);
    EXPECT_TRUE(ui.ProcessMouse(0, 0, WM_LBUTTONDOWN, 0));
    EXPECT_EQ(String("clicked"), "play");
}

// Each property write reaches the C++ control. Alpha 0x80 reads back as 128, and has_focus stays
// false because nothing focused the control.
TEST_F(UIScriptingTest, PropertiesReadAndWriteTheControl)
{
    ASSERT_EQ(
        Run("c = repo:get_control('play')\n"
            "c.x = 10 c.y = -20 c.width = 30 c.height = 40\n"
            "c.render = false c.active = false c.color = ARGB(0x80102030)\n"
            "out = c.x .. ',' .. c.y .. ',' .. c.width .. ',' .. c.height .. ',' .. tostring(c.render) .. ','"
            " .. tostring(c.active) .. ',' .. c.color.a .. ',' .. tostring(c.has_focus)\n"
            "same_repo = (c.repository:get_control('other').name == 'other')"),
        "");
    EXPECT_EQ(String("out"), "10,-20,30,40,false,false,128,false");
    auto play = repository.GetControl("play");
    EXPECT_FLOAT_EQ(play->GetX(), 10);
    EXPECT_EQ(play->GetColor().value, 0x80102030u);
    EXPECT_FALSE(play->GetRender());
    ASSERT_EQ(Run("assert(same_repo)"), "");
}

// get_control logs its warning once, and the script receives nil for the missing name.
TEST_F(UIScriptingTest, GetControlOfAnUnknownNameGivesNilAfterTheWarning)
{
    ASSERT_EQ(Run("missing = (repo:get_control('nope') == nil)"), "");
    ASSERT_EQ(Run("assert(missing)"), "");
    EXPECT_EQ(log.Count("Control nope not found!"), 1);
}

// The repository still finds the control under "play". Its handlers, however, are now looked up
// under the new name, so OnMouseOn_start runs.
TEST_F(UIScriptingTest, RenamingFromLuaRenamesTheHandlersButNotTheRepositoryEntry)
{
    ASSERT_EQ(Run("repo:get_control('play').name = 'start'\n"
                  "function OnMouseOn_start(c) on = c.name end"),
              "");
    auto control = repository.GetControl("play");
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->OnMouse(0, 0, WM_MOUSEMOVE, 0));
    EXPECT_EQ(String("on"), "start");
}

// At a width of 1024, x = -300 gives a left edge of -400, which is 112 from the left side at -512.
// At 800 the left edge becomes -400 + 112 = -288, so x = -288 + 100 = -188.
TEST_F(UIScriptingTest, WritingXOfAnAnchoredControlKeepsTheNewPlaceOnResize)
{
    zov::Viewport::Instance()->SetSize(1024, 768);
    ASSERT_EQ(Run("repo:get_control('other').x = -300"), "");
    zov::Viewport::Instance()->SetSize(800, 600);
    auto other = repository.GetControl("other");
    other->ApplyAnchors();
    EXPECT_FLOAT_EQ(other->GetX(), -188); // left edge 112 from the left side, as after the write
}

// Setting focus_object also sets has_focus on the control. Assigning nil clears both.
TEST_F(UIScriptingTest, TheFocusObjectIsReadWrittenAndClearedFromLua)
{
    ASSERT_EQ(Run("none_at_first = (ui.focus_object == nil)\n"
                  "ui.focus_object = repo:get_control('play')\n"
                  "focused = ui.focus_object.name .. ',' .. tostring(repo:get_control('play').has_focus)"),
              "");
    ASSERT_EQ(Run("assert(none_at_first)"), "");
    EXPECT_EQ(String("focused"), "play,true");
    ASSERT_EQ(Run("ui.focus_object = nil\ncleared = (ui.focus_object == nil)"), "");
    ASSERT_EQ(Run("assert(cleared)"), "");
    EXPECT_FALSE(repository.GetControl("play")->HasFocus());
}

// The reload empties the repository of "play", but the interface's focus still holds that control.
// The key 'x' (120) therefore reaches OnPushedKey_play.
TEST_F(UIScriptingTest, AControlFocusedFromLuaOutlivesAReloadOfItsFile)
{
    ASSERT_EQ(Run("ui.focus_object = repo:get_control('play')\n"
                  "function OnPushedKey_play(c, ch) typed = ch end"),
              "");
    ASSERT_EQ(Load(repository, "interface { control dummy { base.name fresh } }"), 0);
    ui.ProcessKey(L'x'); // the old control still receives it, no dangling pointer
    EXPECT_EQ(Number("typed"), 'x');
}

TEST_F(UIScriptingTest, DowncastGivesTheControlBack)
{
    ASSERT_EQ(Run("d = repo:get_control('play'):downcast()\nname = d.name"), "");
    EXPECT_EQ(String("name"), "play");
}

// The 600-character name makes the handler name "OnMouseLButtonDown_" plus 600 characters. The
// handler is still found and called.
TEST_F(UIScriptingTest, AMouseHandlerOfALongNameIsCalled)
{
    const std::string name(600, 'n');
    zov::UIRepository longNames;
    ASSERT_EQ(Load(longNames,
                   "interface { control dummy { base.name " + name + " base.width 10 base.height 10 } }"),
              0);
    ASSERT_EQ(Run("function OnMouseLButtonDown_" + name + "(c) clicked = #c.name end"), "");
    ui.mRoot = longNames.GetControl(name);
    ASSERT_TRUE(ui.mRoot);
    ui.ProcessMouse(0, 0, WM_MOUSEMOVE, 0);
    EXPECT_TRUE(ui.ProcessMouse(0, 0, WM_LBUTTONDOWN, 0));
    EXPECT_EQ(Number("clicked"), 600);
}

TEST_F(UIScriptingTest, AKeyBeyondSixteenBitsReachesTheKeyHandlerAsItsSurrogatePair)
{
    ASSERT_EQ(Run("typed = ''\n"
                  "function OnPushedKey_play(c, ch) typed = typed .. ch .. ',' end\n"
                  "ui.focus_object = repo:get_control('play')"),
              "");
    ui.ProcessKey(static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(String("typed"), "55357,56832,");
}

} // namespace
