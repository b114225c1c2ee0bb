// The main menu's sub-states and their timings, the rooms, the background
// view, the hold before the map, the script methods and the controls they
// prepare.
#include "game/screens/MenuTestSupport.h"

#include "support/HandFont.h"

#include "game/app/ApplicationProbe.h"
#include "game/app/MusicManager.h"
#include "game/app/PrecacheTask.h"

#include "engine/core/Caches.h"

#include "engine/ui/UIComposite.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

#include <boost/pointer_cast.hpp>
#include <luabind/luabind.hpp>

namespace {

using test::MenuScreenTest;

// A welcome text the hand font can lay out; books are only appended, so
// once per process (a book added before may answer the key instead).
void AddWelcomeText()
{
    // Books are only ever appended, so a second add would do nothing useful; the flag lets the
    // text go in once per process.
    static bool added = false;
    if (added)
        return;
    added = true;
    const std::string text = "messages_book { entry UI_welcome { text \"xm %1%\" } }";
    zov::MessagesBook book;
    // A negative result from LoadFromMemory means the text failed to parse.
    EXPECT_GE(book.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0);
    zov::BooksManager::Instance()->AddBook(book);
}

TEST_F(MenuScreenTest, TheFirstEntryPlaysTheIntroUntil120000WithTheMenuLockedAndZoomed)
{
    Make();
    // Entering from EGS_MAX_STATES is the first entry, which starts the intro.
    menu->Enter(EGS_MAX_STATES, 0);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kIntro);
    EXPECT_FALSE(Control("mm_all")->GetActive());
    const auto frame = boost::dynamic_pointer_cast<zov::UIComposite>(Control("mm_frame"));
    // The frame starts enlarged 45 times and must come down to 1 by the end of the intro.
    EXPECT_FLOAT_EQ(frame->GetChildrenScale().x, 45.0f);
    // The intro still runs at exactly 120000; only the next tick ends it.
    Step(120000, 1000);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kIntro);
    EXPECT_FALSE(Control("mm_menu")->GetRender());
    EXPECT_FALSE(Control("mm_play_composite")->GetRender());
    EXPECT_NEAR(frame->GetChildrenScale().x, 1.0f, 1e-3f);
    menu->Update(1);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kFadeIn);
    // The fade in starts its own clock at 0.
    EXPECT_EQ(menu->GetTime(), 0u);
    EXPECT_TRUE(Control("mm_all")->GetActive());
    EXPECT_FLOAT_EQ(frame->GetChildrenScale().x, 1.0f);
}

struct FadeInCase {
    uint32_t time;
    bool playShown;
    uint32_t playAlpha;
    bool menuShown;
    uint32_t menuAlpha;
    int subState;
};

class MenuFadeIn : public MenuScreenTest, public ::testing::WithParamInterface<FadeInCase> {};

TEST_P(MenuFadeIn, ShowsThePlayButtonsThenTheMenu)
{
    const FadeInCase& c = GetParam();
    Make();
    menu->Enter(EGS_MAX_STATES, 0);
    // 120001 passes the intro in one update, and the cases then count from the start of the fade
    // in.
    menu->Update(120001);
    ASSERT_EQ(menu->GetSubState(), MainMenu::kFadeIn);
    menu->Update(c.time);
    EXPECT_EQ(menu->GetSubState(), c.subState);
    EXPECT_EQ(Control("mm_play_composite")->GetRender(), c.playShown);
    EXPECT_EQ(Control("mm_menu")->GetRender(), c.menuShown);
    if (c.playShown) {
        EXPECT_EQ(Control("mm_play_composite")->GetColor().value >> 24, c.playAlpha);
    }
    if (c.menuShown) {
        EXPECT_EQ(Control("mm_menu")->GetColor().value >> 24, c.menuAlpha);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, MenuFadeIn,
                         ::testing::Values(FadeInCase{4999, false, 0, false, 0, MainMenu::kFadeIn},
                                           FadeInCase{7500, true, 127, false, 0, MainMenu::kFadeIn},
                                           FadeInCase{12500, true, 255, true, 127, MainMenu::kFadeIn},
                                           FadeInCase{14999, true, 255, true, 254, MainMenu::kFadeIn},
                                           FadeInCase{15000, true, 255, true, 255, MainMenu::kIdle}));

TEST_F(MenuScreenTest, ALaterEntryFadesInFromBlackFor20000ThenUnlocksTheMenu)
{
    Make();
    // Any earlier state other than EGS_MAX_STATES counts as a later entry, which fades in from
    // black instead of playing the intro.
    menu->Enter(EGS_GAME_PROCESS, 0);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kReturning);
    menu->Update(20000);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kReturning);
    EXPECT_FALSE(Control("mm_all")->GetActive());
    menu->Update(1);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kIdle);
    EXPECT_TRUE(Control("mm_all")->GetActive());
}

