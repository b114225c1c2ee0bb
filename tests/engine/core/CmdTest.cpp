/*
 * Tests the engine's command registry: how a line splits into commands, how variables and commands
 * are refused or allowed under the developer, cheat and console-input settings, what debug logging
 * prints, and how exec runs command files within its limits on repeats, nesting, files and lines.
 * The fixture registers commands whose handlers append "name(tokens)" to gCalls and installs a
 * console that keeps every printed line with its level. Each test then compares both records
 * against a table of expected rows. Reset puts console input, developer, cheats, debug_cmd and log
 * level back to fixed values before and after every test, so each row starts from the same
 * settings.
 */
#include "support/SavedState.h"

#include "engine/core/Cmd.h"
#include "engine/core/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/ProfileManager.h"
#include "engine/core/Resource.h"
#include "engine/core/Script.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Console that prints nowhere: each line is kept with its level, converted to UTF-8 so tests
// compare plain strings, and each toggle is counted. The tests below expect level 3 for
// "Executing" notices and level 1 for errors.
struct RecordingConsole : zov::Console {
    std::vector<std::pair<int, std::string>> lines;
    int toggles = 0;
    void Clear() override { lines.clear(); }
    void Print(const int& level, const std::wstring& text) override
    {
        lines.emplace_back(level, plat::WideToUtf8(text));
    }
    void Toggle() override { ++toggles; }
    bool IsOpen() override { return false; }
};

// What the test commands were called with: "name(token,token)".
std::vector<std::string> gCalls;

// Re-reads the argument string the handler received with the script delimiters and Cmd::ReadToken,
// so quotes are gone from the record. For example, the args of a line `a "x y" "" z` are recorded
// as "a(x y,,z)": the empty quoted token still adds a slot.
void Record(const std::string& name, const std::string& args)
{
    std::string call = name + "(";
    // Advanced in place by both SkipDelimiters and ReadToken; the loop ends once skipping leaves
    // it at or past the end.
    unsigned int pos = 0;
    bool first = true;
    for (;;) {
        // Delimiters are skipped before the end test, so trailing blanks never add an empty token.
        zov::SkipDelimiters(args, pos, zov::_ScriptBaseDelimiters::Get());
        if (pos >= args.size())
            break;
        if (!first)
            call += ",";
        call += zov::Cmd::ReadToken(args, pos);
        first = false;
    }
    gCalls.push_back(call + ")");
}

// The engine's registry with a few recording commands and a console that
// keeps every line printed to it.
class CmdTest : public test::RestoringTest {
protected:
    // Registers "a" and "b" with no flags, each recording under its own name. The lambda copies
    // the pointer to a string literal, which lives for the whole program.
    void SetUp() override
    {
        zov::Cmd* cmd = zov::Cmd::Instance();
        for (const char* name : {"a", "b"})
            cmd->RegisterCommand(
                name, [name](std::string args) { Record(name, args); }, 0);
        // A taken name keeps its first command, whatever the case.
        cmd->RegisterCommand(
            "A", [](std::string args) { Record("second a", args); }, zov::CF_DISABLED);
        // Registration must not leave entries in the record the tests compare.
        gCalls.clear();
        // A fresh console per test, so the toggle count and lines start empty.
        console.reset(new RecordingConsole);
        zov::Engine::Instance()->SetConsole(console);
        Reset();
    }
    // Detaches the console first, so the engine no longer holds this test's console once the
    // fixture is gone.
    void TearDown() override
    {
        zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>());
        // Files whose removal fails, such as names pushed twice, are left alone; std::remove just
        // returns an error.
        for (const std::string& f : files)
            std::remove(f.c_str());
        Reset();
    }
    // The message tables assume exactly these settings: input not from the console, developer and
    // cheats off, no command debug log, log level 3.
    void Reset()
    {
        zov::Cmd::Instance()->SetConsoleInput(0);
        zov::g_developer->SetValue("0");
        zov::g_cheats->SetValue("0");
        zov::g_debug_cmd->SetValue("0");
        zov::g_log_level->SetValue("3");
    }
    // Text only; tests that check a level read console->lines directly.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const auto& l : console->lines)
            out.push_back(l.second);
        return out;
    }
    // Both records are cleared first, so the result holds only what this one line caused.
    std::vector<std::string> Run(const std::string& line)
    {
        gCalls.clear();
        console->lines.clear();
        zov::Cmd::Instance()->Execute(line);
        return Messages();
    }
    // A command file in the working folder, which the file system searches by default.
    std::string WriteFile(const std::string& base, const std::string& content)
    {
        // The process id keeps concurrent runs of the test binary from sharing files. Binary mode
        // keeps "\r\n" and lone "\r" exactly as given, and the temporary stream closes, and so
        // flushes, before the statement ends.
        std::string name = "cmdtest_" + std::to_string(getpid()) + "_" + base;
        std::ofstream(name, std::ios::binary) << content;
        files.push_back(name);
        return name;
    }
    // Shared with the engine through SetConsole, which takes a pointer to the base Console.
    boost::shared_ptr<RecordingConsole> console;
    std::vector<std::string> files;
};

