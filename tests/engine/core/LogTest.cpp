/*
 * Tests the engine's log: the file's header and line format, level filtering with fixed-width
 * prefixes, console-only printing, cutting long messages, whole lines from two threads, and how a
 * zov::Log object handles its own file, including falling back to standard error. The LogTest
 * fixture sets the log path and level before the engine starts. RecordingConsole records what
 * reaches the console, so each test can compare it with the file. BodyLines removes the
 * timestamps, so a test can compare each prefix and text exactly.
 */
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>
#include <vector>

namespace {

// Keeps each printed line with its level, in order; Toggle and IsOpen do nothing, so only Clear
// and Print change what a test sees.
struct RecordingConsole : zov::Console {
    std::vector<std::pair<int, std::wstring>> lines;
    void Clear() override { lines.clear(); }
    void Print(const int& level, const std::wstring& text) override { lines.emplace_back(level, text); }
    void Toggle() override {}
    bool IsOpen() override { return false; }
};

// Splits on '\n' and drops the separators. A final newline adds no empty element, but an empty
// line in the middle does: "a\n\nb\n" gives {"a", "", "b"}. Empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The engine with its log on a temporary file, started on an in-memory window.
class LogTest : public test::RestoringTest {
protected:
    // The log file and level are set before Init, and the tests then read the log back from path;
    // the earlier values are kept so TearDown can put them back.
    void SetUp() override
    {
        path = test::TempPath("log.txt");
        savedLogfile = zov::g_logfile->GetValue();
        savedLogLevel = zov::g_log_level->GetValue();
        zov::g_logfile->SetValue(path);
        zov::g_log_level->SetValue("3");
        // A class with DefWindowProcA as its procedure is enough to give Init a real 640 by 480
        // window.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "LogTest";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "LogTest", "log", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_PRED1(zov::Succeeded, zov::Engine::Instance()->Init(hwnd));
        // The recording console is attached only after Init, so it receives nothing logged during
        // start-up.
        console.reset(new RecordingConsole);
        zov::Engine::Instance()->SetConsole(console);
    }
    void TearDown() override
    {
        // An empty pointer detaches the recording console before the window goes, so the engine
        // keeps no reference to this fixture's console.
        zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>());
        DestroyWindow(hwnd);
        zov::g_logfile->SetValue(savedLogfile);
        zov::g_log_level->SetValue(savedLogLevel);
    }
    // Keeps only the timestamped lines, those that start with '[', which skips the header, blank
    // and footer lines. It then drops 25 characters: the 23 of "[MM/DD/YY HH:MM:SS.mmm]" and two
    // spaces.
    std::vector<std::string> BodyLines()
    {
        std::vector<std::string> all = Lines(test::ReadFile(path));
        std::vector<std::string> body;
        for (size_t i = 0; i < all.size(); ++i)
            if (!all[i].empty() && all[i][0] == '[')
                body.push_back(all[i].substr(25)); // past "[MM/DD/YY HH:MM:SS.mmm]  "
        return body;
    }
    std::string path;
    std::string savedLogfile;
    std::string savedLogLevel;
    HWND hwnd = nullptr;
    boost::shared_ptr<RecordingConsole> console;
};

