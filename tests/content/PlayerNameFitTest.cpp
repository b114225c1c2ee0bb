// A player's name as long as the new-player field takes, all of it the
// font's widest letter, drawn by the shipped main menu at both window sizes
// the game offers: every place that shows it keeps it inside its control,
// and a short name keeps its size.
#include "support/QueuedSprites.h"
#include "support/ShippedContentFixture.h"

#include "engine/core/BooksManager.h"
#include "engine/core/MessagesBook.h"
#include "engine/media/Font.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIEdit.h"
#include "engine/ui/UILabel.h"

#include <boost/pointer_cast.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

struct Screen {
    unsigned width, height;
};
const Screen kScreens[] = {{800, 600}, {1024, 768}};

// Left and right ends of what a control draws, in back-buffer pixels.
struct Extent {
    float left, right;
};

class PlayerNameFitTest : public test::ShippedContentTest {
protected:
    PlayerNameFitTest() : ShippedContentTest("player_name_fit") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShippedContentTest::SetUp());
        ASSERT_GE(repository.LoadFile("resources\\main_menu.interface"), 0);
        mSavedWidth = zov::Viewport::Instance()->GetWidth();
        mSavedHeight = zov::Viewport::Instance()->GetHeight();
        mSavedParams = zov::Render::Instance()->GetPresentParams();
    }
    void TearDown() override
    {
        zov::Render::Instance()->GetPresentParams() = mSavedParams;
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
        ShippedContentTest::TearDown();
    }

    boost::shared_ptr<zov::UILabel> Label(const std::string& name)
    {
        return boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl(name));
    }

    // The longest name the new-player field takes, of the letter that lays
    // out widest in the field's font.
    std::wstring WidestName()
    {
        const auto edit = boost::dynamic_pointer_cast<zov::UIEdit>(repository.GetControl("mm_new_player_edit"));
        EXPECT_TRUE(edit && edit->GetFont());
        if (!edit || !edit->GetFont())
            return L"";
        const zov::Font& font = *edit->GetFont();
        float widest = 0.0f;
        wchar_t letter = L'W';
        for (wchar_t c : font.GetCharmap()) {
            if (!std::iswalpha(static_cast<wint_t>(c)))
                continue;
            float width = 0.0f, height = 0.0f;
            const std::wstring text(1, c);
            (void)font.FormatString(text, text.size(), zov::Font::ExtentSink(width, height), -1.0f);
            if (width > widest) {
                widest = width;
                letter = c;
            }
        }
        return std::wstring(edit->GetMaxChars(), letter);
    }

    static void UseScreen(const Screen& screen)
    {
        zov::Viewport::Instance()->SetSize(640, 480);
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        pp.BackBufferWidth = screen.width;
        pp.BackBufferHeight = screen.height;
    }

    // The glyph quads the label queues, from the left of the first to the
    // right of the last.
    static Extent Drawn(zov::UIObject& control)
    {
        (void)test::TakeQueuedQuads();
        control.Render(zov::ARGB(0xFFFFFFFFu), zov::Vec2(0, 0), zov::Vec2(1, 1));
        Extent e{1e9f, -1e9f};
        for (const test::QueuedQuad& q : test::TakeQueuedQuads()) {
            e.left = std::min(e.left, q.x - q.width * 0.5f);
            e.right = std::max(e.right, q.x + q.width * 0.5f);
        }
        return e;
    }

    // A control's box less a rim on both sides, in back-buffer pixels.
    static Extent Box(const zov::UIObject& control, float rim, const Screen& screen)
    {
        const float kx = static_cast<float>(screen.width) / 640.0f;
        return Extent{(control.GetX() - control.GetWidth() + rim + 320.0f) * kx,
                      (control.GetX() + control.GetWidth() - rim + 320.0f) * kx};
    }

private:
    unsigned mSavedWidth = 0, mSavedHeight = 0;
    D3DPRESENT_PARAMETERS mSavedParams{};
};

// The chosen button's picture (256 pixels over the button's 260 units) has a
// spark at each end whose inner point lies 42 pixels in: a name stays
// between the two, where the lit button shows it.
const float kSparkRim = 42.0f * 260.0f / 256.0f;

TEST_F(PlayerNameFitTest, EveryButtonOfThePlayerListKeepsTheLongestWidestNameBetweenItsSparks)
{
    const std::wstring name = WidestName();
    ASSERT_EQ(name.size(), 20u);
    SCOPED_TRACE("the letter of code " + std::to_string(static_cast<unsigned>(name[0])));
    for (const Screen& screen : kScreens) {
        UseScreen(screen);
        for (int k = 1; k <= 5; ++k) {
            const std::string slot = "mm_player_slot_" + std::to_string(k);
            const auto label = Label(slot + "_label");
            const auto& button = repository.GetControl(slot);
            ASSERT_TRUE(label && button) << slot;
            label->SetText(name);
            const Extent drawn = Drawn(*label);
            const Extent room = Box(*button, kSparkRim, screen);
            EXPECT_GE(drawn.left, room.left) << slot << " at " << screen.width << " wide: " << drawn.left << "-"
                                             << drawn.right << " on " << room.left << "-" << room.right;
            EXPECT_LE(drawn.right, room.right) << slot << " at " << screen.width << " wide: " << drawn.left
                                               << "-" << drawn.right << " on " << room.left << "-" << room.right;
        }
    }
}

TEST_F(PlayerNameFitTest, TheWelcomeLineAndItsChangeLinkEndInsideTheScreenWithTheLongestWidestName)
{
    zov::MessagesBook book;
    ASSERT_GE(book.LoadFile("scripts\\messages.book"), 0);
    zov::BooksManager::Instance()->AddBook(book);
    std::wstring text = zov::BooksManager::Instance()->GetEntry("UI_welcome").mText;
    const size_t at = text.find(L"%1%");
    ASSERT_NE(at, std::wstring::npos);
    text.replace(at, 3, WidestName());
    const auto welcome = Label("mm_welcome_label");
    const auto change = Label("mm_player_change_label");
    ASSERT_TRUE(welcome && change);
    welcome->SetText(text);
    // Placed beside the line as the menu places it.
    change->SetX(welcome->GetX() + welcome->GetWidth() + change->GetWidth() + 10.0f);
    for (const Screen& screen : kScreens) {
        UseScreen(screen);
        const float kx = static_cast<float>(screen.width) / 640.0f;
        // The line starts 20 units in from the left; it keeps as much on the right.
        EXPECT_LE(Drawn(*welcome).right, Drawn(*change).left);
        EXPECT_LE(Drawn(*change).right, 620.0f * kx) << "at " << screen.width << " wide";
        EXPECT_GE(Drawn(*welcome).left, 20.0f * kx - 1.0f);
    }
}

TEST_F(PlayerNameFitTest, AShortNameKeepsTheSizeTheInterfaceGivesIt)
{
    for (const char* name : {"mm_player_slot_1_label", "mm_welcome_label"}) {
        const auto label = Label(name);
        ASSERT_TRUE(label) << name;
        const float scale = label->GetXScale();
        label->SetText(L"Welcome, Quenmoor!");
        EXPECT_FLOAT_EQ(label->GetFitScale(), 1.0f) << name;
        EXPECT_FLOAT_EQ(label->GetXScale(), scale) << name;
    }
}

} // namespace
