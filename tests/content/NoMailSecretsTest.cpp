// Crash reports go through the player's own mail program: no mail server,
// account or password may be built into the code, the tools or the content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What a built-in mail account would need, lower case.
const char* const kSecrets[] = {"password", "smtp", "\"-pw\"", "\"-server\"", "\"-u\""};

std::string LowerFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

TEST(NoMailSecrets, NoServerAccountOrPasswordInCodeToolsOrContent)
{
    std::vector<std::string> found;
    int files = 0;
    for (const char* folder : {"game", "engine", "platform", "tools", "content"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ZOV_SOURCE_DIR) + "/" + folder)) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            const std::string text = LowerFile(entry.path());
            for (const char* secret : kSecrets)
                if (text.find(secret) != std::string::npos)
                    found.push_back(entry.path().string() + ": " + secret);
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

} // namespace
