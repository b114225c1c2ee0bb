// Help windows, trophies and the diary as the scripts drive them: a window
// filled once per profile, the ninth trophy asking for the crown, the types
// past the keys, when a window may open, and the diary's spreads.
#include "game/process/PlayScreenFixture.h"

#include "game/field/HelpImageRender.h"

#include "engine/core/Caches.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UILabel.h"

#include <stdexcept>
#include <string>

namespace {

// Fixture on a screen that carries the help picture and the diary's labels and buttons. It is
// entered at the map, with a script stub standing in for ShowHelpDelayed.
class PlayScreenHelp : public test::PlayScreenTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::PlayScreenTest::SetUp());
        // Registered before Make so the interface text can create its help_image control.
        zov::UIFactory::Instance()->Register("help_image", &CreateHelpImageRender);
        std::vector<test::ControlSpec> controls = test::PlayControls();
        for (test::ControlSpec& c : controls)
            if (c.name == "game_process_help_window_composite")
                c.body = "composite.child gp_help_window_image_dummy";
        // The picture is put ahead of the composite that names it as its child.
        controls.insert(controls.begin(), {"help_image", "gp_help_window_image_dummy", "base.width 70 base.height 70"});
        for (const char* name : {"gp_diary_text_left", "gp_diary_text_right"})
            controls.push_back({"label", name, ""});
        for (const char* name : {"gp_diary_prev_but", "gp_diary_next_but"})
            controls.push_back({"dummy", name, ""});
        ASSERT_EQ(Make(controls), 0);
        ASSERT_EQ(process->Enter(EGS_GAME_MAP, 0), 0);
        // ShowHelpDelayed becomes a stub that appends each requested type and a semicolon to
        // requests, so a test can read which window the screen asked for, for example "25;".
        ASSERT_EQ(Run("requests = '' function ShowHelpDelayed(t) requests = requests .. t .. ';' end"), "");
    }

    void TearDown() override
    {
        process.reset();
        GameProcess::GetRepository().Clear();
        // The help picture's shaders were fetched without a device.
        zov::Caches::Instance()->ClearAll();
        test::PlayScreenTest::TearDown();
    }

    boost::shared_ptr<HelpImageRender> Image() { return Control<HelpImageRender>("gp_help_window_image_dummy"); }
    std::string Requests() { return String("requests"); }
    void ClearRequests() { ASSERT_EQ(Run("requests = ''"), ""); }
};

TEST_F(PlayScreenHelp, ATrophyIsRecordedTheFirstTimeItsWindowIsFilledAndNeverAgain)
{
    // Type 22 is unseen in the fresh profile: showing it sets trophy bit 0 and help bit 22, starts
    // a 31000 cooldown and puts 22 on the picture.
    process->ShowHelpWindow(22);
    EXPECT_TRUE(test::ProfileGuard::Profile().trophies.test(0));
    EXPECT_TRUE(test::ProfileGuard::Profile().shown_help_messages.test(22));
    EXPECT_TRUE(Info().IsHelpMessageShown(static_cast<EHelpMessageType>(22)));
    EXPECT_EQ(process->GetHelpCooldown(), 31000);
    EXPECT_EQ(Image()->GetHelpMessage(), 22);

    // Type 33 is shown only so there is a window to hide; hiding leaves EHMT_MAX_HELP_MESSAGES on
    // the picture, the empty value the later checks compare with.
    process->ShowHelpWindow(33);
    process->HideHelpWindow();
    EXPECT_EQ(Image()->GetHelpMessage(), EHMT_MAX_HELP_MESSAGES);
    process->Update(40000); // the cooldown runs out
    ASSERT_LE(process->GetHelpCooldown(), 0);
    // With the cooldown spent and bit 22 already set, a second request for 22 opens nothing and
    // starts no cooldown.
    process->ShowHelpWindow(22);
    EXPECT_LE(process->GetHelpCooldown(), 0);
    EXPECT_EQ(Image()->GetHelpMessage(), EHMT_MAX_HELP_MESSAGES);
}