typedef std::vector<std::string> Strings;

TEST_F(CmdTest, LinesSplitIntoCommandsAtTokensBeginningWithSemicolon)
{
    struct Row {
        const char* line;
        Strings calls;
        Strings messages;
    } rows[] = {
        {"a ;b c", {"a()", "b(c)"}, {}},
        {"a ; b", {"a()", "b()"}, {}},
        {";;a", {"a()"}, {}},
        {"a; b", {}, {"Unknown command: a;"}}, // b is its argument
        {"a;b", {}, {"Unknown command: a;b"}},
        {"a x ;;; b y ;", {"a(x)", "b(y)"}, {}},
        {"A x\tY", {"a(x,Y)"}, {}},
        {"", {}, {}},
        {"   \t ", {}, {}},
        {"// a", {}, {}},
        {"/* a */ ", {}, {}},
        {"a x /* b */ y // ;b", {"a(x,y)"}, {}},
        {"a /* never closed ;b", {"a()"}, {}},
        {"a \"x y\" \"\" z", {"a(x y,,z)"}, {}},
        {"a \"q\\\"x\" \"back\\\\\" TextureCache\\", {"a(q\"x,back\\,TextureCache\\)"}, {}},
        {"a \"x\"y", {"a(x,y)"}, {}},
        {"nosuch 1 ; A", {"a()"}, {"Unknown command: nosuch"}},
        {"NoSuch", {}, {"Unknown command: nosuch"}},
    };
    // Messages are checked before calls, because Run clears gCalls at its start.
    for (const Row& r : rows) {
        EXPECT_EQ(Run(r.line), r.messages) << r.line;
        EXPECT_EQ(gCalls, r.calls) << r.line;
    }
}

