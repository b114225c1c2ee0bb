// "Send error report": the report file's exact bytes, the mail program's
// argument vector, and what a missing address, a failing mail program and a
// second press do.
#include "game/app/CrashReportSender.h"
#include "game/app/CrashReportTexts.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the whole file as bytes. A missing file gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes each UTF-16 unit low byte first. No byte-order mark is added, and a surrogate pair passes
// through as two units.
std::vector<uint8_t> Utf16Le(const std::u16string& text)
{
    std::vector<uint8_t> out;
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return out;
}

TEST(CrashBugReport, IsTheTemplateInUtf16LittleEndianWithoutByteOrderMark)
{
    // Lines end in CRLF, and the non-ASCII letters check that the text is written as UTF-16 rather
    // than narrowed.
    const std::vector<uint8_t> expected =
        Utf16Le(u"Bug report description:\r\nIt froze on the map \u0416\r\n\r\nContact Name: \u00d6lga\r\n"
                u"Contact Email: olga@example.org\r\n");
    EXPECT_EQ(CrashReportSender::BugReportBytes(L"It froze on the map \u0416", L"\u00d6lga", L"olga@example.org"),
              expected);
}

TEST(CrashBugReport, CutsEachTextAtItsLimit)
{
    // 600 characters each are cut to 511 for the description and 127 each for the name and the
    // email.
    const std::wstring longText(600, L'x');
    const std::vector<uint8_t> bytes = CrashReportSender::BugReportBytes(longText, longText, longText);
    const std::u16string expected = u"Bug report description:\r\n" + std::u16string(511, u'x') +
                                    u"\r\n\r\nContact Name: " + std::u16string(127, u'x') +
                                    u"\r\nContact Email: " + std::u16string(127, u'x') + u"\r\n";
    EXPECT_EQ(bytes, Utf16Le(expected));
}

// A report folder and a mail program of the test's own on PATH that writes
// its arguments, one a line, and ends with the exit code it is given.
class CrashReportMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each of the four report files holds its own name as its content.
        folder = std::filesystem::absolute(scratch.Name()).string();
        for (const char* name : {"quenmoor.log", "options.dat", "minidump.dmp", "screenshot.jpg"})
            scratch.Write(std::string("report/") + name, name);
        folder += "/report";
        // The fake prints each argument on a line of calls.txt, appends "call" to count.txt, and
        // exits with FAKE_MAIL_EXIT, or 0 when that is unset.
        scratch.Write("bin/xdg-email", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/calls.txt\"\n"
                                       "echo call >> \"$(dirname \"$0\")/count.txt\"\nexit ${FAKE_MAIL_EXIT:-0}\n");
        std::filesystem::permissions(scratch.Path("bin/xdg-email"), std::filesystem::perms::owner_all);
        const std::string bin = std::filesystem::absolute(scratch.Path("bin")).string();
        // The fake's folder comes first, while /usr/bin and /bin stay on PATH so the script's sh,
        // printf and dirname can still be found.
        path.reset(new test::ScopedEnv("PATH", (bin + ":/usr/bin:/bin").c_str()));
    }

    std::string Calls() { return ReadAll(scratch.Path("bin/calls.txt")); }
    int CallCount()
    {
        const std::string count = ReadAll(scratch.Path("bin/count.txt"));
        // Each call appends "call" and a newline, 5 bytes, so 3 calls leave 15 bytes and a count
        // of 3. With no file the count is 0.
        return static_cast<int>(count.size() / 5);
    }

    test::ScratchFolder scratch{"crashmail"};
    std::string folder;
    std::unique_ptr<test::ScopedEnv> path;
};

