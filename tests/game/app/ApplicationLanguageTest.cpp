// The choice of the language at start-up: the forced one, else the user's by
// its native name, else none; the language's folder goes to the front of the
// search paths and the C library's character classes follow it.
#include "game/app/ApplicationProbe.h"
#include "game/base/GameConsole.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

// Known to the C library on every system the game is built on.
const char* const kKnownLocale = "C.UTF-8";

// One row for each way the language is chosen, with what the log, the search paths and LC_CTYPE
// must show afterwards.
struct LanguageCase {
    std::string name;
    std::string forced;   // game_cfg_force_language
    const char* userLang; // LANG, with LC_ALL and LC_MESSAGES unset
    std::string language; // chosen, "no_locale" for none
    // The level of the log line that must appear; the case without a user language expects 1.
    int logLevel;
    std::string logLine;
    std::string characterClasses; // LC_CTYPE afterwards, empty: as before
};

std::ostream& operator<<(std::ostream& out, const LanguageCase& c)
{
    return out << c.name;
}

class LanguageChoice : public test::RestoringTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        if (!game_cfg_force_language)
            RegisterGameConfigVars();
        // setlocale with nullptr only queries. The string it returns can be overwritten by the
        // next call, so it is copied; if the query fails, the default "C" stays.
        if (const char* ctype = std::setlocale(LC_CTYPE, nullptr))
            savedCtype = ctype;
        // Cases that expect the known locale cannot pass without it, so the whole suite skips. The
        // class is restored at once, so each test starts from the saved one.
        if (!std::setlocale(LC_CTYPE, kKnownLocale))
            GTEST_SKIP() << kKnownLocale << " is not available";
        std::setlocale(LC_CTYPE, savedCtype.c_str());
    }
    void TearDown() override { std::setlocale(LC_CTYPE, savedCtype.c_str()); }

    std::string savedCtype = "C";
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are unset and the case's LANG
    // decides.
    test::ScopedEnv all{"LC_ALL", nullptr};
    test::ScopedEnv messages{"LC_MESSAGES", nullptr};
    test::LogCapture log;
    Application app;
    ApplicationProbe probe{app};
};

TEST_P(LanguageChoice, NamesTheLanguageAndPutsItsFolderFirst)
{
    const LanguageCase& c = GetParam();
    test::ScopedEnv userLang("LANG", c.userLang);
    game_cfg_force_language->SetValue(c.forced);
    // The mounts are copied before the choice so the test can show that exactly one path was
    // added.
    const std::vector<std::string> before = zov::FileSystem::Instance()->GetMounts().paths;

    probe.ChooseLanguage();

    EXPECT_EQ(app.GetLanguage(), c.language);
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::make_pair(c.logLevel, c.logLine)), lines.end());
    const std::vector<std::string> paths = zov::FileSystem::Instance()->GetMounts().paths;
    if (c.language == "no_locale") {
        EXPECT_EQ(paths, before);
    } else {
        // A chosen language adds exactly one path, at the front, written with backslashes and a
        // trailing separator.
        ASSERT_EQ(paths.size(), before.size() + 1);
        EXPECT_EQ(paths.front(), "languages\\" + c.language + "\\");
    }
    // Only the forced C.UTF-8 case changes LC_CTYPE; the other cases must leave it as the fixture
    // found it.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr),
                 c.characterClasses.empty() ? savedCtype.c_str() : c.characterClasses.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanguageChoice,
    ::testing::Values(
        LanguageCase{"ForcedOneKnownToTheCLibrary", kKnownLocale, "de_DE.UTF-8", kKnownLocale, 3,
                     "Using locale: C.UTF-8", kKnownLocale},
        LanguageCase{"UsersByItsNativeName", "", "de_DE.UTF-8", "Deutsch", 3, "Using locale: Deutsch", ""},
        LanguageCase{"NoneWithoutAUserLanguage", "", "C", "no_locale", 1, "Can't get locale info, using default.",
                     ""}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// The language's folder is found whatever capitals the configured or local
// name has; the folder's own spelling goes on the search path.
struct FolderCase {
    const char* name;
    const char* forced;
    std::string searchPath;
};

class LanguageFolders : public test::RestoringTest, public ::testing::WithParamInterface<FolderCase> {
protected:
    void SetUp() override
    {
        if (!game_cfg_force_language)
            RegisterGameConfigVars();
        // Two folders differ only in case, and francais is a file, so both the choice between
        // spellings and the rejection of non-folders are exercised.
        std::filesystem::create_directories(games.Path("languages/deutsch"));
        std::filesystem::create_directories(games.Path("languages/English"));
        std::filesystem::create_directories(games.Path("languages/english"));
        games.Write("languages/francais", "a file, not a folder");
        saved = std::filesystem::current_path();
        // The current folder is switched so that the relative "languages" path resolves inside the
        // scratch folder; TearDown switches it back.
        std::filesystem::current_path(games.Name());
    }
    void TearDown() override { std::filesystem::current_path(saved); }

    test::ScratchFolder games{"gamefolder"};
    std::filesystem::path saved;
    test::LogCapture log;
    Application app;
    ApplicationProbe probe{app};
};

TEST_P(LanguageFolders, AreMatchedWithoutRegardToCase)
{
    const FolderCase& c = GetParam();
    game_cfg_force_language->SetValue(c.forced);
    probe.ChooseLanguage();
    EXPECT_EQ(zov::FileSystem::Instance()->GetMounts().paths.front(), c.searchPath);
    // The language keeps the configured spelling even when the folder is spelled differently.
    EXPECT_EQ(app.GetLanguage(), c.forced);
}

// "english" matches its own folder exactly ahead of "English". A file named francais is no match,
// so the configured "Francais" is used as given, just as "Suomi" is when no folder exists.
INSTANTIATE_TEST_SUITE_P(Table, LanguageFolders,
                         ::testing::Values(FolderCase{"OtherCapitals", "Deutsch", "languages\\deutsch\\"},
                                           FolderCase{"AllCapitals", "DEUTSCH", "languages\\deutsch\\"},
                                           FolderCase{"TheExactSpellingFirst", "english", "languages\\english\\"},
                                           FolderCase{"AFileIsNoFolder", "Francais", "languages\\Francais\\"},
                                           FolderCase{"NoFolderKeepsTheName", "Suomi", "languages\\Suomi\\"}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                             // The name is a const char*, while gtest's name generator must return
                             // a std::string.
                             return std::string(info.param.name);
                         });

} // namespace