TEST_F(PlayScreenHelp, TheNinthTrophyAsksForTheCrownAndTheTenthAsksNothing)
{
    // Eight trophies are set with bit 3 missing, so the one that type 31 earns is the ninth.
    for (int bit : {0, 1, 2, 4, 5, 6, 7, 8})
        test::ProfileGuard::Profile().trophies.set(bit);
    process->ShowHelpWindow(31);
    EXPECT_EQ(test::ProfileGuard::Profile().trophies.count(), 9u);
    // The ninth trophy asks the script for window 25, and earning that tenth trophy asks for
    // nothing more.
    EXPECT_EQ(Requests(), "25;");
    ClearRequests();
    process->ShowHelpWindow(25);
    EXPECT_EQ(test::ProfileGuard::Profile().trophies.count(), 10u);
    EXPECT_EQ(Requests(), "");
}

TEST_F(PlayScreenHelp, TheTypesPastTheKeysClearThePictureOrFailBeforeAnythingChanges)
{
    process->ShowHelpWindow(0);
    ASSERT_EQ(Image()->GetHelpMessage(), 0);
    const auto shown = test::ProfileGuard::Profile().shown_help_messages;
    for (int type : {32, 33}) {
        process->ShowHelpWindow(0);
        process->ShowHelpWindow(type);
        EXPECT_EQ(Image()->GetHelpMessage(), EHMT_MAX_HELP_MESSAGES) << type;
        EXPECT_EQ(test::ProfileGuard::Profile().shown_help_messages, shown) << type;
    }
    // Types out of range throw; 33 is shown first so each check confirms that the throw changed
    // neither the picture nor the profile's bits.
    for (int type : {34, -1, 1000}) {
        process->ShowHelpWindow(33);
        EXPECT_THROW(process->ShowHelpWindow(type), std::out_of_range) << type;
        EXPECT_EQ(Image()->GetHelpMessage(), EHMT_MAX_HELP_MESSAGES) << type;
        EXPECT_EQ(test::ProfileGuard::Profile().shown_help_messages, shown) << type;
    }
    // Through the script the failure is the call's.
    EXPECT_NE(Run("gGameProcess:show_help_window(-1)"), "");
    // A valid call made after the failing one still runs and marks its type as shown.
    EXPECT_EQ(Run("gGameProcess:show_help_window(5)"), "");
    EXPECT_TRUE(Info().IsHelpMessageShown(EHMT_GAME_BONUSES));
}

TEST_F(PlayScreenHelp, TheHelpLabelTakesTheTextOfTheMessagesKey)
{
    process->ShowHelpWindow(EHMT_NO_MOVES);
    EXPECT_EQ(Control<zov::UILabel>("gp_help_window_label")->GetText(),
              zov::BooksManager::Instance()->GetEntry("HELP_no_moves").mText);
}

// One row of the table below: the screen state and its time, the time since the last hint, whether
// the help window is rendered, and the expected answer.
struct CanShowCase {
    EGameProcessState state;
    uint32_t time;
    uint32_t sinceHint;
    bool windowOpen;
    bool answer;
};

class PlayScreenCanShowHelp : public PlayScreenHelp, public ::testing::WithParamInterface<CanShowCase> {};