TEST_F(CrashReportMail, HandsSubjectBodyExistingFilesAndTheAddressToTheMailProgram)
{
    // The expected order is subject, body, bugreport.txt first, then the four files in the order
    // they were written, and the address last.
    CrashReportSender sender(folder, "reports@example.org");
    EXPECT_EQ(sender.Send(L"d", L"n", L"e", [] {}), CrashReportSender::Result::Sent);
    const std::string expected = "--subject\nBug Report: LNF Lanternfall 1.0.1\n--body\nBug report.\n"
                                 "--attach\n" + folder + "/bugreport.txt\n--attach\n" + folder + "/quenmoor.log\n"
                                 "--attach\n" + folder + "/options.dat\n--attach\n" + folder + "/minidump.dmp\n"
                                 "--attach\n" + folder + "/screenshot.jpg\nreports@example.org\n";
    EXPECT_EQ(Calls(), expected);
    const std::vector<uint8_t> written = CrashReportSender::BugReportBytes(L"d", L"n", L"e");
    // The written report must equal BugReportBytes for the same three texts.
    EXPECT_EQ(ReadAll(folder + "/bugreport.txt"), std::string(written.begin(), written.end()));
}

TEST_F(CrashReportMail, FailsWithoutAnAddressOrWhenTheMailProgramFails)
{
    {
        // With an empty address the mail program is never run, and the error names the config var
        // that holds the address.
        CrashReportSender sender(folder, "");
        EXPECT_EQ(sender.Send(L"", L"", L"", [] {}), CrashReportSender::Result::Failed);
        EXPECT_EQ(CallCount(), 0);
        EXPECT_NE(sender.GetError().find("game_cfg_bugreport_mailbox"), std::string::npos);
    }
    // An exit code of 4 gives Failed after exactly one run and leaves the sender not sending.
    test::ScopedEnv failing("FAKE_MAIL_EXIT", "4");
    CrashReportSender sender(folder, "reports@example.org");
    EXPECT_EQ(sender.Send(L"", L"", L"", [] {}), CrashReportSender::Result::Failed);
    EXPECT_EQ(CallCount(), 1);
    EXPECT_FALSE(sender.IsSending());
    // The report file stays for sending by hand.
    EXPECT_TRUE(std::filesystem::exists(folder + "/bugreport.txt"));
}

TEST_F(CrashReportMail, SecondPressWhileSendingDoesNothing)
{
    CrashReportSender sender(folder, "reports@example.org");
    CrashReportSender::Result second = CrashReportSender::Result::Sent;
    // The callback re-enters Send while the first send is still under way. That second call must
    // return Busy without running the mail program again.
    EXPECT_EQ(sender.Send(L"", L"", L"",
                          [&] { second = sender.Send(L"", L"", L"", [] {}); }),
              CrashReportSender::Result::Sent);
    EXPECT_EQ(second, CrashReportSender::Result::Busy);
    EXPECT_EQ(CallCount(), 1);
}

TEST_F(CrashReportMail, MissingMailProgramFails)
{
    // PATH holds no mail program, so Send fails and its error names xdg-email.
    test::ScopedEnv empty("PATH", "/nonexistent");
    CrashReportSender sender(folder, "reports@example.org");
    EXPECT_EQ(sender.Send(L"", L"", L"", [] {}), CrashReportSender::Result::Failed);
    EXPECT_NE(sender.GetError().find("xdg-email"), std::string::npos);
}

struct LanguageCase {
    const char* language;
    bool russian;
};

class CrashReportLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(CrashReportLanguage, RussianTextsForARussianLanguageName)
{
    const CrashReportTexts& texts = CrashReportTexts::ForLanguage(GetParam().language);
    // ForLanguage returns one of two shared instances, so the check compares addresses rather than
    // texts.
    EXPECT_EQ(&texts, GetParam().russian ? &CrashReportTexts::Russian() : &CrashReportTexts::English());
}

// Locale-style and lowercase names count as Russian. Other languages and the empty name fall back
// to English.
INSTANTIATE_TEST_SUITE_P(Names, CrashReportLanguage,
                         ::testing::Values(LanguageCase{"\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9", true},
                                           LanguageCase{"Russian_Russia.1251", true}, LanguageCase{"russian", true},
                                           LanguageCase{"English", false}, LanguageCase{"Deutsch", false},
                                           LanguageCase{"", false}));

TEST(CrashReportNotSent, NamesTheAddressAndTheFolder)
{
    // The address and the folder are inserted verbatim into the fixed English sentence.
    EXPECT_EQ(CrashReportTexts::English().NotSentMessage("reports@example.org", "/home/p/bugreports/b"),
              L"Error report was not been sent. You can send it manually to email address reports@example.org. "
              L"Please attach all files from the folder /home/p/bugreports/b");
}

} // namespace