// A bare name prints the value and default, and a name with arguments sets only the first of them.
// Cheats do not unlock developer variables, while developer unlocks cheat variables. Changes to
// g_cheats here are ignored without a message. g_logfile and snd_on refuse any change made through
// console input.
TEST_F(CmdTest, VariablesQueriedAndSetUnderTheirFlags)
{
    struct Row {
        const char* line;
        const char* developer;
        const char* cheats;
        int consoleInput;
        const char* name;
        const char* value; // the value afterwards
        Strings messages;
        bool consoleOnly; // printed by the console channel, not the log
    } rows[] = {
        {"r_background", "0", "0", 0, "r_background", "0", {"r_background is \"0\" (default: \"0\")"}, true},
        {"G_DEVELOPER", "0", "0", 0, "g_developer", "0", {"g_developer is \"0\" (default: \"0\")"}, true},
        {"g_cheats", "0", "0", 1, "g_cheats", "0", {"g_cheats is \"0\" (default: \"0\")"}, true},
        {"r_background 1 2", "0", "0", 0, "r_background", "1", {"r_background changed to \"1\""}, false},
        {"R_Background 7", "0", "0", 1, "r_background", "7", {"r_background changed to \"7\""}, false},
        {"r_device_type \"hal x\"",
         "0",
         "0",
         0,
         "r_device_type",
         "hal x",
         {"r_device_type changed to \"hal x\""},
         false},
        // clang-format off
        {"g_texture_cache_folder TextureCache\\", "0", "0", 0, "g_texture_cache_folder", "TextureCache\\",
         {"g_texture_cache_folder changed to \"TextureCache\\\"" }, false},
        {"g_debug_temp_var 5", "0", "0", 0, "g_debug_temp_var", "0",
         {"Variable g_debug_temp_var is for developers only."}, true},
        {"g_debug_temp_var 5", "0", "1", 0, "g_debug_temp_var", "0",
         {"Variable g_debug_temp_var is for developers only."}, true},
        // clang-format on
        {"g_debug_temp_var 5", "1", "0", 0, "g_debug_temp_var", "5", {"g_debug_temp_var changed to \"5\""}, false},
        // clang-format off
        {"r_wireframe 1", "0", "0", 0, "r_wireframe", "0",
         {"Variable r_wireframe is a cheat variable. Enable cheats to use this variable."}, true},
        // clang-format on
        {"r_wireframe 1", "0", "1", 0, "r_wireframe", "1", {"r_wireframe changed to \"1\""}, false},
        {"r_wireframe 1", "1", "0", 0, "r_wireframe", "1", {"r_wireframe changed to \"1\""}, false},
        {"g_cheats 1", "0", "0", 1, "g_cheats", "0", {}, true},
        {"g_cheats 1", "1", "0", 0, "g_cheats", "0", {}, true},
        {"g_logfile x", "0", "0", 1, "g_logfile", "zov.log", {"Variable g_logfile can't be modified."}, true},
        {"g_logfile x", "0", "0", 0, "g_logfile", "x", {"g_logfile changed to \"x\""}, false},
        {"snd_on 0", "1", "0", 1, "snd_on", "1", {"Variable snd_on can't be modified."}, true},
    };
    for (const Row& r : rows) {
        // Each row runs twice: at level 3 every message shows, and at -1 only the console-channel
        // ones do.
        for (int logLevel : {3, -1}) {
            zov::Var* v = zov::Cmd::Instance()->FindVar(r.name);
            ASSERT_NE(v, nullptr) << r.name;
            // Each run starts from the default, so the expected value depends only on the row, not
            // on earlier rows.
            v->SetValue(v->GetDefault());
            zov::g_developer->SetValue(r.developer);
            zov::g_cheats->SetValue(r.cheats);
            zov::Cmd::Instance()->SetConsoleInput(r.consoleInput);
            zov::g_log_level->SetValue(std::to_string(logLevel));
            Strings messages = Run(r.line);
            // Restored straight after the line runs, so the next setup and row are not logged at
            // -1.
            zov::g_log_level->SetValue("3");
            EXPECT_EQ(v->GetValue(), r.value) << r.line;
            // With logging off only the console channel is left.
            if (logLevel == 3 || r.consoleOnly)
                EXPECT_EQ(messages, r.messages) << r.line << " at log level " << logLevel;
            else
                EXPECT_EQ(messages, Strings()) << r.line << " at log level " << logLevel;
            v->SetValue(v->GetDefault());
        }
    }
}

// A developer command needs g_developer and is not unlocked by cheats. A cheat command runs with
// either setting. A disabled command is skipped silently, and the command after it still runs.
TEST_F(CmdTest, CommandFlagsRefuseOrSilence)
{
    zov::Cmd* cmd = zov::Cmd::Instance();
    // Flags are taken from the first registration: give the test commands theirs here.
    cmd->RegisterCommand(
        "flagdev", [](std::string a) { Record("flagdev", a); }, zov::CF_DEVELOPER);
    cmd->RegisterCommand(
        "flagcheat", [](std::string a) { Record("flagcheat", a); }, zov::CF_CHEAT);
    cmd->RegisterCommand(
        "flagoff", [](std::string a) { Record("flagoff", a); }, zov::CF_DISABLED);
    struct Row {
        const char* line;
        const char* developer;
        const char* cheats;
        Strings calls;
        Strings messages;
    } rows[] = {
        {"FlagDev x", "0", "0", {}, {"Command flagdev is for developers only."}},
        {"flagdev x", "0", "1", {}, {"Command flagdev is for developers only."}},
        {"flagdev x", "1", "0", {"flagdev(x)"}, {}},
        {"flagcheat", "0", "0", {}, {"Command flagcheat is a cheat command. Enable cheats to use this command."}},
        {"flagcheat", "0", "1", {"flagcheat()"}, {}},
        {"flagcheat", "1", "0", {"flagcheat()"}, {}},
        {"flagoff ; a", "1", "1", {"a()"}, {}},
    };
    for (const Row& r : rows) {
        zov::g_developer->SetValue(r.developer);
        zov::g_cheats->SetValue(r.cheats);
        EXPECT_EQ(Run(r.line), r.messages) << r.line;
        EXPECT_EQ(gCalls, r.calls) << r.line;
    }
}

