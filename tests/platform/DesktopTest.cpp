// The wallpaper handed to the desktop: fake desktop tools on PATH record
// the argument vectors they are given, one line each.
#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "platform/host/Desktop.h"
#include "platform/host/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of the wallpaper table: the desktop named in XDG_CURRENT_DESKTOP, the fake tools to
// install, and what SetDesktopWallpaper must return and run.
struct DesktopCase {
    // Also the test's name, through the printer below and the name generator at the end of the
    // table.
    const char* name;
    const char* desktop;
    std::vector<std::string> tools;   // fakes placed on PATH
    const char* failingTool;          // this one exits with 4
    // The expected return value; when true the failure text must stay empty, when false it must
    // contain the failure fragment.
    bool succeeds;
    std::vector<std::string> calls;   // "tool|arg|arg..."; WALL stands for the picture's path, URI for its URI
    const char* failure;              // part of the reason
};

// Prints a case as its name alone, so a failing case is reported by that name instead of a byte
// dump.
std::ostream& operator<<(std::ostream& out, const DesktopCase& c)
{
    return out << c.name;
}

class DesktopWallpaper : public ::testing::TestWithParam<DesktopCase> {
protected:
    void SetUp() override
    {
        const DesktopCase& c = GetParam();
        // The log path is absolute because it is written into each fake script, which may run from
        // any working folder.
        log = std::filesystem::absolute(scratch.Path("calls.log")).string();
        for (const std::string& tool : c.tools) {
            std::string body = "#!/bin/sh\n{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; "
                               "printf '\\n'; } >> '" + log + "'\n";
            // Only the listing call "-c xfce4-desktop -l" has -l as its third argument; it prints
            // properties of two monitors, and the expected calls set image-style and last-image on
            // both, HDMI-1 included although only its last-image is listed.
            if (tool == "xfconf-query")
                body += "if [ \"$3\" = -l ]; then printf '/backdrop/screen0/monitorDP-1/workspace0/last-image\\n"
                        "/backdrop/screen0/monitorDP-1/workspace0/image-style\\n"
                        "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\\n'; fi\n";
            // The exit comes after the log line, so a failing tool's call is still recorded, as
            // the FailingTool case expects.
            if (c.failingTool && tool == c.failingTool)
                body += "exit 4\n";
            scratch.Write("bin/" + tool, body);
            // Owner read, write and execute; without execute permission the fake could not be run
            // from PATH.
            std::filesystem::permissions(scratch.Path("bin/" + tool), std::filesystem::perms::owner_all);
        }
        // Made even when a case has no tools, so PATH names an existing, empty folder in the
        // MissingTool case.
        std::filesystem::create_directories(scratch.Path("bin"));
        // A space and a # in the picture's path exercise the escaping in both the plain path and
        // the URI.
        scratch.Write("my pictures/wall #1.bmp", "BM");
    }

    // Reads the log back, one call per line; when no fake ran the file does not exist and the list
    // is empty, as the cases without calls expect.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    test::ScratchFolder scratch{"desktop"};
    std::string log;
};

TEST_P(DesktopWallpaper, RunsTheDesktopsOwnToolWithExactArguments)
{
    const DesktopCase& c = GetParam();
    // PATH holds only the fakes' folder, so every tool the code can find is one written in SetUp.
    test::ScopedEnv path("PATH", std::filesystem::absolute(scratch.Path("bin")).c_str());
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.desktop);
    const std::string wall = std::filesystem::absolute(scratch.Path("my pictures/wall #1.bmp")).string();
    std::string uri = "file://";
    for (char ch : wall)
        uri += ch == ' ' ? std::string("%20") : ch == '#' ? std::string("%23") : std::string(1, ch);

    std::string failure;
    // The engine's form of the path: backslashes between folders.
    std::string enginePath = scratch.Name() + "\\my pictures\\wall #1.bmp";
    // The expected calls carry the absolute forward-slash path, so the engine's relative backslash
    // form must be turned into it before any tool runs.
    EXPECT_EQ(plat::SetDesktopWallpaper(enginePath, failure), c.succeeds);
    if (c.succeeds)
        EXPECT_EQ(failure, "");
    else
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;

    std::vector<std::string> expected;
    // Placeholders are replaced at every occurrence, so one expected line may name the picture
    // more than once.
    for (std::string call : c.calls) {
        for (size_t at; (at = call.find("WALL")) != std::string::npos;)
            call.replace(at, 4, wall);
        for (size_t at; (at = call.find("URI")) != std::string::npos;)
            call.replace(at, 3, uri);
        expected.push_back(call);
    }
    EXPECT_EQ(Calls(), expected);
}

