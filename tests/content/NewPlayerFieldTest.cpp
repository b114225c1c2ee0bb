// The new player's name is typed into a field of the shipped main menu:
// every character the name may hold stays on the field's plate, even when
// all of them are the font's widest letter.
#include "support/ShippedContentFixture.h"

#include "engine/media/Font.h"
#include "engine/ui/UIEdit.h"

#include <boost/pointer_cast.hpp>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace {

class NewPlayerFieldTest : public test::ShippedContentTest {
protected:
    NewPlayerFieldTest() : ShippedContentTest("new_player_field") {}
};

TEST_F(NewPlayerFieldTest, ANameOfTheWidestLetterToItsLastCharacterStaysOnTheFieldsPlate)
{
    ASSERT_GE(repository.LoadFile("resources\\main_menu.interface"), 0);
    const auto edit = boost::dynamic_pointer_cast<zov::UIEdit>(repository.GetControl("mm_new_player_edit"));
    const auto& plate = repository.GetControl("mm_new_player_field");
    ASSERT_TRUE(edit && plate && edit->GetFont());
    ASSERT_LT(edit->GetMaxChars(), zov::UIEdit::kDefaultMaxChars) << "the name has a limit";
    // The widest letter the font can show, at the limit, with the caret
    // after it as while typing.
    edit->OnGotFocus();
    float widest = 0.0f;
    wchar_t widestLetter = L'?';
    for (wchar_t c : edit->GetFont()->GetCharmap()) {
        if (!std::iswalpha(static_cast<wint_t>(c)) && !std::iswdigit(static_cast<wint_t>(c)))
            continue;
        edit->SetText(std::wstring(edit->GetMaxChars(), c));
        if (edit->GetWidth() > widest) {
            widest = edit->GetWidth();
            widestLetter = c;
        }
    }
    edit->SetText(std::wstring(edit->GetMaxChars(), widestLetter));
    ASSERT_EQ(edit->GetText().size(), edit->GetMaxChars());
    // A margin of a few units inside the plate's rim.
    const float kRim = 4.0f;
    EXPECT_GE(edit->GetX() - edit->GetWidth(), plate->GetX() - plate->GetWidth() + kRim);
    EXPECT_LE(edit->GetX() + edit->GetWidth(), plate->GetX() + plate->GetWidth() - kRim)
        << "the name of " << edit->GetMaxChars() << " letters U+" << std::hex
        << static_cast<unsigned>(widestLetter) << " runs past the field";
    // The plate stands on the dialog's panel.
    const auto& panel = repository.GetControl("mm_new_player_panel");
    ASSERT_TRUE(panel);
    EXPECT_LE(plate->GetX() + plate->GetWidth(), panel->GetX() + panel->GetWidth());
    EXPECT_GE(plate->GetX() - plate->GetWidth(), panel->GetX() - panel->GetWidth());
}

} // namespace
