// Labels: the box follows the laid-out text, the alignment keeps its anchor
// (also through an empty text), texts come from the message books, wrapping
// and real size, and the Lua class.
#include "support/UITestUtil.h"

#include "engine/core/BooksManager.h"
#include "engine/core/MessagesBook.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/ui/UILabel.h"

#include <luabind/luabind.hpp>

#include <boost/make_shared.hpp>

#include <vector>

namespace {

using zov::UILabel;

// Line height 20; glyphs: space 10 wide, x 10, m 14, i 4.
boost::shared_ptr<zov::Font> HandFont()
{
    const unsigned w = 64, h = 24;
    std::vector<uint32_t> pixels(w * h, 0x00FFFFFF);
    for (unsigned x : {0u, 10u, 20u, 34u, 38u})
        pixels[x] = 0x00FEFEFE; // separators on the marker line
    auto font = boost::make_shared<zov::Font>();
    EXPECT_EQ(font->ScanGlyphs(pixels.data(), w, h, 20, L" xmi"), zov::ZOV_OK);
    // A shader without a glyph image keeps the scanned glyphs and lets the layout run.
    (void)font->BuildGlyphs(20, boost::make_shared<zov::Shader>(), L" xmi");
    return font;
}

class UILabelTest : public test::UITest {
protected:
    // A label parsed from a block with the given keys, then given the hand font.
    boost::shared_ptr<UILabel> Parse(const std::string& keys, zov::UIRepository& into)
    {
        const zov::Result r =
            Load(into, "interface { width 800 height 600 control label { base.name l " + keys + " } }");
        EXPECT_EQ(r, 0);
        auto label = boost::dynamic_pointer_cast<UILabel>(into.GetControl("l"));
        if (label)
            label->SetFont(font);
        return label;
    }
    boost::shared_ptr<UILabel> Parse(const std::string& keys) { return Parse(keys, repository); }

    boost::shared_ptr<zov::Font> font = HandFont();
    zov::UIRepository repository;
};

// Which point of the box an alignment keeps.
struct AlignCase {
    const char* word;
    float (*anchor)(const UILabel&);
};

void PrintTo(const AlignCase& c, std::ostream* os)
{
    *os << c.word;
}

// clang-format off
float LeftEdge(const UILabel& l) { return l.GetX() - l.GetWidth(); }
float Centre(const UILabel& l) { return l.GetX(); }
float RightEdge(const UILabel& l) { return l.GetX() + l.GetWidth(); }
// clang-format on

class UILabelAlign : public UILabelTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(UILabelAlign, TheAnchorStaysWhenTheTextGrows)
{
    auto label = Parse(std::string("base.x 100 base.y 50 label.align ") + GetParam().word);
    ASSERT_TRUE(label);
    label->SetText(L"x");
    EXPECT_FLOAT_EQ(GetParam().anchor(*label), 100);
    label->SetText(L"xmxm\nmm");
    EXPECT_FLOAT_EQ(GetParam().anchor(*label), 100);
    EXPECT_FLOAT_EQ(label->GetWidth(), 24);                  // the longest line, 48 pixels
    EXPECT_FLOAT_EQ(label->GetY() + label->GetHeight(), 50); // the top edge always stays
}

TEST_P(UILabelAlign, TheAnchorSurvivesAnEmptyTextWithoutDrifting)
{
    auto label = Parse(std::string("base.x 100 base.y 50 label.align ") + GetParam().word);
    ASSERT_TRUE(label);
    label->SetText(L"xm");
    const float x = label->GetX(), left = label->GetLeft();
    for (int cycle = 0; cycle < 3; ++cycle) {
        label->SetText(L"");
        EXPECT_FLOAT_EQ(label->GetWidth(), 0);
        EXPECT_FLOAT_EQ(GetParam().anchor(*label), 100) << "empty, cycle " << cycle;
        label->SetText(L"xm");
        EXPECT_FLOAT_EQ(label->GetX(), x) << "cycle " << cycle;
        EXPECT_FLOAT_EQ(label->GetLeft(), left) << "cycle " << cycle;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, UILabelAlign,
                         ::testing::Values(AlignCase{"left", &LeftEdge}, AlignCase{"center", &Centre},
                                           AlignCase{"right", &RightEdge}),
                         [](const ::testing::TestParamInfo<AlignCase>& info) { return info.param.word; });

TEST_F(UILabelTest, AnEmptyTextIsOneLineHighWithItsTopInPlace)
{
    auto label = Parse("base.x 10 base.y 50");
    ASSERT_TRUE(label);
    EXPECT_FLOAT_EQ(label->GetWidth(), 0);
    EXPECT_FLOAT_EQ(label->GetHeight(), 10);
    EXPECT_FLOAT_EQ(label->GetY(), 40);
    EXPECT_FLOAT_EQ(label->GetTop(), 50);
}

TEST_F(UILabelTest, TheAlignModeAloneMovesNothingAndTheSameTextAgainDoesNoLayout)
{
    auto label = Parse("base.x 100 base.y 0");
    ASSERT_TRUE(label);
    label->SetText(L"xm"); // 24 pixels from x = 100
    EXPECT_FLOAT_EQ(label->GetX(), 112);
    label->SetAlign(UILabel::EAM_RIGHT);
    label->SetText(L"xm");
    EXPECT_FLOAT_EQ(label->GetX(), 112);
    label->SetText(L"xmx"); // now the right edge stays
    EXPECT_FLOAT_EQ(label->GetX() + label->GetWidth(), 124);
}

TEST_F(UILabelTest, TheWrapWidthIsMeasuredBeforeTheXScale)
{
    // Words of 40 pixels: 100 pixels hold two, 200 hold all three.
    auto wrapped = Parse("label.max_width 200 label.x_scale 2");
    ASSERT_TRUE(wrapped);
    wrapped->SetText(L"xxxx xxxx xxxx");
    EXPECT_FLOAT_EQ(wrapped->GetHeight(), 20); // two lines
    zov::UIRepository other;
    auto unscaled = Parse("label.max_width 200", other);
    ASSERT_TRUE(unscaled);
    unscaled->SetText(L"xxxx xxxx xxxx");
    EXPECT_FLOAT_EQ(unscaled->GetHeight(), 10);
}

TEST_F(UILabelTest, ATextWiderThanTheFitWidthIsShownSmallerAroundTheMiddleOfItsLine)
{
    // "xmx" is 34 pixels, 68 units at scale 2: past a fit width of 51.
    auto label = Parse("label.fit_width 51 label.x_scale 2 label.y_scale 2 label.align center base.x 100 base.y 0");
    ASSERT_TRUE(label);
    label->SetText(L"xm"); // 48 units: fits, shown as given
    EXPECT_FLOAT_EQ(label->GetFitScale(), 1);
    EXPECT_FLOAT_EQ(label->GetWidth(), 24);
    label->SetText(L"xmx");
    EXPECT_FLOAT_EQ(label->GetFitScale(), 0.75f);
    EXPECT_FLOAT_EQ(label->GetWidth(), 25.5f);
    EXPECT_FLOAT_EQ(label->GetHeight(), 15); // both scales alike
    EXPECT_FLOAT_EQ(label->GetX(), 100);
    EXPECT_FLOAT_EQ(label->GetY(), -20); // the middle of the full-size line
    EXPECT_FLOAT_EQ(label->GetTop(), 0); // the anchor stays for the next text
    EXPECT_FLOAT_EQ(label->GetXScale(), 2); // the given scale stays for the next text
    label->SetText(L"x");
    EXPECT_FLOAT_EQ(label->GetFitScale(), 1);
    EXPECT_FLOAT_EQ(label->GetWidth(), 10);
}

TEST_F(UILabelTest, RealSizeShowsFontPixelsOnALargerBackBuffer)
{
    D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    const D3DPRESENT_PARAMETERS saved = pp;
    zov::Viewport::Instance()->SetSize(800, 600);
    pp.BackBufferWidth = 1600;
    pp.BackBufferHeight = 1200;
    auto label = Parse("label.real_size 1");
    ASSERT_TRUE(label);
    label->SetText(L"xm");
    pp = saved;
    EXPECT_FLOAT_EQ(label->GetWidth(), 6);
    EXPECT_FLOAT_EQ(label->GetHeight(), 5);
    ASSERT_EQ(label->GetGlyphs().size(), 2u);
    EXPECT_FLOAT_EQ(label->GetGlyphs()[1].w, 7);
}

TEST_F(UILabelTest, TheTextKeyReadsTheMessageBooks)
{
    zov::MessagesBook book;
    const std::string text = "messages_book { entry label_test_greeting { text \"Hello\" } }";
    ASSERT_GE(book.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0);
    zov::BooksManager::Instance()->AddBook(book);
    auto label = Parse("label.text label_test_greeting");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetText(), L"Hello");
    zov::UIRepository other;
    auto missing = Parse("label.text label_test_no_such_key", other);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->GetText(), L"no_entry");
}