TEST_F(MenuScreenTest, EnteringFromTheMapAsksForNoMusicAndFromPlayForTheMenuTrack)
{
    Make();
    MusicManager* music = MusicManager::Instance();
    // Asking for the bonus track first gives a known non-menu value, so a request from the map
    // entry would show up.
    music->PlayTrack(EMT_BONUS, 0);
    const int before = music->GetRequestedTrack();
    menu->Enter(EGS_GAME_MAP, 0);
    EXPECT_EQ(music->GetRequestedTrack(), before);
    menu->Enter(EGS_GAME_PROCESS, 0);
    EXPECT_EQ(music->GetRequestedTrack(), EMT_MENU);
}

TEST_F(MenuScreenTest, ParameterOneOpensTheHighScoreRoomInThePlayersMode)
{
    // Run returns an empty string when the script ran; the stub records the mode Enter passes in.
    ASSERT_EQ(Run("asked = -1\nfunction ChangeHighscoresMode(mode) asked = mode end"), "");
    test::ProfileGuard::Profile().game_mode = EGMT_CLASSIC;
    Make();
    menu->Enter(EGS_GAME_PROCESS, 1);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kHighscoresRoom);
    EXPECT_EQ(menu->GetInterface()->mRoot, Control("mm_results_window"));
    EXPECT_TRUE(Control("mm_all")->GetActive());
    EXPECT_TRUE(Control("mm_highscores")->GetRender());
    EXPECT_TRUE(Control("mm_highscores")->GetActive());
    // For a profile in classic mode, the script hook is called with 1.
    EXPECT_EQ(Number("asked"), 1);
}

TEST_F(MenuScreenTest, AFailingChangeHighscoresModeIsLoggedAndEnterGoesOn)
{
    ASSERT_EQ(Run("function ChangeHighscoresMode(mode) error('no table') end"), "");
    Make();
    // Enter still returns 0 and opens the room even though the script raised an error.
    EXPECT_EQ(menu->Enter(EGS_MAX_STATES, 1), 0);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kHighscoresRoom);
    bool logged = false;
    for (const auto& line : log.Lines())
        logged |= line.first == 1 && line.second.find("Call to lua function ChangeHighscoresMode failed") == 0;
    EXPECT_TRUE(logged);
}

struct RoomCase {
    void (MainMenu::*activate)();
    int room;
    const char* panel;
};

class MenuRoom : public MenuScreenTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(MenuRoom, TheLegInTakes40000AndSwitchesRootAndPanelAt20000)
{
    const RoomCase& c = GetParam();
    MakeIdle();
    (menu.get()->*c.activate)();
    EXPECT_EQ(menu->GetSubState(), MainMenu::kEnteringRoom);
    EXPECT_EQ(menu->GetTargetRoom(), c.room);
    // Up to 20000 the root and panel are unchanged; the switch happens in the next 500.
    Step(20000, 500);
    EXPECT_EQ(menu->GetInterface()->mRoot, Control("mm_all"));
    EXPECT_FALSE(Control(c.panel)->GetRender());
    menu->Update(500);
    EXPECT_EQ(menu->GetInterface()->mRoot, Control("mm_results_window"));
    EXPECT_TRUE(Control(c.panel)->GetRender());
    EXPECT_TRUE(Control(c.panel)->GetActive());
    // The leg in lasts 40000 in all, and the room is reached one tick after that.
    Step(19500, 500);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kEnteringRoom);
    menu->Update(1);
    EXPECT_EQ(menu->GetSubState(), c.room);

    menu->DeactivateResultsRoom();
    EXPECT_EQ(menu->GetSubState(), MainMenu::kLeavingRoom);
    // On the way out, the root goes back and the panel is hidden and made inactive in the first
    // 20001.
    menu->Update(20001);
    EXPECT_EQ(menu->GetInterface()->mRoot, Control("mm_all"));
    EXPECT_FALSE(Control(c.panel)->GetRender());
    EXPECT_FALSE(Control(c.panel)->GetActive());
    // 20001 + 20000 completes the leg out of 40001 and returns to idle.
    menu->Update(20000);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, MenuRoom,
    ::testing::Values(RoomCase{&MainMenu::ActivateHighscores, MainMenu::kHighscoresRoom, "mm_highscores"},
                      RoomCase{&MainMenu::ActivateBackgrounds, MainMenu::kBackgroundsRoom, "mm_backgrounds"},
                      RoomCase{&MainMenu::ActivateTrophies, MainMenu::kTrophiesRoom, "mm_trophies"},
                      RoomCase{&MainMenu::ActivateCredits, MainMenu::kCreditsRoom, "mm_credits"}));