// The debug log repeats the name as typed and each argument in quotes, while the handler's record
// still shows the tokens unquoted.
TEST_F(CmdTest, DebugCmdLogsTheRebuiltCommand)
{
    zov::g_debug_cmd->SetValue("1");
    EXPECT_EQ(Run("A x \"y z\""), Strings({"Executing \"A\" \"x\" \"y z\" ..."}));
    EXPECT_EQ(gCalls, Strings({"a(x,y z)"}));
    // Variables are not commands: nothing extra is logged for them.
    EXPECT_EQ(Run("r_background"), Strings({"r_background is \"0\" (default: \"0\")"}));
}

// Through Execute, a handler gets each token quoted and set off by spaces, and " " when there are
// none. ExecuteCommand with a bare name passes "". ExecuteCommand("") calls no handler, so four
// calls give three entries.
TEST_F(CmdTest, HandlersReceiveTheRebuiltArguments)
{
    std::vector<std::string> received;
    zov::Cmd::Instance()->RegisterCommand(
        "rawargs", [&received](std::string a) { received.push_back(a); }, 0);
    Run("rawargs");
    Run("rawargs  exec   config.ini");
    zov::Cmd::Instance()->ExecuteCommand("rawargs");
    zov::Cmd::Instance()->ExecuteCommand("");
    EXPECT_EQ(received, Strings({" ", " \"exec\" \"config.ini\" ", ""}));
}

TEST_F(CmdTest, BuiltInCommandsExist)
{
    // Every built-in has flags 0, so none is refused under the settings Reset leaves.
    for (const char* name : {"bind", "bindc", "console_toggle", "exec", "profile_pause", "profile_resume"}) {
        const zov::Cmd::CommandEntry* e = zov::Cmd::Instance()->FindCommandEntry(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->flags, 0) << name;
    }
    // console_toggle ignores its arguments and matches in any case: two toggles.
    EXPECT_EQ(Run("console_toggle ignored ; CONSOLE_TOGGLE"), Strings());
    EXPECT_EQ(console->toggles, 2);
    // Static so the capture-free hooks can reach them. They are reset here because statics keep
    // their values from one run to the next.
    static int pauses, resumes;
    pauses = resumes = 0;
    zov::ProfileManager::Instance()->SetExternalHooks([] { ++pauses; }, [] { ++resumes; });
    Run("profile_pause ; profile_pause ; profile_resume");
    // The hooks are removed before the counts are checked, so nothing later reaches these statics.
    zov::ProfileManager::Instance()->SetExternalHooks(nullptr, nullptr);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(resumes, 1);
    // With no console attached, console_toggle has nothing to act on. The fixture still holds the
    // old console, so its count can be read.
    zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>());
    zov::Cmd::Instance()->Execute("console_toggle"); // no console: nothing to toggle
    EXPECT_EQ(console->toggles, 2);
}

// CR, LF and CR LF each end a line, in any mix, and blank lines run nothing. Tokens after the file
// name are ignored, and one "Executing" notice is printed per file.
TEST_F(CmdTest, ExecRunsEveryLineWhateverTheLineEnd)
{
    struct Row {
        const char* what;
        std::string content;
        Strings calls;
    } rows[] = {
        {"CR LF", "a 1\r\n\r\nb 2\r\na 3", {"a(1)", "b(2)", "a(3)"}},
        {"CR", "a 1\rb 2\r\ra 3\r", {"a(1)", "b(2)", "a(3)"}},
        {"LF", "a 1\nb 2\n\na 3\n", {"a(1)", "b(2)", "a(3)"}},
        {"mixed", "a 1\r\n\nb 2\ra 3\n\rb 4", {"a(1)", "b(2)", "a(3)", "b(4)"}},
        {"comments", "// settings\r\na 1 // one\r\n/* b 2 */ b 3\r\n", {"a(1)", "b(3)"}},
        {"split lines", "a 1 ; b 2\r\n;;a 3", {"a(1)", "b(2)", "a(3)"}},
        {"empty", "", {}},
        {"blank lines", "\r\n \r\n\t", {}},
    };
    for (const Row& r : rows) {
        // Every row rewrites the same file under the same name.
        std::string name = WriteFile("lines.cfg", r.content);
        EXPECT_EQ(Run("exec " + name + " ignored.cfg"), Strings({"Executing " + name + "..."})) << r.what;
        EXPECT_EQ(gCalls, r.calls) << r.what;
    }
}