// The start header comes first, then a blank line, and the warning comes last with its printf
// arguments filled in. "[Warning]" plus three spaces pads the prefix to 12 characters, the same
// width as "[Error]" plus five and "[Critical]" plus two.
TEST_F(LogTest, HeaderAndLineFormat)
{
    zov::LogWarning("value %d of %s", 7, "x");
    std::vector<std::string> lines = Lines(test::ReadFile(path));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(Log started on \d\d:\d\d:\d\d at \d\d/\d\d/\d\d)")))
        << lines[0];
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(
        std::regex_match(lines.back(),
                         std::regex(R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d\d\d\]  \[Warning\]   value 7 of x)")))
        << lines.back();
}

// A line passes when its level is at most g_log_level. Critical is 0 and error is 1, so level 1
// keeps those two. Level 3 adds warning and info, level 5 also admits the level-4 line, and -1
// keeps nothing. The console must get as many lines as the file.
TEST_F(LogTest, LevelFilterAndPrefixes)
{
    struct Row {
        const char* logLevel;
        std::vector<std::string> expected;
    } rows[] = {
        {"1", {"[Critical]  c", "[Error]     e"}},
        {"3", {"[Critical]  c", "[Error]     e", "[Warning]   w", "            i"}},
        {"5", {"[Critical]  c", "[Error]     e", "[Warning]   w", "            i", "            odd"}},
        {"-1", {}},
    };
    for (const Row& r : rows) {
        // Truncating the file before each row keeps one row's lines out of the next row's check.
        std::ofstream(path, std::ios::trunc).close();
        console->lines.clear();
        zov::g_log_level->SetValue(r.logLevel);
        zov::LogCritical("c");
        zov::LogError("e");
        zov::LogWarning("w");
        zov::LogInfo("i");
        zov::Engine::Instance()->Log(4, "odd"); // a level outside 0..3 gets the blank prefix
        EXPECT_EQ(BodyLines(), r.expected) << "g_log_level " << r.logLevel;
        EXPECT_EQ(console->lines.size(), r.expected.size()) << "g_log_level " << r.logLevel;
    }
    zov::g_log_level->SetValue("3");
}

// At level -1 the file stays empty, yet ConsolePrint still reaches the console at LL_INFO, with
// the UTF-8 bytes converted to the single wide character the test expects.
TEST_F(LogTest, ConsolePrintReachesOnlyTheConsole)
{
    zov::g_log_level->SetValue("-1");
    std::ofstream(path, std::ios::trunc).close();
    zov::ConsolePrint("answer %d \xc3\xa9", 42);
    ASSERT_EQ(console->lines.size(), 1u);
    EXPECT_EQ(console->lines[0].first, zov::LL_INFO);
    EXPECT_EQ(console->lines[0].second, L"answer 42 \u00e9");
    EXPECT_EQ(test::ReadFile(path), "");
}

// Rows around the limit: 1023 characters or fewer pass whole, while 1024 and 2000 are both cut to
// 1023 x's after the 12-space info prefix.
TEST_F(LogTest, LongMessagesAreCutAt1023Characters)
{
    struct Row {
        size_t length;
        size_t logged;
    } rows[] = {{1023, 1023}, {1024, 1023}, {2000, 1023}, {10, 10}};
    for (const Row& r : rows) {
        std::ofstream(path, std::ios::trunc).close();
        std::string message(r.length, 'x');
        zov::LogInfo("%s", message.c_str());
        std::vector<std::string> body = BodyLines();
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(body[0], "            " + std::string(r.logged, 'x')) << r.length;
    }
}

// Each thread logs 200 lines of 200 copies of one letter. All 400 lines must arrive, and each must
// hold a single letter, so a line mixed from both writers fails.
TEST_F(LogTest, LinesFromTwoThreadsStayWhole)
{
    std::ofstream(path, std::ios::trunc).close();
    auto writer = [](char c) {
        std::string text(200, c);
        for (int i = 0; i < 200; ++i)
            zov::LogInfo("%s", text.c_str());
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    std::vector<std::string> body = BodyLines();
    ASSERT_EQ(body.size(), 400u);
    for (const std::string& line : body)
        EXPECT_TRUE(line == "            " + std::string(200, 'a') ||
                    line == "            " + std::string(200, 'b'));
}

// Opening a path that already has content replaces that content. Destroying the log ends the file
// with "\nEnd of log.", 12 characters with no final newline, and the info line shows its 12-space
// prefix.
TEST(LogFile, CreationTruncatesAndDeletionAppendsTheFooter)
{
    std::string path = test::TempPath("footer.txt");
    std::ofstream(path) << "old content\n";
    {
        zov::Log log(path);
        log.Print(zov::LL_INFO, "line");
    }
    std::string text = test::ReadFile(path);
    EXPECT_EQ(text.find("old content"), std::string::npos);
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ(text.substr(text.size() - 12), "\nEnd of log.");
    EXPECT_NE(text.find("            line\n"), std::string::npos);
}

// A data folder that can't be written must not leave the game without a log.
TEST(LogFile, AFileThatCannotBeOpenedSendsTheLogToTheErrorOutputInItsOwnForm)
{
    ::testing::internal::CaptureStderr();
    {
        // When the file cannot be opened, standard error gets a notice and then the usual output:
        // header, blank line, the line itself, blank line and footer, six lines in all.
        zov::Log log("/nonexistent-folder/zov.log");
        log.Print(zov::LL_ERROR, "kept");
    }
    const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Can't open the log file /nonexistent-folder/zov.log: the log goes to the error output");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(Log started on \d\d:\d\d:\d\d at \d\d/\d\d/\d\d)")))
        << lines[1];
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(
        std::regex_match(lines[3], std::regex(R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d\d\d\]  \[Error\]     kept)")))
        << lines[3];
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "End of log.");
}

// A full disk: the file opens, but takes nothing.
TEST(LogFile, ALineThatAFullDiskDoesNotTakeGoesToTheErrorOutput)
{
    // Some systems have no /dev/full, so the test is skipped there. Where it exists, it opens but
    // takes no writes, and the test expects only the printed line on standard error.
    if (!std::ifstream("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ::testing::internal::CaptureStderr();
    {
        zov::Log log("/dev/full");
        log.Print(zov::LL_WARNING, "kept");
    }
    const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d\d\d\]  \[Warning\]   kept)")))
        << lines[0];
}

} // namespace
