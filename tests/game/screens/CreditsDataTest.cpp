// The credits file: entries in file order, wide names, numbers of any base,
// an unclosed entry, a failed load and a second load.
#include "support/FileTestUtil.h"

#include "game/screens/CreditsData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns the credits even when the load fails; the result is handed back only when a place for it
// is given.
CreditsData Parsed(const std::string& text, zov::Result* result = nullptr)
{
    CreditsData credits;
    const zov::Result r = credits.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
    if (result)
        *result = r;
    return credits;
}

// Captions and persons are kept in separate lists per entry, each in file order, whether written
// quoted or as bare words. An entry without captions has an empty list.
TEST(CreditsDataFile, KeepsEntriesAndTheirLinesInFileOrderAlsoWhenInterleaved)
{
    const CreditsData credits =
        Parsed("credits {\n"
               " entry { caption \"Art\" person Ann caption \"and more art\" person Bo time 30000 }\n"
               " entry { person \"Cy Dee\" time 20000 }\n"
               "}\n");
    ASSERT_EQ(credits.entries.size(), 2u);
    EXPECT_EQ(credits.entries[0].captions, (std::vector<std::wstring>{L"Art", L"and more art"}));
    EXPECT_EQ(credits.entries[0].persons, (std::vector<std::wstring>{L"Ann", L"Bo"}));
    EXPECT_EQ(credits.entries[0].time, 30000u);
    EXPECT_TRUE(credits.entries[1].captions.empty());
    EXPECT_EQ(credits.entries[1].persons, (std::vector<std::wstring>{L"Cy Dee"}));
}

// The quoted names are given as UTF-8 bytes and must come out as the wide characters they encode.
TEST(CreditsDataFile, Utf8NamesComeOutAsTheSameCharacters)
{
    const CreditsData credits = Parsed("\xEF\xBB\xBF"
                                       "credits { entry { person \"Zo\xC3\xAB M\xC3\xA9ndez\" "
                                       "person \"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\" } }");
    ASSERT_EQ(credits.entries.size(), 1u);
    EXPECT_EQ(credits.entries[0].persons[0], L"Zo\u00EB M\u00E9ndez");
    EXPECT_EQ(credits.entries[0].persons[1], L"\u0418\u0432\u0430\u043D");
}

struct TimeCase {
    const char* written;
    uint32_t ticks;
};

class CreditsDataTime : public ::testing::TestWithParam<TimeCase> {};

// The prefix picks the base: "0x2710" reads as hexadecimal 10000 and "010" as octal 8. A word that
// is not a number, such as "soon", gives 0.
TEST_P(CreditsDataTime, ReadsTheNumberInItsBase)
{
    const CreditsData credits = Parsed(std::string("credits { entry { time ") + GetParam().written + " } }");
    ASSERT_EQ(credits.entries.size(), 1u);
    EXPECT_EQ(credits.entries[0].time, GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Bases, CreditsDataTime,
                         ::testing::Values(TimeCase{"10000", 10000}, TimeCase{"0x2710", 10000}, TimeCase{"010", 8},
                                           TimeCase{"soon", 0}));

// A missing closing brace still gives a successful result. The last entry keeps what was read, and
// its time, never given, stays 0.
TEST(CreditsDataFile, AnEntryWithoutItsClosingBraceReadsToTheEnd)
{
    zov::Result result = -1;
    const CreditsData credits = Parsed("credits { entry { caption A } entry { caption B person C", &result);
    EXPECT_GE(result, 0);
    ASSERT_EQ(credits.entries.size(), 2u);
    EXPECT_EQ(credits.entries[1].captions, (std::vector<std::wstring>{L"B"}));
    EXPECT_EQ(credits.entries[1].persons, (std::vector<std::wstring>{L"C"}));
    EXPECT_EQ(credits.entries[1].time, 0u);
}

// The unknown word "colour" makes the result negative. Entry A survives, while the entry holding
// the bad word is lost and entry C is never read.
TEST(CreditsDataFile, AnUnknownKeywordFailsTheLoadAndKeepsTheEntriesBeforeIt)
{
    test::LogCapture log;
    zov::Result result = 0;
    const CreditsData credits = Parsed("credits { entry { caption A time 20000 } entry { caption B colour red } "
                                       "entry { caption C } }",
                                       &result);
    EXPECT_LT(result, 0);
    ASSERT_EQ(credits.entries.size(), 1u);
    EXPECT_EQ(credits.entries[0].captions[0], L"A");
}

// The second load's single entry replaces the two from before instead of being appended to them.
TEST(CreditsDataFile, ASecondLoadReplacesTheEntries)
{
    CreditsData credits = Parsed("credits { entry { caption A } entry { caption B } }");
    const std::string second = "credits { entry { caption C } }";
    ASSERT_GE(credits.LoadFromMemory(second.data(), static_cast<uint32_t>(second.size())), 0);
    ASSERT_EQ(credits.entries.size(), 1u);
    EXPECT_EQ(credits.entries[0].captions[0], L"C");
}

} // namespace
