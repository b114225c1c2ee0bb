// The shipped play interface holds every control the play screen looks up,
// each of the class it expects, on a 640 x 480 design.
#include "support/FileTestUtil.h"
#include "support/ShippedContentFixture.h"

#include "engine/core/MessagesBook.h"
#include "engine/ui/UIComposite.h"
#include "engine/ui/UIDummy.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ANY accepts a control of any class; each other kind is checked by a dynamic cast in IsOfKind.
enum Kind { ANY, LABEL, PROGRESS, COMPOSITE };

// One control the play screen looks up: its name in the interface file and the class it must have.
struct Wanted {
    std::string name;
    Kind kind;
};

// Builds 91 entries: 31 listed by hand, 6 for the bonuses and 54 for the classic progress sets.
std::vector<Wanted> WantedControls()
{
    std::vector<Wanted> wanted = {
        {"mouse_cursor", ANY},
        {"game_process_arcade_progress_composite", COMPOSITE},
        {"gp_arcade_progress", PROGRESS},
        {"gp_score_label", LABEL},
        {"gp_level_label", LABEL},
        {"gp_location_label", LABEL},
        {"gp_field_dummy", ANY},
        {"gp_bonus_dummy", ANY},
        {"gp_field_block", ANY},
        {"game_process_stage_composite", COMPOSITE},
        {"game_process_bonus_composite", COMPOSITE},
        {"game_process_assemble_image_composite", COMPOSITE},
        {"game_process_glass_composite", COMPOSITE},
        {"game_process_help_window_composite", COMPOSITE},
        {"gp_help_window_label", LABEL},
        {"gp_help_window_image_dummy", ANY},
        {"gp_diary_text_left", LABEL},
        {"gp_diary_text_right", LABEL},
        {"gp_diary_prev_but", ANY},
        {"gp_diary_next_but", ANY},
        {"gp_diary_show_but", ANY},
        {"gp_interface_red_progress", PROGRESS},
        {"gp_interface_green_progress", PROGRESS},
        {"gp_interface_blue_progress", PROGRESS},
        {"gp_ai_show_image", ANY},
        {"gp_ai_pieces_dummy", ANY},
        {"gp_interface_hint_dummy", ANY},
        {"gp_interface_hint_glass", ANY},
        {"gp_interface_bad_good_glass", ANY},
        {"game_process_composite", COMPOSITE},
        {"game_process_post_composite", COMPOSITE},
    };
    // Each bonus adds a picture control and its count label, e.g. "gp_bonus_shuffle" and
    // "gp_bonus_shuffle_count".
    for (const char* bonus : {"erase_color", "shuffle", "magic_dust"}) {
        wanted.push_back({std::string("gp_bonus_") + bonus, ANY});
        wanted.push_back({std::string("gp_bonus_") + bonus + "_count", LABEL});
    }
    // Set n has one composite and n bars, so n = 3 gives
    // "game_process_classic_progress_3_composite" and bars "gp_classic_progress_3_1" to "_3_3";
    // sets 1 to 9 make 9 composites and 45 bars.
    for (int n = 1; n <= 9; ++n) {
        wanted.push_back({"game_process_classic_progress_" + std::to_string(n) + "_composite", COMPOSITE});
        for (int k = 1; k <= n; ++k)
            wanted.push_back({"gp_classic_progress_" + std::to_string(n) + "_" + std::to_string(k), PROGRESS});
    }
    return wanted;
}

// A cast to the wanted class yields null when the control is not of that class or one derived from
// it, so a null control also fails every kind but ANY.
bool IsOfKind(const boost::shared_ptr<zov::UIObject>& control, Kind kind)
{
    switch (kind) {
    case LABEL: return boost::dynamic_pointer_cast<zov::UILabel>(control) != nullptr;
    case PROGRESS: return boost::dynamic_pointer_cast<zov::UIProgress>(control) != nullptr;
    case COMPOSITE: return boost::dynamic_pointer_cast<zov::UIComposite>(control) != nullptr;
    default: return true;
    }
}