const char* kGnome = "gsettings|set|org.gnome.desktop.background|";
const char* kXfce = "xfconf-query|-c|xfce4-desktop|-p|/backdrop/screen0/";

// Unknown or empty desktop names and a missing gsettings must fail before any tool runs, hence
// their empty call lists; "ubuntu:GNOME" shows the colon-separated list is searched past its first
// entry.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopWallpaper,
    ::testing::Values(
        DesktopCase{"Gnome",
                    "GNOME",
                    {"gsettings"},
                    nullptr,
                    true,
                    {std::string(kGnome) + "picture-options|stretched", std::string(kGnome) + "picture-uri|URI",
                     std::string(kGnome) + "picture-uri-dark|URI"},
                    ""},
        DesktopCase{"GnomeFamilyListedSecond",
                    "ubuntu:GNOME",
                    {"gsettings"},
                    nullptr,
                    true,
                    {std::string(kGnome) + "picture-options|stretched", std::string(kGnome) + "picture-uri|URI",
                     std::string(kGnome) + "picture-uri-dark|URI"},
                    ""},
        DesktopCase{"XfceEveryMonitor",
                    "XFCE",
                    {"xfconf-query"},
                    nullptr,
                    true,
                    {"xfconf-query|-c|xfce4-desktop|-l",
                     std::string(kXfce) + "monitorDP-1/workspace0/image-style|-n|-t|int|-s|3",
                     std::string(kXfce) + "monitorDP-1/workspace0/last-image|-n|-t|string|-s|WALL",
                     std::string(kXfce) + "monitorHDMI-1/workspace0/image-style|-n|-t|int|-s|3",
                     std::string(kXfce) + "monitorHDMI-1/workspace0/last-image|-n|-t|string|-s|WALL"},
                    ""},
        DesktopCase{"Kde", "KDE", {"plasma-apply-wallpaperimage"}, nullptr, true,
                    {"plasma-apply-wallpaperimage|WALL"}, ""},
        DesktopCase{"UnknownDesktop", "Amiga", {"gsettings"}, nullptr, false, {}, "\"Amiga\" is unknown"},
        DesktopCase{"NoDesktop", "", {"gsettings"}, nullptr, false, {}, "XDG_CURRENT_DESKTOP is empty"},
        DesktopCase{"MissingTool", "GNOME", {}, nullptr, false, {}, "the desktop tool gsettings is missing"},
        DesktopCase{"FailingTool", "KDE", {"plasma-apply-wallpaperimage"}, "plasma-apply-wallpaperimage", false,
                    {"plasma-apply-wallpaperimage|WALL"}, "plasma-apply-wallpaperimage failed (exit code 4)"}),
    [](const ::testing::TestParamInfo<DesktopCase>& info) { return std::string(info.param.name); });

// printf runs directly: the space, the $(x) and the quote come back as written, where a shell
// would have split, substituted or broken them; a program that cannot be found is reported as not
// started rather than by an exit code.
TEST(ProgramRun, ArgumentsReachTheProgramUnreadByAShell)
{
    const plat::ProgramRun run = plat::RunProgram({"printf", "%s|", "a b", "$(x)", "'; rm -rf /"});
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "a b|$(x)|'; rm -rf /|");
    EXPECT_FALSE(plat::RunProgram({"no-such-program-anywhere"}).started);
    EXPECT_EQ(plat::RunProgram({"sh", "-c", "exit 9"}).exitCode, 9);
}

} // namespace
