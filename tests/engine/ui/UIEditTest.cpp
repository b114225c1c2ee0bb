// Edit boxes: typed characters and their events, the character limit, paste
// from the clipboard, the caret and its pulse, moving the text, and the Lua
// class.
#include "support/HandFont.h"
#include "support/UITestUtil.h"

#include "engine/core/Engine.h"
#include "engine/ui/UIEdit.h"
#include "engine/ui/UIScriptRef.h"

#include "platform/host/Platform.h"

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace {

using zov::UIEdit;

// What the Lua handlers saw, in order.
std::vector<std::wstring> gChanged;
// Globals because luabind binds the free functions below; SetUp and TearDown clear both so no test
// sees another's events.
std::vector<std::wstring> gEntered;
// clang-format off
void RecordChanged(const std::wstring& text) { gChanged.push_back(text); }
void RecordEntered(const std::wstring& text) { gEntered.push_back(text); }
// clang-format on

class UIEditTest : public test::UITest {
protected:
    // Registers the recorders and defines the handlers, whose _e suffix matches the name Parse
    // gives the edit; the entered handler empties the text when the Lua global clear_on_enter is
    // set.
    void SetUp() override
    {
        test::UITest::SetUp();
        gChanged.clear();
        gEntered.clear();
        {
            zov::LuaScript::ScopedLock lock;
            luabind::module(
                L)[luabind::def("record_changed", &RecordChanged), luabind::def("record_entered", &RecordEntered)];
        }
        ASSERT_EQ(
            Run("function OnTextChanged_e(e) record_changed(e.text) end\n"
                "function OnTextEntered_e(e) record_entered(e.text) if clear_on_enter then e.text = '' end end"),
            "");
        // Pastes read the double's text and count its opens and closes; TearDown unhooks it before
        // the member is destroyed.
        plat::SetClipboardDouble(&clipboard);
    }
    void TearDown() override
    {
        plat::SetClipboardDouble(nullptr);
        gChanged.clear();
        gEntered.clear();
        test::UITest::TearDown();
    }

    // An edit parsed (and so ready) from a block with the given keys, with the hand font.
    boost::shared_ptr<UIEdit> Parse(const std::string& keys)
    {
        // The font is set after the load and only when the control is an edit; callers assert the
        // pointer, which is null otherwise.
        EXPECT_EQ(Load(repository, "interface { width 800 height 600 control edit { base.name e " + keys + " } }"),
                  zov::ZOV_OK);
        auto edit = boost::dynamic_pointer_cast<UIEdit>(repository.GetControl("e"));
        if (edit)
            edit->SetFont(font);
        return edit;
    }

    boost::shared_ptr<zov::Font> font = test::HandFont();
    zov::UIRepository repository;
    plat::ClipboardDouble clipboard;
};

// U+1F600 in UTF-16.
const std::wstring kPair = {wchar_t(0xD83D), wchar_t(0xDE00)};

// Characters typed into a focused, ready edit, and what the handlers saw.
struct KeysCase {
    const char* name;
    // Passed as edit.max_chars; cases that don't test the limit use 0xFFFF, far above their text.
    uint32_t maxChars;
    bool clipboardHasText;
    const wchar_t* clipboardText;
    bool clearOnEnter;
    // Each wchar_t goes to OnKey by itself, so kPair arrives as two calls.
    std::wstring keys;
    // Every text the changed handler saw, in order; the last can be longer than finalText when the
    // limit cuts after the event.
    std::vector<std::wstring> changed;
    std::vector<std::wstring> entered;
    std::wstring finalText;
};

void PrintTo(const KeysCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIEditKeys : public UIEditTest, public ::testing::WithParamInterface<KeysCase> {};

// The handler runs before the limit is applied: with limit 3, typing abcd reports abcd and then
// keeps abc. A return raises only the entered event, with the text as it stands.
TEST_P(UIEditKeys, TheHandlersSeeEveryEditAndTheTextEndsCut)
{
    const KeysCase& c = GetParam();
    auto edit = Parse("edit.max_chars " + std::to_string(c.maxChars));
    ASSERT_TRUE(edit);
    clipboard.hasText = c.clipboardHasText;
    clipboard.text = c.clipboardText;
    if (c.clearOnEnter) {
        ASSERT_EQ(Run("clear_on_enter = true"), "");
    }
    edit->OnGotFocus();
    for (wchar_t k : c.keys)
        edit->OnKey(k);
    EXPECT_EQ(gChanged, c.changed);
    EXPECT_EQ(gEntered, c.entered);
    EXPECT_EQ(edit->GetText(), c.finalText);
    // A paste closes the clipboard it opened.
    EXPECT_EQ(clipboard.opens, clipboard.closes);
}

// \x16 is Ctrl+V, the paste key. In the line-feed case the clipboard ab\r\ncd gives changes a and
// ab, the \r is skipped, the \n enters ab and the handler empties the text, then c and cd follow
// and a last change with cd closes the paste. That last change comes even from an empty clipboard;
// a \x16 inside the pasted text pastes nothing more. With limit 2, pasting abc reports abc, then
// ab.
INSTANTIATE_TEST_SUITE_P(
    Cases, UIEditKeys,
    ::testing::Values(
        // clang-format off
        KeysCase{"ThreeCharactersRaiseThreeChanges", 0xFFFF, false, L"", false, L"abc", {L"a", L"ab", L"abc"}, {}, L"abc"},
        KeysCase{"EnterRaisesOnlyTheEnteredEvent", 0xFFFF, false, L"", false, L"abc\r", {L"a", L"ab", L"abc"}, {L"abc"},
                 // clang-format on
                 L"abc"},
        // clang-format off
        KeysCase{"TheHandlerSeesTheCharacterPastTheLimit", 3, false, L"", false, L"abcd",
                 {L"a", L"ab", L"abc", L"abcd"}, {}, L"abc"},
        // clang-format on
        KeysCase{"LimitZeroTakesNothing", 0, false, L"", false, L"a", {L"a"}, {}, L""},
        KeysCase{
            "BackspaceOnNothingAndTabStillRaiseChanges", 0xFFFF, false, L"", false, L"\b\t", {L"", L""}, {}, L""},
        KeysCase{
            "BackspaceRemovesTheLastCharacter", 0xFFFF, false, L"", false, L"ab\b", {L"a", L"ab", L"a"}, {}, L"a"},
        KeysCase{"EscapeIsKeptAsACharacter", 0xFFFF, false, L"", false, L"\x1b", {L"\x1b"}, {}, L"\x1b"},
        // clang-format off
        KeysCase{"PasteSkipsReturnAndEntersOnLineFeed", 0xFFFF, true, L"ab\r\ncd", true, L"\x16",
                 {L"a", L"ab", L"c", L"cd", L"cd"}, {L"ab"}, L"cd"},
        KeysCase{"PasteOfAnEmptyClipboardStillRaisesAChange", 0xFFFF, false, L"", false, L"x\x16", {L"x", L"x"}, {},
                 // clang-format on
                 L"x"},
        KeysCase{"APastedCtrlVPastesNothingMore",
                 0xFFFF,
                 true,
                 L"a\x16"
                 L"b",
                 false,
                 L"\x16",
                 {L"a", L"ab", L"ab"},
                 {},
                 L"ab"},
        KeysCase{"PasteKeepsTheLimit", 2, true, L"abc", false, L"\x16", {L"a", L"ab", L"abc", L"ab"}, {}, L"ab"},
        // Beyond U+FFFF the text keeps UTF-16 pairs; a pair is one character
        // to the events, backspace and the limit; half a pair is dropped.
        KeysCase{"ASurrogatePairTypedIsOneCharacter",
                 0xFFFF,
                 false,
                 L"",
                 false,
                 L"a" + kPair + L"b",
                 {L"a", L"a" + kPair, L"a" + kPair + L"b"},
                 {},
                 L"a" + kPair + L"b"},
        KeysCase{"ACharacterBeyondSixteenBitsIsKeptAsItsPair",
                 0xFFFF,
                 false,
                 L"",
                 false,
                 L"a\U0001F600b",
                 {L"a", L"a" + kPair, L"a" + kPair + L"b"},
                 {},
                 L"a" + kPair + L"b"},
        KeysCase{"BackspaceRemovesBothHalves",
                 0xFFFF,
                 false,
                 L"",
                 false,
                 L"a\U0001F600\b",
                 {L"a", L"a" + kPair, L"a"},
                 {},
                 L"a"},
        KeysCase{"TheLimitCountsAPairAsOne",
                 2,
                 false,
                 L"",
                 false,
                 L"a\U0001F600b",
                 {L"a", L"a" + kPair, L"a" + kPair + L"b"},
                 {},
                 L"a" + kPair},
        KeysCase{"PasteKeepsAPair",
                 0xFFFF,
                 true,
                 L"x\U0001F600",
                 false,
                 L"\x16",
                 {L"x", L"x" + kPair, L"x" + kPair},
                 {},
                 L"x" + kPair},
        KeysCase{
            "ALoneSecondHalfIsDropped", 0xFFFF, false, L"", false, kPair.substr(1) + L"a", {L"", L"a"}, {}, L"a"}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return info.param.name; });

// Key 22 is Ctrl+V; one paste opens and closes the clipboard once, owned by the engine window.
TEST_F(UIEditTest, PasteOpensTheClipboardWithTheEngineWindowAsOwner)
{
    auto edit = Parse("");
    ASSERT_TRUE(edit);
    clipboard.hasText = true;
    clipboard.text = L"x";
    edit->OnGotFocus();
    edit->OnKey(22);
    EXPECT_EQ(clipboard.opens, 1);
    EXPECT_EQ(clipboard.closes, 1);
    EXPECT_EQ(clipboard.lastOwner, zov::Engine::Instance()->GetWindow());
}

// The changed handler drops the focus after the first pasted character and the paste stops there,
// so only a of abc remains.
TEST_F(UIEditTest, APasteStopsWhenAHandlerTakesTheFocusAway)
{
    auto edit = Parse("");
    ASSERT_TRUE(edit);
    ASSERT_EQ(Run("function OnTextChanged_e(e) record_changed(e.text) drop_focus() end"), "");
    {
        zov::LuaScript::ScopedLock lock;
        // Static because the + turns the lambda into a plain function pointer for luabind, and
        // such a lambda cannot capture the edit.
        static UIEdit* target = nullptr;
        target = edit.get();
        luabind::module(L)[luabind::def(
            "drop_focus", +[] { target->OnLostFocus(); })];
    }
    clipboard.hasText = true;
    clipboard.text = L"abc";
    edit->OnGotFocus();
    edit->OnKey(22);
    EXPECT_EQ(edit->GetText(), L"a");
}

// Without a parse typed characters are still added, while return adds nothing and no handler runs.
TEST_F(UIEditTest, AnEditThatIsNotReadyTakesCharactersWithoutEvents)
{
    // Named "e" without a parse or a script: not ready.
    struct UnparsedEdit : UIEdit {
        // The subclass exists only to set mName on construction.
        UnparsedEdit() { mName = "e"; }
    } plain;
    ASSERT_FALSE(plain.IsReady());
    plain.OnKey(L'x');
    plain.OnKey(L'\r');
    EXPECT_EQ(plain.GetText(), L"x");
    EXPECT_TRUE(gChanged.empty());
    EXPECT_TRUE(gEntered.empty());
}

// Widths are half widths: the 24-pixel text gives 12. Focus puts | in the caret label and grows
// the half width by the caret's half width c while X - width stays put, so the centre moves right
// by c; losing the focus undoes both.
TEST_F(UIEditTest, TheCaretShowsOnlyWithTheFocusAndTheLeftEdgeStays)
{
    auto edit = Parse("base.x 0 base.y 0 edit.text xm");
    ASSERT_TRUE(edit);
    edit->SetText(L"xm"); // laid out again with the hand font: 24 pixels
    // The left edge is the centre minus the half width.
    const float left = edit->GetX() - edit->GetWidth();
    EXPECT_EQ(edit->GetCaretLabel().GetText(), L"");
    EXPECT_FLOAT_EQ(edit->GetWidth(), 12);
    edit->OnGotFocus();
    EXPECT_EQ(edit->GetCaretLabel().GetText(), L"|");
    const float caretHalf = edit->GetCaretLabel().GetWidth();
    EXPECT_GT(caretHalf, 0);
    EXPECT_FLOAT_EQ(edit->GetWidth(), 12 + caretHalf);
    EXPECT_FLOAT_EQ(edit->GetX() - edit->GetWidth(), left);
    // The caret's left edge lies on the text's right edge, at the same height.
    const zov::UILabel& text = edit->GetTextLabel();
    const zov::UILabel& caret = edit->GetCaretLabel();
    EXPECT_FLOAT_EQ(caret.GetX() - caret.GetWidth(), text.GetX() + text.GetWidth());
    EXPECT_FLOAT_EQ(caret.GetY(), text.GetY());
    edit->OnLostFocus();
    EXPECT_EQ(edit->GetCaretLabel().GetText(), L"");
    EXPECT_FLOAT_EQ(edit->GetWidth(), 12);
    EXPECT_FLOAT_EQ(edit->GetX() - edit->GetWidth(), left);
}

// The caret's alpha after one Update, by the local time it leaves.
struct PulseCase {
    const char* name;
    // Local time handed to a single Update after the focus arrives.
    int64_t dt;
    uint8_t alpha;
};

void PrintTo(const PulseCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIEditPulse : public UIEditTest, public ::testing::WithParamInterface<PulseCase> {};

// Only the alpha byte pulses; the colour bits stay 0xFFFFFF.
TEST_P(UIEditPulse, TheCaretAlphaFollowsTheSineOfTheLocalTime)
{
    auto edit = Parse("");
    ASSERT_TRUE(edit);
    edit->OnGotFocus();
    edit->Update(GetParam().dt);
    EXPECT_EQ(edit->GetCaretLabel().GetColor().value, (uint32_t(GetParam().alpha) << 24) | 0xFFFFFFu);
}

// The times sit at the sine's zero, top and bottom: 0, 1250 and 3750, so a whole pulse spans 5000
// time units, and zero maps to 127, the middle of 0 to 255.
INSTANTIATE_TEST_SUITE_P(Times, UIEditPulse,
                         ::testing::Values(PulseCase{"AtTimeZeroHalfOpaque", 0, 127},
                                           // A quarter pulse: about 16384 units, the sine's top.
                                           PulseCase{"AQuarterPulseLaterOpaque", 1250, 255},
                                           PulseCase{"ThreeQuartersLaterClear", 3750, 0}),
                         [](const ::testing::TestParamInfo<PulseCase>& info) { return info.param.name; });

// d is taken before the move; setting the position puts the text label's left edge at 100 and
// shifts the edit's centre and the caret by the same d.
TEST_F(UIEditTest, SetPosXMovesTheTextTheEditAndTheCaretAlike)
{
    auto edit = Parse("base.x 10 base.y 0");
    ASSERT_TRUE(edit);
    edit->OnGotFocus();
    edit->SetText(L"xm");
    const float d = 100 - edit->GetPosX();
    const float x = edit->GetX(), caretX = edit->GetCaretLabel().GetX();
    edit->SetPosX(100);
    EXPECT_FLOAT_EQ(edit->GetTextLabel().GetLeft(), 100);
    EXPECT_FLOAT_EQ(edit->GetX(), x + d);
    EXPECT_FLOAT_EQ(edit->GetCaretLabel().GetX(), caretX + d);
}

// The edit reaches Lua as a UIObjectRef; downcast yields the edit's own class, whose pos_x,
// max_chars and text are written and read here.
TEST_F(UIEditTest, LuaReadsAndWritesTheEdit)
{
    auto edit = Parse("base.x 0 base.y 0 edit.text xmx");
    ASSERT_TRUE(edit);
    {
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["ed"] = luabind::object(L, zov::UIObjectRef{edit.get()});
    }
    ASSERT_EQ(Run("ed = ed:downcast()\n"
                  "ed.pos_x = 100\n"
                  "px = ed.pos_x\n"
                  "ed.max_chars = 2\n"
                  "mc = ed.max_chars\n"
                  "ed.text = 'mmm'\n"),
              "");
    EXPECT_EQ(Number("px"), 100);
    EXPECT_EQ(Number("mc"), 2);
    // A limit set from Lua cuts at once; the text written later is cut too.
    EXPECT_EQ(edit->GetText(), L"mm");
    // Writing the text raises no event.
    EXPECT_TRUE(gChanged.empty());
}

// The block sets the text before the limit, and the limit key leaves xmxm whole; SetMaxChars(3)
// then cuts it to xmx at once.
TEST_F(UIEditTest, TheLimitKeyAloneDoesNotCutTheText)
{
    auto edit = Parse("edit.text xmxm edit.max_chars 2");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetText(), L"xmxm");
    edit->SetMaxChars(3);
    EXPECT_EQ(edit->GetText(), L"xmx");
}

} // namespace