class PlayInterfaceTest : public test::ShippedContentTest {
protected:
    PlayInterfaceTest() : ShippedContentTest("play_interface") {}
    void SetUp() override
    {
        // A fatal failure in the base set-up stops here, before the factory is touched.
        ASSERT_NO_FATAL_FAILURE(ShippedContentTest::SetUp());
        // The game registers its help picture under this type before the
        // file loads; a plain control stands in for it here.
        zov::UIFactory::Instance()->Register("help_image", []() {
            return boost::shared_ptr<zov::UIObject>(new zov::UIDummy);
        });
    }
};

TEST_F(PlayInterfaceTest, EveryControlThePlayScreenLooksUpIsThereWithItsClass)
{
    test::LogCapture log;
    // The log is captured from before the load so that any complaint about the file can be shown
    // with a failure.
    const zov::Result loaded = repository.LoadFile("resources\\game_process.interface");
    std::string lines;
    for (const auto& line : log.Lines())
        lines += line.second + "\n";
    // A negative result is a failed load; the joined log lines are printed with it.
    ASSERT_GE(loaded, 0) << lines;
    EXPECT_EQ(repository.GetDesignWidth(), 640u);
    EXPECT_EQ(repository.GetDesignHeight(), 480u);
    for (const Wanted& w : WantedControls()) {
        // ASSERT stops at the first missing name, so the class check never runs on a null control.
        const boost::shared_ptr<zov::UIObject>& control = repository.GetControl(w.name);
        ASSERT_TRUE(control) << w.name;
        EXPECT_TRUE(IsOfKind(control, w.kind)) << w.name;
    }
    // These four labels must also keep left alignment as loaded.
    for (const char* name : {"gp_score_label", "gp_level_label", "gp_help_window_label", "gp_diary_text_left"}) {
        const auto label = boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl(name));
        EXPECT_EQ(label->GetAlign(), zov::UILabel::EAM_LEFT) << name;
    }
    // Each line logged during the load must have a level above 2.
    for (const auto& line : log.Lines())
        EXPECT_GT(line.first, 2) << line.second;
}

// Every help window's text, wrapped by the help label, stays on the window's
// plate and clear of its picture.
TEST_F(PlayInterfaceTest, EveryHelpTextFitsOnTheHelpWindow)
{
    // The texts come from the loaded book; the book's source file is read below only to list its
    // HELP_ keys.
    ASSERT_GE(repository.LoadFile("resources\\game_process.interface"), 0);
    zov::MessagesBook book;
    ASSERT_GE(book.LoadFile("scripts\\messages.book"), 0);
    const auto label = boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl("gp_help_window_label"));
    const auto& plate = repository.GetControl("gp_help_window_back");
    const auto& picture = repository.GetControl("gp_help_window_image_dummy");
    ASSERT_TRUE(label && plate && picture);
    std::ifstream source(std::string(ZOV_SOURCE_DIR) + "/content/scripts/messages.book");
    std::stringstream text;
    text << source.rdbuf();
    const std::string bookText = text.str();
    // Captures the key after "entry ", so "entry HELP_BONUS_1" yields "HELP_BONUS_1".
    const std::regex helpKey("entry (HELP_[A-Za-z0-9_]+)");
    int keys = 0;
    // keys grows with each match; the final check needs at least one, so a missing or empty source
    // file cannot pass with no checks run.
    for (std::sregex_iterator it(bookText.begin(), bookText.end(), helpKey), end; it != end; ++it, ++keys) {
        const std::string key = (*it)[1];
        // The label is measured after SetText, so its box is the one laid out for this text.
        label->SetText(book.GetEntry(key).mText);
        // Positions are read as a centre with a half-size, so X minus Width is the label's left
        // side; it must lie right of the picture's right side.
        EXPECT_GE(label->GetX() - label->GetWidth(), picture->GetX() + picture->GetWidth()) << key;
        EXPECT_LE(label->GetX() + label->GetWidth(), plate->GetX() + plate->GetWidth()) << key;
        // The label's two vertical ends must both lie within the plate's.
        EXPECT_GE(label->GetY() - label->GetHeight(), plate->GetY() - plate->GetHeight()) << key;
        EXPECT_LE(label->GetY() + label->GetHeight(), plate->GetY() + plate->GetHeight()) << key;
    }
    EXPECT_GT(keys, 0);
}

} // namespace
