/*
 * Tests the script text reader in three layers. The tokenizer splits text on blanks, quotes and
 * comments; the value readers turn one token into a float, integer, unsigned, bool or string; and
 * a ScriptResource subclass parses a keyword block. Table-driven cases pin each rule with its
 * input and the position expected afterwards. Float parsing is held to what atof gives in the C
 * locale, bit for bit, and is rerun under a locale with a decimal comma to show the user locale
 * never leaks in. Parse errors are checked by their result code and by the single log line naming
 * the token after the failure and its line.
 */
#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Result.h"
#include "engine/core/ScriptResource.h"

#include <gtest/gtest.h>

#include <boost/bind.hpp>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Blank, CR, LF and tab: the delimiter set passed to every tokenizer call below.
const char* const kDelims = " \r\n\t";

// ExtractToken: the token at a position and where the position ends.
struct TokenCase {
    const char* name;
    std::string text;
    // start is the position handed in; end is where ExtractToken must leave it: one past the
    // single delimiter that ended the token, or the text size.
    unsigned int start;
    std::string token;
    unsigned int end;
};

TEST(ScriptTokens, ExtractTokenTable)
{
    // In "abc  def" the token stops at 4, past only the first of the two blanks. A start of 5 in
    // "ab" is pulled back to the size, 2. In the escape case a backslash is dropped only before a
    // quote or a backslash, so \e stays as two characters. A closing quote ends a token even with
    // no delimiter after it, so "\"x\"y" stops at 3.
    const TokenCase cases[] = {
        {"plain token stops past one delimiter", "abc  def", 0, "abc", 4},
        {"leading delimiters are skipped", " \t\r\nabc", 0, "abc", 7},
        {"last token runs to the end", "abc", 0, "abc", 3},
        {"end of text gives the empty token", "abc   ", 3, "", 6},
        {"position past the end", "ab", 5, "", 2},
        {"quoted token keeps its blanks", "\"a b\" c", 0, "a b", 5},
        {"escaped quote and backslash", "\"q\\\"b\\\\e\\e\"", 0, "q\"b\\e\\e", 11},
        {"quoted token followed by a letter", "\"x\"y", 0, "x", 3},
        {"unclosed quote runs to the end", "\"abc def", 0, "abc def", 8},
        {"quote inside a plain token is ordinary", "a\"b\" c", 0, "a\"b\"", 5},
        {"comment start inside a token belongs to it", "a//b c", 0, "a//b", 5},
        {"zero byte is text", std::string("a\0b c", 5), 0, std::string("a\0b", 3), 4},
    };
    // pos is passed by reference and moved by the call, so it starts at each case's start and is
    // checked afterwards.
    for (const TokenCase& c : cases) {
        unsigned int pos = c.start;
        EXPECT_EQ(zov::ExtractToken(c.text, pos, kDelims), c.token) << c.name;
        EXPECT_EQ(pos, c.end) << c.name;
    }
}

TEST(ScriptTokens, SkipDelimitersTable)
{
    const struct {
        const char* name;
        std::string text;
        unsigned int end;
    } cases[] = {
        {"delimiters", " \t\r\nx", 4},
        {"line comment ends one past its LF", "// c\nx", 5},
        {"CR LF: the LF is skipped as a delimiter", "// c\r\nx", 6},
        {"line comment on the last line", "  // c", 6},
        {"block comment", "/* a\n b */x", 10},
        {"slash star slash does not close itself", "/*/ x */y", 8},
        {"unclosed block comment", "/* never", 8},
        {"comments and delimiters in sequence", " /* a */ // b\n\t/**/x", 19},
        {"a lone slash is a token", "/x", 0},
    };
    for (const auto& c : cases) {
        unsigned int pos = 0;
        zov::SkipDelimiters(c.text, pos, kDelims);
        EXPECT_EQ(pos, c.end) << c.name;
    }
}