TEST_P(PlayScreenCanShowHelp, AWindowMayOpenOnlyInQuietMomentsAndEachRefusalHoldsTheScreen)
{
    const CanShowCase& c = GetParam();
    process->Update(40000);
    ASSERT_LE(process->GetHelpCooldown(), 0);
    const int before = process->GetHelpCooldown();
    process->SetProcessState(c.state, c.time);
    process->SetSinceHint(c.sinceHint);
    GameProcess::GetRepository().GetControl("game_process_help_window_composite")->SetRender(c.windowOpen);
    EXPECT_EQ(process->CanShowHelpWindowNow(), c.answer);
    // A refusal restarts the 31000 cooldown while a yes leaves it as it was, and CanLeave for the
    // map gives the same answer.
    EXPECT_EQ(process->GetHelpCooldown(), c.answer ? before : 31000);
    EXPECT_EQ(process->CanLeave(EGS_GAME_MAP), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    States, PlayScreenCanShowHelp,
    ::testing::Values(CanShowCase{EGPS_PLAY, 0, 10000, false, true}, CanShowCase{EGPS_PLAY, 0, 9999, false, false},
                      CanShowCase{EGPS_PLAY, 0, 10000, true, false},
                      CanShowCase{EGPS_BONUS_LEVEL, 0, 10000, false, true},
                      CanShowCase{EGPS_ASSEMBLE_IMAGE, 0, 10000, false, true},
                      CanShowCase{EGPS_STAGE_COMPLETE, 69999, 10000, false, false},
                      CanShowCase{EGPS_STAGE_COMPLETE, 70000, 10000, false, true},
                      CanShowCase{EGPS_GAME_BONUS_TARGET, 0, 10000, false, false},
                      CanShowCase{EGPS_LEVEL_INTRO, 50000, 10000, false, false},
                      CanShowCase{EGPS_BONUS_DELIVERY, 0, 10000, false, false},
                      CanShowCase{EGPS_ASSEMBLE_IMAGE_INTRO, 0, 10000, false, false},
                      CanShowCase{EGPS_BONUS_LEVEL_INTRO, 0, 10000, false, false}));

// What the diary shows: the left page's note index, both page texts, whether the prev and next
// buttons are rendered, and the profile's first unseen note index.
struct DiaryView {
    int page;
    std::wstring left, right;
    bool prev, next;
    int unseen;
};

class PlayScreenDiary : public PlayScreenHelp {
protected:
    static std::wstring Note(int n)
    {
        return zov::BooksManager::Instance()->GetEntry("DIARY_note" + std::to_string(n)).mText;
    }
    DiaryView View()
    {
        return DiaryView{process->GetDiaryPage(), Control<zov::UILabel>("gp_diary_text_left")->GetText(),
                         Control<zov::UILabel>("gp_diary_text_right")->GetText(),
                         GameProcess::GetRepository().GetControl("gp_diary_prev_but")->GetRender(),
                         GameProcess::GetRepository().GetControl("gp_diary_next_but")->GetRender(),
                         test::ProfileGuard::Mode().unseen_diary_note_index};
    }
    // Checks a spread: the left page is note page, and the right is note right, or empty when
    // right is negative.
    void Expect(int page, int right, bool prev, bool next, int unseen)
    {
        const DiaryView v = View();
        EXPECT_EQ(v.page, page);
        EXPECT_EQ(v.left, Note(page));
        EXPECT_EQ(v.right, right < 0 ? std::wstring() : Note(right));
        EXPECT_EQ(v.prev, prev);
        EXPECT_EQ(v.next, next);
        EXPECT_EQ(v.unseen, unseen);
    }
};

TEST_F(PlayScreenDiary, FourNotesUnreadAreReadTwoBySpread)
{
    test::ProfileGuard::Mode().reached_diary_note_index = 4;
    test::ProfileGuard::Mode().unseen_diary_note_index = 0;
    process->SetDiaryText();
    // Opening shows notes 0 and 1 and moves the first unseen index past them, to 2. Each step
    // forward shows two more and moves the index on; the last spread, note 4 alone, sets it to 5
    // and hides next.
    Expect(0, 1, false, true, 2);
    process->SelectNextDiaryNote();
    Expect(2, 3, true, true, 4);
    process->SelectNextDiaryNote();
    Expect(4, -1, true, false, 5);
    process->SelectNextDiaryNote();
    Expect(4, -1, true, false, 5);
}

TEST_F(PlayScreenDiary, TheFirstNoteAloneShowsAnEmptyRightPageAndNoButtons)
{
    process->SetDiaryText();
    // With the profile's default indices, the diary opens on note 0 alone, with both buttons
    // hidden and note 1 as the first unseen.
    Expect(0, -1, false, false, 1);
}

TEST_F(PlayScreenDiary, SteppingForwardMarksTheNewSpreadsNotesAsTheFirstUnread)
{
    test::ProfileGuard::Mode().reached_diary_note_index = 8;
    test::ProfileGuard::Mode().unseen_diary_note_index = 9;
    process->SetDiaryText();
    // SetDiaryText opens on the spread holding the reached note, 8, whatever page was showing
    // before.
    Expect(8, -1, true, false, 9);
    process->SelectPrevDiaryNote();
    process->SelectPrevDiaryNote();
    Expect(4, 5, true, true, 9);
    process->SelectNextDiaryNote();
    // Stepping forward from 4 to 6 sets the first unseen index to 8, the note after the new
    // spread, even though it was 9.
    Expect(6, 7, true, true, 8);
    process->SetDiaryText();
    Expect(8, -1, true, false, 9);
}

TEST_F(PlayScreenDiary, ANewNoteNeverLowersTheReachedIndex)
{
    ASSERT_EQ(Run("gGameProcess:new_diary_note(5) gGameProcess:new_diary_note(3)"), "");
    EXPECT_EQ(test::ProfileGuard::Mode().reached_diary_note_index, 5);
}

} // namespace