TEST_F(UILabelTest, AnUnknownAlignWordFailsTheBlock)
{
    EXPECT_LT(Load(repository, "interface { control label { base.name l label.align middle } }"), 0);
}

TEST_F(UILabelTest, ScriptsSetTextPlacementAndAlignment)
{
    auto label = Parse("base.x 0 base.y 0 label.align center");
    ASSERT_TRUE(label);
    {
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["repo"] = &repository;
    }
    ASSERT_EQ(Run("l = repo:get_control('l'):downcast()\n"
                  "l.text = 'xm'\n"
                  "l.align_mode = UILabel.EAM_RIGHT\n"
                  "l.pos_x = 5\n"
                  "l.text = gBookManager:get_entry('label_test_no_such_key').text\n"
                  "mode = l.align_mode"),
              "");
    EXPECT_EQ(label->GetText(), L"no_entry");
    EXPECT_EQ(Number("mode"), 2);
    EXPECT_EQ(label->GetAlign(), UILabel::EAM_RIGHT);
    // pos_x set the left edge of "xm" (24 wide); the longer text then kept the right edge.
    EXPECT_FLOAT_EQ(label->GetX() + label->GetWidth(), 29);
}

// A mode outside the enumeration would make the saved interface unreadable:
// the script gets an error and the label keeps its mode.
class UILabelScriptAlign : public UILabelTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UILabelScriptAlign, IsRefusedWithAScriptErrorAndTheOldModeStays)
{
    auto label = Parse("label.align right");
    ASSERT_TRUE(label);
    {
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["repo"] = &repository;
    }
    const std::string error = Run(std::string("repo:get_control('l'):downcast().align_mode = ") + GetParam());
    EXPECT_NE(error.find("align_mode"), std::string::npos) << error;
    EXPECT_EQ(label->GetAlign(), UILabel::EAM_RIGHT);
}

INSTANTIATE_TEST_SUITE_P(Values, UILabelScriptAlign,
                         ::testing::Values("UILabel.EAM_TOTAL_MODES", "-1", "99", "1.5", "0/0", "1e30"));

} // namespace