// The value readers: one token each, converted, always 0.
TEST(ScriptReaders, ConversionTable)
{
    // Each text goes through all four readers. Float reads "010" as decimal 10, while the integer
    // readers treat the leading 0 as octal and give 8. "-2.75" gives -2 in an int32 and wraps to
    // 0xFFFFFFFE in a uint32. "0xFFFFFFFF" fits the unsigned but clamps to 2147483647 in the
    // signed. Bool is true for any nonzero number, so the word "true" and "-0" both read false.
    const struct {
        std::string text;
        float f;
        int32_t i;
        uint32_t u;
        bool b;
    } cases[] = {
        {"1.5e2", 150.0f, 1, 1, true},
        {"0x10", 16.0f, 16, 16, true},
        {"010", 10.0f, 8, 8, true},
        {"word", 0.0f, 0, 0, false},
        {"true", 0.0f, 0, 0, false},
        {"2", 2.0f, 2, 2, true},
        {"-2.75", -2.75f, -2, 0xFFFFFFFEu, true},
        {"1,5", 1.0f, 1, 1, true},
        {"\" 42\"", 42.0f, 42, 42, true},
        {"0xFFFFFFFF", 4294967295.0f, 2147483647, 0xFFFFFFFFu, true},
        {"-0", 0.0f, 0, 0, false},
        {"", 0.0f, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The value sits after a block comment and before another token, so each reader must skip
        // the comment and stop at the end of the value.
        std::string text = " /* value */ " + c.text + " next";
        unsigned int pos = 0;
        // f and i start at -1, which no case expects, and b at the opposite of its expected value,
        // so these checks show the reader really wrote its output.
        float f = -1;
        int32_t i = -1;
        uint32_t u = 1;
        bool b = !c.b;
        // pos is reset before each reader because each one advances it past the token it read.
        EXPECT_EQ(zov::StringToFloat(f, pos, text), zov::ZOV_OK);
        pos = 0;
        EXPECT_EQ(zov::StringToInt(i, pos, text), zov::ZOV_OK);
        pos = 0;
        EXPECT_EQ(zov::StringToUnsigned(u, pos, text), zov::ZOV_OK);
        pos = 0;
        EXPECT_EQ(zov::StringToBool(b, pos, text), zov::ZOV_OK);
        EXPECT_FLOAT_EQ(f, c.f) << c.text;
        EXPECT_EQ(i, c.i) << c.text;
        EXPECT_EQ(u, c.u) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
    }
    std::string s;
    unsigned int pos = 0;
    // The closing quote ends the token with no delimiter after it, so pos stops at 7, on the n of
    // next.
    zov::StringToString(s, pos, "  \"a b\"next");
    EXPECT_EQ(s, "a b");
    EXPECT_EQ(pos, 7u);
}

// A locale that writes 1,5: one of the usual ones, or one made for the test.
bool SetCommaLocale()
{
    // Only the first name setlocale accepts is used; its decimal point alone decides the result,
    // even when it is not a comma.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    for (const char* name : names)
        if (std::setlocale(LC_ALL, name))
            return std::localeconv()->decimal_point[0] == ',';
    // Otherwise a de_DE locale is compiled with localedef into a temporary folder, and LOCPATH
    // points setlocale at it; if the command fails, the caller skips.
    std::string dir = test::TempPath("locales");
    std::string command =
        "mkdir -p " + dir + " && localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") && std::localeconv()->decimal_point[0] == ',';
}