TEST_F(MenuScreenTest, OneFrameLongerThanALegStillSwitchesRootAndPanels)
{
    MakeIdle();
    menu->ActivateTrophies();
    // A single update of 40001 crosses both the halfway switch and the end; the switch must still
    // happen.
    menu->Update(40001);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kTrophiesRoom);
    EXPECT_EQ(menu->GetInterface()->mRoot, Control("mm_results_window"));
    EXPECT_TRUE(Control("mm_trophies")->GetRender());
    menu->DeactivateResultsRoom();
    menu->Update(40001);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kIdle);
    EXPECT_EQ(menu->GetInterface()->mRoot, Control("mm_all"));
    EXPECT_FALSE(Control("mm_trophies")->GetRender());
}

TEST_F(MenuScreenTest, AnActivateCallOutsideTheIdleMenuDoesNothing)
{
    Make();
    // Each activate call is ignored in every sub-state but idle, leaving both the sub-state and
    // its time at 100.
    for (int subState : {MainMenu::kIntro, MainMenu::kFadeIn, MainMenu::kHighscoresRoom, MainMenu::kLeavingForMap,
                         MainMenu::kEnteringRoom, MainMenu::kLeavingRoom, MainMenu::kViewOpen}) {
        menu->SetSubState(subState, 100);
        menu->ActivateHighscores();
        menu->ActivateBackgrounds();
        menu->ActivateTrophies();
        menu->ActivateCredits();
        EXPECT_EQ(menu->GetSubState(), subState);
        EXPECT_EQ(menu->GetTime(), 100u);
    }
    menu->SetSubState(MainMenu::kIdle, 100);
    // Deactivating from idle must not start a leg out of a room that was never entered.
    menu->DeactivateResultsRoom();
    EXPECT_EQ(menu->GetSubState(), MainMenu::kIdle);
}

TEST_F(MenuScreenTest, TheViewClosesBackToTheBackgroundsRoomAt43334)
{
    Make();
    menu->SetSubState(MainMenu::kBackgroundsRoom, 0);
    menu->SelectBackground(2);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kViewOpen);
    EXPECT_EQ(menu->GetSelectedBackground(), 2);
    menu->HideBackground();
    EXPECT_EQ(menu->GetSubState(), MainMenu::kViewClosing);
    // Closing the view takes 43334; at 43333 it is still closing.
    menu->Update(43333);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kViewClosing);
    menu->Update(1);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kBackgroundsRoom);
}

TEST_F(MenuScreenTest, HideBackgroundFromTheIdleMenuEndsInTheBackgroundsRoom)
{
    MakeIdle();
    menu->HideBackground();
    // From idle, HideBackground also ends in the backgrounds room once 50000 has passed.
    menu->Update(50000);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kBackgroundsRoom);
}

