// The main menu drawn on the OpenGL device with the shipped interface and
// pictures (its 640 x 480 units stretched over a square screen): idle, the
// high-score room and the background view open, compared with the committed
// pictures menu_idle.png, menu_highscores.png and menu_background_view.png.
// ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/field/FieldPictureGLTest.h"
#include "game/process/ProcessTestSupport.h"

#include "support/FileTestUtil.h"

#include "game/app/Highscores.h"
#include "game/field/LocationConfig.h"
#include "game/screens/MainMenu.h"

#include "engine/core/BooksManager.h"
#include "engine/core/MessagesBook.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <memory>

namespace {

class MenuPictureGLTest : public test::FieldPictureGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::FieldPictureGLTest::SetUp());
        AddShippedBook();
        ASSERT_GE(MainMenu::GetRepository().LoadFile("resources\\main_menu.interface"), 0);
        test::ProfileGuard::Profile().SetPlayerName(L"Ada");
        menu.reset(new MainMenu);
        ASSERT_EQ(menu->Init(), 0);
    }
    void TearDown() override
    {
        menu.reset();
        MainMenu::GetRepository().Clear();
        g_locationConfigCache.Clear();
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
        test::FieldPictureGLTest::TearDown();
    }

    boost::shared_ptr<zov::UILabel> Label(const char* name)
    {
        return boost::dynamic_pointer_cast<zov::UILabel>(MainMenu::GetRepository().GetControl(name));
    }
    // The shipped texts, once per process (books are only appended; a test
    // book added before may answer a key first, so the welcome line is set
    // here too).
    static void AddShippedBook()
    {
        static bool added = false;
        if (added)
            return;
        added = true;
        zov::MessagesBook book;
        ASSERT_GE(book.LoadFile("scripts\\messages.book"), 0);
        zov::BooksManager::Instance()->AddBook(book);
    }
    void SetWelcome()
    {
        Label("mm_welcome_label")->SetText(L"Welcome, Ada!");
        // Placed beside the line as the menu places it.
        const auto change = Label("mm_player_change_label");
        const auto welcome = Label("mm_welcome_label");
        change->SetX(welcome->GetX() + welcome->GetWidth() + change->GetWidth() + 10.0f);
    }
    std::vector<uint8_t> DrawMenu()
    {
        return Draw([&]() {
            menu->Render();
            menu->RenderInterface();
            menu->RenderPost();
        });
    }

    test::ProfileGuard profile{EGMT_ARCADE};
    std::unique_ptr<MainMenu> menu;
    unsigned mSavedWidth = zov::Viewport::Instance()->GetWidth();
    unsigned mSavedHeight = zov::Viewport::Instance()->GetHeight();
};

TEST_F(MenuPictureGLTest, TheIdleMenuShowsItsColumnOverTheLand)
{
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kIdle);
    SetWelcome();
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_idle.png", "menu_idle.png");
}

TEST_F(MenuPictureGLTest, TheHighScoreRoomShowsTheTableOfTheChosenMode)
{
    test::ScratchFolder folder("menu_scores");
    const auto highscores = boost::make_shared<Highscores>(folder.Name());
    highscores->AddScore(L"Ada", 1234567, EGMT_CLASSIC);
    highscores->AddScore(L"Bo", 345678, EGMT_CLASSIC);
    menu->SetHighscores(highscores);
    menu->Enter(EGS_GAME_PROCESS, 1);
    menu->ChangeHighscoresMode(EGMT_CLASSIC);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kHighscoresRoom);
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_highscores.png",
                                 "menu_highscores.png");
}

TEST_F(MenuPictureGLTest, TheBackgroundViewOpensOverTheWholeScreenWithItsFrame)
{
    test::ProfileGuard::Profile().game_modes[EGMT_ARCADE].reached_location = 4;
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    menu->ActivateBackgrounds();
    menu->Update(40001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kBackgroundsRoom);
    menu->SelectBackground(1);
    menu->Update(45000);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kViewOpen);
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_background_view.png",
                                 "menu_background_view.png");
}

TEST_F(MenuPictureGLTest, TheBackgroundsRoomShowsOpenAndLockedLocations)
{
    test::ProfileGuard::Profile().game_modes[EGMT_ARCADE].reached_location = 4;
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    menu->ActivateBackgrounds();
    menu->Update(40001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kBackgroundsRoom);
    test::ExpectMatchesReference(DrawMenu(), kSize, ZOV_TEST_DATA_DIR "/menu_backgrounds.png",
                                 "menu_backgrounds.png");
}

} // namespace