// With no file name, or only a comment, exec prints its usage. A missing file gives the notice at
// level 3, then the error at level 1.
TEST_F(CmdTest, ExecMessages)
{
    EXPECT_EQ(Run("exec"), Strings({"Use: exec <filename>"}));
    EXPECT_EQ(Run("exec // comment"), Strings({"Use: exec <filename>"}));
    Run("exec cmdtest_missing.cfg");
    ASSERT_EQ(console->lines.size(), 2u);
    EXPECT_EQ(console->lines[0], std::make_pair(3, std::string("Executing cmdtest_missing.cfg...")));
    EXPECT_EQ(console->lines[1], std::make_pair(1, std::string("Can't open file \"cmdtest_missing.cfg\"")));
    // The message "Use: ..." belongs to the console only; the others to the log.
    zov::g_log_level->SetValue("-1");
    // At log level -1 only the usage line is left, which shows the missing-file messages go
    // through the log.
    EXPECT_EQ(Run("exec ; exec cmdtest_missing.cfg"), Strings({"Use: exec <filename>"}));
}

// The console-input setting still applies to lines read from a file, so a file run from the
// console cannot change snd_on.
TEST_F(CmdTest, ExecFromTheConsoleCannotSetConsoleProtectedVariables)
{
    std::string name = WriteFile("protected.cfg", "snd_on 0\r\n");
    zov::Cmd::Instance()->SetConsoleInput(1);
    Run("exec " + name);
    EXPECT_EQ(zov::snd_on->GetValue(), "1");
    EXPECT_EQ(Messages().back(), "Variable snd_on can't be modified.");
    zov::Cmd::Instance()->SetConsoleInput(0);
    Run("exec " + name);
    EXPECT_EQ(zov::snd_on->GetValue(), "0");
    EXPECT_EQ(Messages().back(), "snd_on changed to \"0\"");
    // Back to the default, so later tests find snd_on as they expect.
    zov::snd_on->SetValue("1");
}

// A file that execs itself is refused, even when its name is written in capitals, and the rest of
// the file still runs.
TEST_F(CmdTest, ExecThatRunsItselfIsRefused)
{
    std::string self = "cmdtest_" + std::to_string(getpid()) + "_self.cfg";
    std::string upper = self;
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    WriteFile("self.cfg", "a 1\r\nexec " + self + "\r\nEXEC " + upper + "\r\na 2");
    EXPECT_EQ(Run("exec " + self),
              Strings({"Executing " + self + "...", "Executing " + self + "...",
                       "Can't execute file \"" + self + "\": it is already being executed",
                       "Executing " + upper + "...",
                       "Can't execute file \"" + upper + "\": it is already being executed"}));
    EXPECT_EQ(gCalls, Strings({"a(1)", "a(2)"}));
    // The first refusal is the third line printed, and it is printed at error level.
    EXPECT_EQ(console->lines[2].first, 1);

    // a -> b -> a: the inner a is refused, both files finish.
    std::string first = "cmdtest_" + std::to_string(getpid()) + "_first.cfg";
    std::string second = "cmdtest_" + std::to_string(getpid()) + "_second.cfg";
    WriteFile("first.cfg", "a 1\nexec " + second + "\na 2\n");
    WriteFile("second.cfg", "b 1\nexec " + first + "\nb 2\n");
    // Notices for first, second and the refused first again, then the refusal itself: four lines
    // in all.
    Strings messages = Run("exec " + first);
    EXPECT_EQ(gCalls, Strings({"a(1)", "b(1)", "b(2)", "a(2)"}));
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[3], "Can't execute file \"" + first + "\": it is already being executed");

    // Once a file has finished it may be run again.
    Run("exec " + first + " ; exec " + first);
    EXPECT_EQ(gCalls.size(), 8u);
}