TEST_F(MenuScreenTest, SelectBackgroundOutOfRangeOrOutsideTheRoomIsIgnored)
{
    Make();
    menu->SetSubState(MainMenu::kBackgroundsRoom, 0);
    // Each rejected index leaves the state and selection alone and writes a log line.
    for (int index : {-1, 9, 1000}) {
        log.Clear();
        menu->SelectBackground(index);
        EXPECT_EQ(menu->GetSubState(), MainMenu::kBackgroundsRoom);
        EXPECT_EQ(menu->GetSelectedBackground(), 0);
        EXPECT_FALSE(log.Lines().empty()) << index;
    }
    menu->SetSubState(MainMenu::kIdle, 0);
    // Outside the backgrounds room, even an index that works inside it is ignored.
    menu->SelectBackground(4);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kIdle);
    EXPECT_EQ(menu->GetSelectedBackground(), 0);
}

TEST_F(MenuScreenTest, ChangeHighscoresModeTakesOnlyTheTwoModes)
{
    Make();
    menu->ChangeHighscoresMode(1);
    EXPECT_EQ(menu->GetHighscoresMode(), 1);
    // Only modes 0 and 1 are taken. Any other mode keeps the current one and logs at level 2.
    for (int mode : {-1, 2, 7}) {
        log.Clear();
        menu->ChangeHighscoresMode(mode);
        EXPECT_EQ(menu->GetHighscoresMode(), 1);
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().back().first, 2);
    }
}

TEST_F(MenuScreenTest, AMapRequestWaitsForTheIdleMenuThenTakes20000)
{
    Make();
    menu->Enter(EGS_MAX_STATES, 0);
    // No map request is granted during the intro or in a room; the state is left unchanged.
    EXPECT_FALSE(menu->CanLeave(EGS_GAME_MAP));
    EXPECT_EQ(menu->GetSubState(), MainMenu::kIntro);
    menu->SetSubState(MainMenu::kBackgroundsRoom, 0);
    EXPECT_FALSE(menu->CanLeave(EGS_GAME_MAP));
    menu->SetSubState(MainMenu::kIdle, 0);
    // From idle the request starts the leg to the map and asks for the game track, but still
    // refuses for now.
    EXPECT_FALSE(menu->CanLeave(EGS_GAME_MAP));
    EXPECT_EQ(menu->GetSubState(), MainMenu::kLeavingForMap);
    EXPECT_EQ(MusicManager::Instance()->GetRequestedTrack(), EMT_GAME);
    menu->Update(20000);
    EXPECT_FALSE(menu->CanLeave(EGS_GAME_MAP));
    menu->Update(1);
    // Once the leg is over, any target is granted.
    EXPECT_TRUE(menu->CanLeave(EGS_GAME_MAP));
    EXPECT_TRUE(menu->CanLeave(EGS_GAME_PROCESS));
}

struct BackgroundCase {
    int arcadeReached;
    int classicReached;
    bool classicCompleted;
    // The first this many background buttons should be open.
    int available; // the first this many are open
};

