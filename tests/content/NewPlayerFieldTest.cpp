// The new player's name is typed into a field of the shipped main menu:
// every character the name may hold stays on the field's plate, even when
// all of them are the font's widest letter.
#include "support/FileTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Caches.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/ui/UIEdit.h"
#include "engine/ui/UIRepository.h"

#include "platform/recording/RecordingDevice.h"

#include <boost/pointer_cast.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

const std::string kGame = ZOV_GAME_DIR_FROM_TESTS;

// The recording device with the game folder and resources.pack, as the game
// reads its interface files.
class NewPlayerFieldTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "new_player_field.log", "NewPlayerField", "name"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        std::string folder = kGame;
        std::replace(folder.begin(), folder.end(), '/', '\\');
        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(folder + "\\", zov::FileSystem::kLowPriority);
        fs->AddSearchPath(folder + "\\fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        ASSERT_EQ(pack->LoadFile(kGame + "/resources.pack"), zov::ZOV_OK);
        fs->AddPack(pack);
    }
    void TearDown() override
    {
        repository.Clear();
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    zov::Application app;
    zov::UIRepository repository;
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