// Only kMaxExecDepth files of the chain run. If the limit were 4, files 0 to 3 would record
// a(0)..a(3) and then b(3)..b(0), which is 8 calls, and file 4 would be refused by name.
TEST_F(CmdTest, ExecNestingIsLimited)
{
    // A chain of distinct files, each running the next.
    const int count = zov::Cmd::kMaxExecDepth + 3;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("cmdtest_" + std::to_string(getpid()) + "_chain" + std::to_string(i) + ".cfg");
    for (int i = 0; i < count; ++i)
        WriteFile("chain" + std::to_string(i) + ".cfg",
                  "a " + std::to_string(i) + "\n" + (i + 1 < count ? "exec " + names[i + 1] : std::string()) +
                      "\nb " + std::to_string(i) + "\n");
    Strings messages = Run("exec " + names[0]);
    const int depth = zov::Cmd::kMaxExecDepth;
    ASSERT_EQ(gCalls.size(), 2u * depth);
    EXPECT_EQ(gCalls[depth - 1], "a(" + std::to_string(depth - 1) + ")");
    EXPECT_EQ(gCalls[depth], "b(" + std::to_string(depth - 1) + ")");
    EXPECT_EQ(messages.back(),
              "Can't execute file \"" + names[depth] + "\": more than " + std::to_string(depth) + " files nested");
}

// Folders made by a test, removed with it.
struct Folders {
    std::vector<std::string> names;
    // Removes each whole tree made by Make.
    ~Folders()
    {
        for (const std::string& n : names)
            std::filesystem::remove_all(n);
    }
    std::string Make(const std::string& name)
    {
        std::filesystem::create_directories(name);
        // Only the top folder (the text before the first '/', or the whole name when there is
        // none) is kept, so removing it removes everything below.
        names.push_back(name.substr(0, name.find('/')));
        return name;
    }
};

// Every alias of the running file is refused: dotted folders, either slash, a trip through a
// subfolder and back, an absolute path, and links. A hard link has a path of its own, so only
// comparing the file itself can tell it apart.
TEST_F(CmdTest, ExecRefusesEveryNameOfAFileItIsRunning)
{
    const std::string pid = std::to_string(getpid());
    const std::string self = "cmdtest_" + pid + "_self.cfg";
    Folders folders;
    folders.Make("cmdtest_" + pid + "_sub");
    const std::string symlink = "cmdtest_" + pid + "_symlink.cfg";
    const std::string hardlink = "cmdtest_" + pid + "_hardlink.cfg";
    const struct {
        const char* what;
        std::string alias;
    } rows[] = {
        {"dot folder", ".\\" + self},
        {"two dot folders", ".\\.\\" + self},
        {"slash", "./" + self},
        {"folder and back", "cmdtest_" + pid + "_sub\\..\\" + self},
        {"absolute path", std::filesystem::current_path().string() + "/" + self},
        {"symbolic link", symlink},
        {"hard link", hardlink},
    };
    for (const auto& r : rows) {
        // The file is rewritten to exec this row's alias. The links are removed first because
        // create_symlink and create_hard_link fail when the name already exists.
        WriteFile("self.cfg", "a 1\nexec " + r.alias + "\na 2");
        std::filesystem::remove(symlink);
        std::filesystem::remove(hardlink);
        std::filesystem::create_symlink(self, symlink);
        std::filesystem::create_hard_link(self, hardlink);
        // Pushed again on every row so TearDown removes them; a repeated name only fails to
        // remove.
        files.push_back(symlink);
        files.push_back(hardlink);
        EXPECT_EQ(Run("exec " + self),
                  Strings({"Executing " + self + "...", "Executing " + r.alias + "...",
                           "Can't execute file \"" + r.alias + "\": it is already being executed"}))
            << r.what;
        EXPECT_EQ(gCalls, Strings({"a(1)", "a(2)"})) << r.what;
    }
}

// Each line names the file itself another way: nine ways used to mean nine
// to the power of the nesting limit runs.
TEST_F(CmdTest, ExecOfAFileThatNamesItselfNineWaysRunsItOnce)
{
    const std::string self = "cmdtest_" + std::to_string(getpid()) + "_config.ini";
    std::string content = "a 1\n";
    // Row i puts i copies of ".\\" before the name: 0 gives the plain name, 2 gives ".\\.\\name".
    for (int i = 0; i < 9; ++i) {
        std::string dots;
        for (int j = 0; j < i; ++j)
            dots += ".\\";
        content += "exec " + dots + self + "\n";
    }
    WriteFile("config.ini", content);
    Strings messages = Run("exec " + self);
    EXPECT_EQ(gCalls, Strings({"a(1)"}));
    // One notice for the outer run, then a notice and a refusal for each of the nine lines: 19
    // lines.
    EXPECT_EQ(messages.size(), 1u + 9 * 2);
}

