#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// The folders of game/ stack: a file includes from its own folder and from
// those below it, never from one above.
namespace {

namespace fs = std::filesystem;

// The stack, ground first.
const std::map<std::string, int> kLevels = {
    {"base", 0},    // shared enumerations, the screen base and switcher, loading tasks, music, console variables
    {"player", 1},  // the player's saved data and settings
    {"effects", 2}, // the effects and their manager
    {"field", 3},   // the field, its cells and the configurations
    {"process", 4}, // the play screen
    {"screens", 5}, // the main menu and the map
    {"app", 6},     // the application, the console's commands, the crash reporter, the logo screen
};

// A game include that a file of folder may not have; empty when it may.
std::string Refusal(const std::string& folder, const std::string& included)
{
    const auto own = kLevels.find(folder);
    const auto other = kLevels.find(included);
    if (own == kLevels.end())
        return "its folder game/" + folder + " has no place in the stack";
    if (other == kLevels.end())
        return "game/" + included + " has no place in the stack";
    if (other->second > own->second)
        return "game/" + included + " stands above game/" + folder;
    return std::string();
}

// Every refused include of a file's text, one line each: "<file>:<line>:
// includes "<path>": <why>".
std::vector<std::string> UpwardIncludes(const std::string& file, const std::string& folder, std::istream& text)
{
    static const std::regex include("^\\s*#\\s*include\\s*\"game/([^/\"]+)/[^\"]*\"");
    std::vector<std::string> found;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include))
            continue;
        const std::string why = Refusal(folder, match[1]);
        if (!why.empty()) {
            const std::string path = match[0].str().substr(match[0].str().find('"'));
            found.push_back(file + ":" + std::to_string(number) + ": includes " + path + ": " + why);
        }
    }
    return found;
}

std::vector<std::string> UpwardIncludes(const std::string& folder, const std::string& text)
{
    std::istringstream in(text);
    return UpwardIncludes("file", folder, in);
}

} // namespace

TEST(GameFolderStack, OnlyAnIncludeFromAFolderAboveOrOutsideTheStackIsRefused)
{
    struct Case {
        const char* folder;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {"process", "#include \"game/app/Application.h\"\n", true},
        {"base", "  #  include \"game/player/PlayerProfile.h\" // note\n", true},
        {"field", "#include \"game/nowhere/Thing.h\"\n", true},
        {"nowhere", "#include \"game/base/GameState.h\"\n", true},
        {"process", "#include \"game/process/GameProcess.h\"\n", false},
        {"process", "#include \"game/field/GameField.h\"\n#include \"game/base/GameEnums.h\"\n", false},
        {"app", "#include \"game/screens/MainMenu.h\"\n", false},
        {"base", "// #include \"game/app/Application.h\"\n", false},
        {"base", "#include \"engine/core/Log.h\"\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpwardIncludes(c.folder, c.text).size(), c.refused ? 1u : 0u) << c.folder << ": " << c.text;
}

TEST(GameFolderStack, ARefusalNamesTheFileTheLineAndTheInclude)
{
    EXPECT_EQ(UpwardIncludes("field", "\n#include \"game/process/GameProcess.h\"\n"),
              std::vector<std::string>{
                  "file:2: includes \"game/process/GameProcess.h\": game/process stands above game/field"});
}

TEST(GameFolderStack, NoFileOfTheGameIncludesFromAFolderAboveItsOwn)
{
    const fs::path game = fs::path(ZOV_SOURCE_DIR) / "game";
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const fs::path relative = entry.path().lexically_relative(game);
        std::ifstream in(entry.path());
        ASSERT_TRUE(in) << entry.path();
        ++files;
        for (const std::string& refusal :
             UpwardIncludes("game/" + relative.generic_string(), relative.begin()->string(), in))
            ADD_FAILURE() << refusal;
    }
    EXPECT_GT(files, 100) << "the game's sources were not found under " << game;
}
