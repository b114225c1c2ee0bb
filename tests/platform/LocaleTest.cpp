/*
 * Checks that GetLocaleInfoA's native language name follows the first locale variable set among
 * LC_ALL, LC_MESSAGES and LANG. Each case sets all three for its own duration, asks for the size
 * with no buffer, reads the name into a buffer of exactly that size, and then checks that a buffer
 * one byte short is refused. In LcMessagesBeforeLang, an empty LC_ALL gives way to LC_MESSAGES.
 */
#include "platform/win32/Win32.h"

#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One case: the three variables' values and the name expected; C, POSIX, C.UTF-8, unknown codes
// and nothing set all expect none.
struct LocaleCase {
    std::string name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected; // null: no name
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& c)
{
    return out << c.name;
}

class NativeLanguageName : public testing::TestWithParam<LocaleCase> {};

TEST_P(NativeLanguageName, ComesFromTheFirstLocaleVariableSet)
{
    const LocaleCase& c = GetParam();
    test::ScopedEnv all("LC_ALL", c.lcAll);
    test::ScopedEnv messages("LC_MESSAGES", c.lcMessages);
    test::ScopedEnv lang("LANG", c.lang);

    // With a null buffer and zero length the call returns the size needed, terminator included:
    // "English" gives 8.
    const int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, nullptr, 0);
    if (!c.expected) {
        EXPECT_EQ(size, 0);
        return;
    }
    ASSERT_EQ(size, static_cast<int>(std::string(c.expected).size()) + 1);
    // Filled with 'x' so that a missing terminator makes the string comparison fail.
    std::vector<char> text(static_cast<size_t>(size), 'x');
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, text.data(), size), size);
    EXPECT_STREQ(text.data(), c.expected);
    // One byte short must give 0, not a cut-off name.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, text.data(), size - 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NativeLanguageName,
    testing::Values(LocaleCase{"EnglishFromLang", nullptr, nullptr, "en_US.UTF-8", "English"},
                    LocaleCase{"LcAllWins", "de_DE.UTF-8", "fr_FR", "en_US", "Deutsch"},
                    LocaleCase{"LcMessagesBeforeLang", "", "fr_FR.UTF-8@euro", "en_US",
                               "Fran\xc3\xa7"
                               "ais"},
                    LocaleCase{"BareCodeIsEnough", nullptr, nullptr, "ru",
                               "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"},
                    LocaleCase{"CLocaleHasNoLanguage", "C", nullptr, "en_US", nullptr},
                    LocaleCase{"PosixLocaleHasNoLanguage", nullptr, nullptr, "POSIX", nullptr},
                    LocaleCase{"CUtf8HasNoLanguage", nullptr, nullptr, "C.UTF-8", nullptr},
                    LocaleCase{"UnknownLanguageHasNoName", nullptr, nullptr, "xx_YY", nullptr},
                    LocaleCase{"NothingSetHasNoLanguage", nullptr, nullptr, nullptr, nullptr}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

} // namespace