// Distinct files, each running the next level nine times: unbounded, five
// levels would run 9^5 files.
TEST_F(CmdTest, OneExecRunsABoundedNumberOfFiles)
{
    // File i records a(i) and then execs file i+1 nine times; the last file only records.
    const int levels = 5;
    std::vector<std::string> names;
    for (int i = 0; i < levels; ++i)
        names.push_back("cmdtest_" + std::to_string(getpid()) + "_level" + std::to_string(i) + ".cfg");
    for (int i = 0; i < levels; ++i) {
        std::string content = "a " + std::to_string(i) + "\n";
        for (int j = 0; i + 1 < levels && j < 9; ++j)
            content += "exec " + names[i + 1] + "\n";
        WriteFile("level" + std::to_string(i) + ".cfg", content);
    }
    Strings messages = Run("exec " + names[0]);
    const int bound = zov::Cmd::kMaxExecFiles;
    // Every file that runs records exactly one call, so the number of calls equals the number of
    // files run.
    EXPECT_EQ(gCalls.size(), static_cast<size_t>(bound));
    int errors = 0;
    for (const auto& line : console->lines)
        errors += line.first == 1;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "Can't execute file \"" + names[levels - 1] + "\": more than " + std::to_string(bound) +
                             " files run by one exec"),
              1);
    // The counts show that once one file is refused, no further notice or error follows for the
    // rest of that exec.
    EXPECT_EQ(messages.size(),
              static_cast<size_t>(bound) + 2); // one "Executing" each, the refused one's, the error

    // The next exec starts afresh.
    Run("exec " + names[levels - 1]);
    EXPECT_EQ(gCalls, Strings({"a(" + std::to_string(levels - 1) + ")"}));
}

TEST_F(CmdTest, OneExecRunsABoundedNumberOfLines)
{
    // The inner file holds exactly kMaxExecLines lines.
    const int bound = zov::Cmd::kMaxExecLines;
    std::string inner;
    for (int i = 0; i < bound; ++i)
        inner += "b " + std::to_string(i) + "\n";
    const std::string innerName = WriteFile("many_lines.cfg", inner);
    const std::string outer = WriteFile("outer.cfg", "a 1\nexec " + innerName + "\na 2\n");
    Strings messages = Run("exec " + outer);
    // The outer file's first two lines count too: the inner file stops two short, the outer goes no further.
    ASSERT_EQ(gCalls.size(), static_cast<size_t>(bound) - 1);
    EXPECT_EQ(gCalls.back(), "b(" + std::to_string(bound - 3) + ")");
    EXPECT_EQ(messages.back(), "Stopped executing file \"" + innerName + "\": more than " + std::to_string(bound) +
                                   " lines run by one exec");
    // The stop is reported at error level, and nothing prints after it, not even for the outer "a
    // 2".
    EXPECT_EQ(console->lines.back().first, 1);
}

// The folder part of a path is kept as written; only the file name is
// lower-cased, as every resource name is.
TEST_F(CmdTest, ExecKeepsTheFolderOfAPathAsWritten)
{
    // The capital in the folder name is what tells a kept folder from a lower-cased one.
    const std::string folder = "Cmdtest_" + std::to_string(getpid()) + "_Data";
    Folders folders;
    folders.Make(folder + "/Keys");
    // Written straight into the folder rather than through WriteFile, so the Folders destructor
    // removes it along with the tree.
    std::ofstream(folder + "/Keys/keys.cfg", std::ios::binary) << "a 1\r\n";
    const struct {
        const char* what;
        std::string path;
        bool found;
    } rows[] = {
        {"backslashes", folder + "\\Keys\\Keys.CFG", true},
        {"slashes", folder + "/Keys/keys.cfg", true},
        {"absolute", std::filesystem::current_path().string() + "/" + folder + "/Keys/KEYS.cfg", true},
        {"folder lower-cased", zov::LowerName(folder) + "\\keys\\keys.cfg", false},
    };
    for (const auto& r : rows) {
        Strings messages = Run("exec " + r.path);
        if (r.found) {
            EXPECT_EQ(messages, Strings({"Executing " + r.path + "..."})) << r.what;
            EXPECT_EQ(gCalls, Strings({"a(1)"})) << r.what;
        } else {
            EXPECT_EQ(messages.back(), "Can't open file \"" + r.path + "\"") << r.what;
            EXPECT_TRUE(gCalls.empty()) << r.what;
        }
    }
}

} // namespace