class MenuBackgroundButtons : public MenuScreenTest, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(MenuBackgroundButtons, OpenTheLocationsEitherModeReached)
{
    const BackgroundCase& c = GetParam();
    PlayerProfile& profile = test::ProfileGuard::Profile();
    profile.game_modes[EGMT_ARCADE].reached_location = c.arcadeReached;
    profile.game_modes[EGMT_CLASSIC].reached_location = c.classicReached;
    profile.game_modes[EGMT_CLASSIC].game_completed = c.classicCompleted;
    MakeIdle();
    menu->ActivateBackgrounds();
    for (int i = 1; i <= MainMenu::kBackgrounds; ++i) {
        const bool open = i <= c.available;
        const auto button =
            boost::dynamic_pointer_cast<zov::UISprite>(Control("mm_backgrounds_" + std::to_string(i)));
        EXPECT_EQ(button->GetActive(), open) << i;
        // Frame 0 marks an open location and frame 1 a locked one. The grey tint is the same
        // either way, and the label shows only on locked buttons.
        EXPECT_EQ(button->GetCurrentShader(), open ? 0u : 1u) << i;
        EXPECT_EQ(button->GetColor().value, 0xFF7F7F7Fu) << i;
        EXPECT_EQ(Control("mm_backgrounds_" + std::to_string(i) + "_label")->GetRender(), !open) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, MenuBackgroundButtons,
                         ::testing::Values(BackgroundCase{0, 0, false, 0}, BackgroundCase{3, 0, false, 3},
                                           BackgroundCase{1, 3, false, 3}, BackgroundCase{0, 0, true, 9}));

TEST_F(MenuScreenTest, TrophySpritesShowTheWonFrameByBitAndKeepASingleFrame)
{
    // Bits 0 and 3 are set, so sprites 1 and 4 show won.
    test::ProfileGuard::Profile().trophies.set(0);
    test::ProfileGuard::Profile().trophies.set(3);
    MakeIdle();
    const auto sprite = [this](int n) {
        return boost::dynamic_pointer_cast<zov::UISprite>(Control("mm_trophy_" + std::to_string(n)));
    };
    // Sprite 1 is put on frame 1 beforehand, so the test proves that activating sets frames rather
    // than merely leaving them as they were.
    sprite(1)->SetCurrentShader(1);
    menu->ActivateTrophies();
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(sprite(n)->GetCurrentShader(), (n == 1 || n == 4) ? 0u : 1u) << n;
    // Not won, but the sprite has no second frame.
    EXPECT_EQ(sprite(10)->GetCurrentShader(), 0u);
}

TEST_F(MenuScreenTest, TheChangeLabelSitsTenUnitsRightOfTheWelcomeOnItsBottomLine)
{
    test::ProfileGuard::Profile().SetPlayerName(L"xmix");
    // The welcome text must be in the books before Make, which lays out the label.
    AddWelcomeText();
    Make();
    const auto welcome = boost::dynamic_pointer_cast<zov::UILabel>(Control("mm_welcome_label"));
    const auto change = boost::dynamic_pointer_cast<zov::UILabel>(Control("mm_player_change_label"));
    // The hand font gives fixed glyph sizes, so the widths and heights below can be compared
    // exactly.
    welcome->SetFont(test::HandFont());
    change->SetFont(test::HandFont());
    change->SetText(L"mmm");
    menu->UpdateWelcomeLabel();
    // change's x is welcome's x + width + change's own width + 10, so the gap between the labels
    // is 10.
    EXPECT_FLOAT_EQ(change->GetX(), welcome->GetX() + welcome->GetWidth() + change->GetWidth() + 10.0f);
    EXPECT_FLOAT_EQ(change->GetY(), welcome->GetY() - welcome->GetHeight() + change->GetHeight() + 1.0f);
}

// A data folder that can't be written: the player is told under the
// welcome line, once for the whole run.
TEST_F(MenuScreenTest, TheNoteThatNothingWillBeKeptShowsOnlyWhenTheDataFolderCannotBeWritten)
{
    ApplicationProbe application(*Application::Instance());
    // Both cases are run in one test, and the menu is reset after each so that every Make starts
    // fresh.
    for (const bool writable : {true, false}) {
        application.SetDataFolderWritable(writable);
        log.Clear();
        Make();
        EXPECT_EQ(Control("mm_nothing_kept_label")->GetRender(), !writable);
        EXPECT_EQ(log.Count("The menu tells the player that nothing will be kept"), writable ? 0 : 1);
        menu->Enter(EGS_MAX_STATES, 0);
        menu->Enter(EGS_GAME_MAP, 0);
        // Later entries must not show or log the note again.
        EXPECT_EQ(log.Count("The menu tells the player that nothing will be kept"), writable ? 0 : 1);
        menu.reset();
    }
    // Writable is restored so that later tests see a writable data folder.
    application.SetDataFolderWritable(true);
}

TEST_F(MenuScreenTest, AMissingControlIsReportedAtInitAndSkippedLater)
{
    std::string text = test::MenuInterfaceText();
    for (const char* gone :
         {"mm_trophy_3", "mm_backgrounds_5", "mm_backgrounds_frame", "mm_backgrounds_5_label"}) {
        // Matching the name together with its newline keeps mm_backgrounds_5 from hitting
        // mm_backgrounds_5_label.
        const size_t at = text.find(std::string("base.name ") + gone + "\n");
        ASSERT_NE(at, std::string::npos) << gone;
        // 10 is the length of "base.name "; the trailing newline is kept, so the rest of the text
        // is untouched.
        text.replace(at, 10 + std::string(gone).size(), std::string("base.name other_") + gone);
    }
    log.Clear();
    Make(text);
    const size_t reported = log.Lines().size();
    // At least one report for each of the four missing controls.
    EXPECT_GE(reported, 4u);
    // Walks through the returning fade, a trophies room, the backgrounds room, a view opening and
    // closing, and an interface render, all with the controls missing.
    menu->Enter(EGS_GAME_MAP, 0);
    menu->Update(20001);
    menu->ActivateTrophies();
    menu->Update(40001);
    menu->DeactivateResultsRoom();
    menu->Update(40001);
    menu->ActivateBackgrounds();
    menu->Update(40001);
    menu->SelectBackground(4);
    menu->Update(40000);
    menu->RenderInterface();
    menu->HideBackground();
    menu->Update(50000);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kBackgroundsRoom);
    // Nothing after Make may report a control again.
    for (size_t i = reported; i < log.Lines().size(); ++i)
        EXPECT_EQ(log.Lines()[i].second.find("Control"), std::string::npos) << log.Lines()[i].second;
}