TEST(ScriptReaders, NumbersReadInTheCLocaleWhateverTheUserLocale)
{
    test::ScopedEnv locales("LOCPATH"); // where a locale made for the test is found
    // Runs on every exit, skips and failed assertions included, so later tests see the C locale
    // the atof comparison asserts.
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;
    if (!SetCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma could be set up";
    // Proves the C library really reads a comma now; without this the cases below could pass
    // without testing anything.
    ASSERT_DOUBLE_EQ(std::atof("1,5"), 1.5) << "the C library itself now reads a comma";
    const struct {
        std::string text;
        float value;
    } cases[] = {{"1.5", 1.5f}, {"1,5", 1.0f}, {"-0.25e1", -2.5f}, {"3", 3.0f}, {"0x1.8p1", 3.0f}};
    // "1,5" gives 1.0 because the comma ends the number, as in the C locale; "0x1.8p1" is 1.5
    // times 2, which is 3.
    for (const auto& c : cases) {
        float f = 0;
        unsigned int pos = 0;
        zov::StringToFloat(f, pos, c.text);
        EXPECT_FLOAT_EQ(f, c.value) << c.text;
    }
    int32_t i = 0;
    unsigned int pos = 0;
    // Integers stop at the point, so "1.234" reads 1.
    zov::StringToInt(i, pos, "1.234");
    EXPECT_EQ(i, 1);
}

TEST(ScriptReaders, FloatEdges)
{
    // 1e39 is beyond FLT_MAX and becomes infinity, while 1e-400 underflows to zero. "+-1" has no
    // digit after its sign and gives zero, and "0x" reads only its 0.
    EXPECT_TRUE(std::isinf(zov::ParseFloat("1e39")));
    EXPECT_TRUE(std::isinf(zov::ParseFloat("1e400")));
    EXPECT_EQ(zov::ParseFloat("1e-400"), 0.0f);
    EXPECT_EQ(zov::ParseFloat("+.5"), 0.5f);
    EXPECT_EQ(zov::ParseFloat("+-1"), 0.0f);
    EXPECT_TRUE(std::isinf(zov::ParseFloat("-inf")));
    EXPECT_EQ(zov::ParseFloat("0x"), 0.0f);
}

// The same bits: NaNs and the sign of zero included.
bool SameFloat(float a, float b)
{
    // Compares bits because == treats a NaN as unequal to itself and -0 as equal to +0.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Texts that atof reads in some unusual way; the reader must give what atof
// gives in the "C" locale, narrowed to a float, bit for bit.
const char* const kAtofTexts[] = {
    // the largest float and its neighbourhood: up to half a step above rounds down
    // clang-format off
    "3.4028235e38", "-3.4028235e38", "3.40282346638528859811704183484516925440e38", "3.4028236e38",
    "3.40282356779733661637539395458142568447e38", "3.40282356779733661637539395458142568448e38",
    "0x1.fffffep127", "0x1.fffffefffp127", "0x1.ffffffp127", "-0x1.ffffffp127", "1e39", "1e400", "-1e400",
    // clang-format on
    // tiny numbers: denormals, and what rounds to zero
    "1.4e-45",
    "7e-46",
    "1e-46",
    "0x1p-149",
    "0x1p-150",
    "0x1.000001p-150",
    "4.9e-324",
    "1e-400",
    "-1e-400",
    // hexadecimal
    // clang-format off
    "0x1p-2", "0x1p+-2", "0X1P3", "0x1.8p1", "0x.8", "0x", "0x.", "0xg", "0x1p", "0x1p+", "-0x10", "0xinf",
    "0xnan", "0x1e", "0x1e+1",
    // clang-format on
    // infinity and not-a-number spellings
    // clang-format off
    "inf", "INF", "-Inf", "infinity", "-INFINITY", "infinit", "infx", "in", "nan", "NaN", "-nan", "nan(123)",
    "nan(", "nan()", "nanx", "+nan",
    // clang-format on
    // signs, points and exponents
    // clang-format off
    "", "-", "+", "+-1", "-+1", "--1", "-0", "-0.0", "+.5", ".5", "5.", ".", "-.", "e5", ".e5", "1e", "1e+",
    "1e-", "1.5e2", "1.5E+2", "2e-1", "1e+0038", "1,5", "1.5.5", "123abc", "00012", "1_000", "1'000",
    // clang-format on
    // spaces before the number, as the "C" locale has them
    " 1.5",
    "\t2",
    "\v\f3",
    "\r\n-4",
    "\xa0"
    "5",
    "1 2",
    // long digit strings, rounded once to a double and once more to a float
    "1.00000005960464477539062500001",
    "1.000000059604644775390625",
    "0.1",
    "16777217",
    "16777216.9999999999",
    "0.000000000000000000000000000000000000000000001401298464324817070923729583289916131280261941876515771757068",
    "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171"
    "54045895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586850845"
    "51339423045832369032229481658085593321233482747978262041447231687381771809192998812504040261841248583680",
};

TEST(ScriptReaders, FloatsReadExactlyAsAtofInTheCLocale)
{
    // Expected values come from atof, so they are C-locale answers only if the test starts in that
    // locale.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::vector<float> expected;
    for (const char* text : kAtofTexts) {
        // Narrowed from atof's double, so long digit strings round twice, first to double and then
        // to float, and the reader must match that.
        const float f = static_cast<float>(std::atof(text));
        expected.push_back(f);
        EXPECT_TRUE(SameFloat(zov::ParseFloat(text), f))
            << "\"" << text << "\" gave " << zov::ParseFloat(text) << ", atof " << f;
    }
    // The reproducers, by value.
    EXPECT_EQ(zov::ParseFloat("3.4028235e38"), FLT_MAX);
    // "0xinf" and "0xnan" give 0 because only the leading 0 forms a number; "0x1p+-2" gives 1
    // because the malformed exponent is left unread.
    EXPECT_EQ(zov::ParseFloat("0xinf"), 0.0f);
    EXPECT_EQ(zov::ParseFloat("0xnan"), 0.0f);
    EXPECT_EQ(zov::ParseFloat("0x1p+-2"), 1.0f);
    // signbit tells -0 from +0, which == can't.
    EXPECT_TRUE(std::signbit(zov::ParseFloat("-0")));

    // The same under a locale that writes 1,5.
    test::ScopedEnv locales("LOCPATH"); // where a locale made for the test is found
    // Puts the C locale back on every exit, including the skip below.
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;
    if (!SetCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma could be set up";
    // Values computed in the C locale before the switch must come out unchanged under the comma
    // locale.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SameFloat(zov::ParseFloat(kAtofTexts[i]), expected[i])) << "\"" << kAtofTexts[i] << "\"";
}

// A resource with a few keywords: "a" and "b" take no value, "volume" and
// "name" one each, "child" opens a nested block, "fail" fails.
class Sample : public zov::ScriptResource {
public:
    // Handlers write straight into the public fields below, which the tests read after Load.
    Sample() : ScriptResource("Test Sample")
    {
        RegisterBlockKeywords("sample");
        RegisterKeyword("a", &zov::TextScript::Nothing);
        RegisterKeyword("b", &zov::TextScript::Nothing);
        RegisterKeyword("volume", boost::bind(&zov::StringToFloat, boost::ref(volume), _1, _2));
        RegisterKeyword("name", boost::bind(&zov::StringToString, boost::ref(name), _1, _2));
        // A second handler for "name": the parse test shows the first registration is the one
        // used, so other stays empty.
        RegisterKeyword("name", boost::bind(&zov::StringToString, boost::ref(other), _1, _2));
        RegisterKeyword("child", boost::bind(&Sample::OnChild, this, _1, _2));
        // Returns a failing code, which the parse reports as ZOV_E_INVALID.
        RegisterKeyword("fail", [](unsigned int&, const std::string&) -> long { return 0x87770001; });
    }
    zov::Result OnParseBegin() override
    {
        ++begins;
        return zov::ZOV_OK;
    }
    zov::Result OnParseEnd() override
    {
        ++ends;
        return zov::ZOV_OK;
    }
    // Parses the nested block with a fresh Sample from the current position, and ParseAt moves pos
    // past that block so the parent resumes after it. A failure is passed up unchanged; otherwise
    // the child's volume is recorded in order.
    long OnChild(unsigned int& pos, const std::string& text)
    {
        Sample child;
        zov::Result r = child.ParseAt(pos, text);
        if (zov::Failed(r))
            return r;
        children.push_back(child.volume);
        return zov::ZOV_OK;
    }
    // Hands the text over as a pointer and a length narrowed to 32 bits.
    zov::Result Load(const std::string& text)
    {
        return LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
    }

    float volume = 0;
    std::string name, other;
    std::vector<float> children;
    // Count the hook calls, so a test can tell a parse that reached its end from one that stopped
    // early.
    int begins = 0, ends = 0;
};

TEST(ScriptParse, AcceptedTexts)
{
    const struct {
        const char* name;
        std::string text;
        float volume;
    } cases[] = {
        {"only the byte-order mark and the frame", "\xEF\xBB\xBFsample\n{\n}\n", 0.0f},
        {"text after the closing brace is never read", "sample { volume 2 } unknown volume 3", 2.0f},
        {"no closing brace, ending in blanks", "sample { volume 1.5   \r\n\t ", 1.5f},
        {"no closing brace, ending in a line comment", "sample { volume 4 // last", 4.0f},
        {"an unclosed block comment ends the text", "sample { volume 5 /* never closed", 5.0f},
        {"value missing at the end reads as empty", "sample { volume", 0.0f},
        {"byte-order mark alone", "\xEF\xBB\xBF", 0.0f},
        {"comments between keyword and value", "sample { volume /**/ // x\n 7 }", 7.0f},
    };
    // Every accepted text must end with exactly one OnParseEnd and no log line. A missing closing
    // brace, an unclosed comment or a missing value is treated as the end of the block.
    for (const auto& c : cases) {
        Sample s;
        test::LogCapture log;
        EXPECT_EQ(s.Load(c.text), zov::ZOV_OK) << c.name;
        EXPECT_FLOAT_EQ(s.volume, c.volume) << c.name;
        EXPECT_EQ(s.ends, 1) << c.name;
        EXPECT_TRUE(log.Lines().empty()) << c.name;
    }
    // "sample{" is one token: not the type word.
    Sample glued;
    test::LogCapture log;
    // "sample{" is a single token because a brace is not a delimiter, so it doesn't match the type
    // word and the parse fails with NOTFOUND.
    EXPECT_EQ(glued.Load("sample{ volume 7 }"), zov::ZOV_E_NOTFOUND);
}

TEST(ScriptParse, FirstRegistrationOfAKeywordWins)
{
    Sample s;
    // Quotes keep the blank, so the value is "x y".
    EXPECT_EQ(s.Load("sample { name \"x y\" }"), zov::ZOV_OK);
    EXPECT_EQ(s.name, "x y");
    EXPECT_EQ(s.other, "");
}

TEST(ScriptParse, ErrorsNameTheFollowingTokenAndItsLine)
{
    const struct {
        const char* name;
        std::string text;
        zov::Result result;
        std::string message;
    } cases[] = {
        {"unknown keyword", "a\nb\nfoo\nbar\n", zov::ZOV_E_NOTFOUND,
         "Parsing script failed near token bar, line 5"},
        {"keyword in another case", "sample {\n  Volume 3\n}", zov::ZOV_E_NOTFOUND,
         "Parsing script failed near token 3, line 3"},
        {"failing handler", "sample { fail next\n}", zov::ZOV_E_INVALID,
         "Parsing script failed near token next, line 2"},
        {"unknown keyword at the end", "sample { foo", zov::ZOV_E_NOTFOUND,
         "Parsing script failed near token , line 1"},
    };
    for (const auto& c : cases) {
        Sample s;
        test::LogCapture log;
        EXPECT_EQ(s.Load(c.text), c.result) << c.name;
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].first, 1) << c.name;
        EXPECT_EQ(lines[0].second, c.message) << c.name;
        EXPECT_EQ(s.ends, 0) << c.name;
    }
}

TEST(ScriptParse, NestedBlocks)
{
    Sample s;
    // Each child block is parsed by its own Sample, so the parent's volume is the 1 set between
    // them, and the children's 2 and 3 are recorded in order.
    EXPECT_EQ(s.Load("sample { child { volume 2 } volume 1 child { volume 3 } }"), zov::ZOV_OK);
    EXPECT_FLOAT_EQ(s.volume, 1.0f);
    EXPECT_EQ(s.children, (std::vector<float>{2.0f, 3.0f}));

    // A failing child logs its message and the parent logs its own.
    Sample bad;
    test::LogCapture log;
    EXPECT_EQ(bad.Load("sample {\n child {\n bogus 1 } after\n}"), zov::ZOV_E_NOTFOUND);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, "Parsing script failed near token 1, line 3");
    EXPECT_EQ(lines[1].second, "Parsing script failed near token }, line 3");
}

TEST(ScriptParse, ReparseStartsAfresh)
{
    Sample s;
    EXPECT_EQ(s.Load("sample { volume 1 }"), zov::ZOV_OK);
    // begins and ends of 2 show that each Load runs both hooks again, and the second volume
    // replaces the first.
    EXPECT_EQ(s.Load("sample { volume 2 }"), zov::ZOV_OK);
    EXPECT_FLOAT_EQ(s.volume, 2.0f);
    EXPECT_EQ(s.begins, 2);
    EXPECT_EQ(s.ends, 2);
}

} // namespace
