// The crash report dialog runs without the game's message books: every text
// of the shipped dialog comes from its own table, in either language.
#include "game/app/CrashReportTexts.h"
#include "game/app/CrashReportDialog.h"

#include "support/GLWindowFixture.h"

#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"

#include <boost/pointer_cast.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Pairs a language's name, which the instantiation below turns into the test's suffix, with the
// function that returns that language's text table.
struct Language {
    const char* name;
    const CrashReportTexts& (*texts)();
};

// Fixture on a 640 by 480 window; TearDown empties the repository before the window fixture's own
// teardown runs, so the loaded controls go before the window does.
class CrashDialogLabels : public test::GLWindowTest, public ::testing::WithParamInterface<Language> {
protected:
    CrashDialogLabels() : GLWindowTest(640, 480, "crash_dialog_labels") {}
    void SetUp() override
    {
        // A fatal failure in the window's setup stops here, before the game folder is added.
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        test::AddGameFolder();
    }
    void TearDown() override
    {
        repository.Clear();
        GLWindowTest::TearDown();
    }

    zov::UIRepository repository;
};

TEST_P(CrashDialogLabels, EveryLabelOfTheShippedDialogShowsATextOfTheTableAndNoMessageKey)
{
    // Any non-negative result counts as a load; a negative one ends the test.
    ASSERT_GE(repository.LoadFile("crash_report.interface"), 0);
    const CrashReportTexts& texts = GetParam().texts();
    SetCrashReportLabels(repository, texts);
    // Every name the table covers, so the pass over all controls below can skip them.
    std::set<std::string> named;
    for (const auto& label : texts.Labels()) {
        named.insert(label.first);
        const auto control = boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl(label.first));
        ASSERT_TRUE(control) << label.first << " is not a label of the dialog";
        // Checked apart from the equality so that an empty entry in the table itself fails too.
        EXPECT_FALSE(control->GetText().empty()) << label.first;
        EXPECT_EQ(control->GetText(), label.second) << label.first;
    }
    // The box's title and text are set when it is shown; no other label may
    // keep what the interface file gave it.
    const std::set<std::string> filledWhenShown = {"crash_box_title", "crash_box_text"};
    // Controls that are not labels, and labels the table named, are skipped; any other label must
    // be one of the two box labels and must still be empty.
    for (const auto& entry : repository.GetControls()) {
        const auto label = boost::dynamic_pointer_cast<zov::UILabel>(entry.second);
        if (!label || named.count(entry.first))
            continue;
        EXPECT_TRUE(filledWhenShown.count(entry.first)) << entry.first << " has no text of the table";
        EXPECT_TRUE(label->GetText().empty()) << entry.first;
    }
    // The table's labels must include the box's OK label.
    EXPECT_TRUE(named.count("crash_box_ok_label")) << "the box's only button";
}

// Runs the test once per language, with the suffixes english and russian.
INSTANTIATE_TEST_SUITE_P(Languages, CrashDialogLabels,
                         ::testing::Values(Language{"english", &CrashReportTexts::English},
                                           Language{"russian", &CrashReportTexts::Russian}),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