TEST_F(MenuScreenTest, ScriptsReachTheMenuThroughItsClassAndGlobal)
{
    MakeIdle();
    // The global gMainMenu and the MainMenu class's repository are both reachable from scripts.
    ASSERT_EQ(Run("gMainMenu:change_highscores_mode(1)\n"
                  "gMainMenu:activate_credits()\n"
                  "if MainMenu.repository:get_control('mm_all') then found = 1 else found = 0 end"),
              "");
    EXPECT_EQ(menu->GetHighscoresMode(), 1);
    EXPECT_EQ(menu->GetSubState(), MainMenu::kEnteringRoom);
    EXPECT_EQ(menu->GetTargetRoom(), MainMenu::kCreditsRoom);
    EXPECT_EQ(Number("found"), 1);
}

TEST_F(MenuScreenTest, LeavingPutsTheAlphaReferenceBack)
{
    Make();
    menu->Enter(EGS_MAX_STATES, 0);
    // While the menu is entered, the alpha reference is 0; Leave puts back 5.
    EXPECT_EQ(zov::Render::Instance()->GetRenderState(zov::RS_ALPHAREF), 0u);
    menu->Leave();
    EXPECT_EQ(zov::Render::Instance()->GetRenderState(zov::RS_ALPHAREF), 5u);
}

class MenuPreload : public test::RestoringTest {};

// With no content mounted every task reports the one name it asked for.
TEST_F(MenuPreload, QueuesTheScenesPicturesEffectsFontAndInterfaceInOrder)
{
    // With the caches cleared, every task really tries its load and logs the name it asked for.
    zov::Caches::Instance()->ClearAll();
    PrecacheTaskList tasks;
    MainMenu::Preload(tasks);
    test::LogCapture log;
    for (const PrecacheTask& task : tasks)
        task();
    std::vector<std::string> asked;
    const std::string prefix = "Can't load resource: ";
    for (const auto& line : log.Lines())
        if (line.second.compare(0, prefix.size(), prefix) == 0)
            asked.push_back(line.second.substr(prefix.size()));
    const std::vector<std::string> expected = {
        "textures\\interface\\mm_land.shader",      "textures\\interface\\mm_fight.shader",
        "textures\\interface\\mm_cloud.shader",     "textures\\system\\white_alpha.shader",
        "textures\\logo\\game_logo.shader",         "textures\\logo\\game_logo2.shader",
        "resources\\effects\\fx_mm_boil_cloud.ps",  "resources\\effects\\fx_mm_dragon_fire.ps",
        "resources\\effects\\fx_mm_wizard_cold.ps", "resources\\effects\\fx_mm_wizard_cold_back.ps",
        "resources\\effects\\fx_credits_in.ps",     "font\\title53.font"};
    EXPECT_EQ(asked, expected);
    // The one extra task is the interface, which fails with its own message, checked below.
    EXPECT_EQ(tasks.size(), expected.size() + 1);
    EXPECT_TRUE(log.HasError("Can't load the menu interface resources\\main_menu.interface"));
    // Clears what the interface task left in the menu's repository, so later tests start without
    // it.
    MainMenu::GetRepository().Clear();
}

} // namespace
