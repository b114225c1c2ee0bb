// The temporary paths and file reading of the shared test helpers, for the game's tests,
// which bring their own application instead of the engine tests' one.
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace test {

std::string TempPath(const std::string& name)
{
    static int counter = 0;
    std::ostringstream s;
    s << ::testing::TempDir() << "zov_game_" << getpid() << "_" << counter++ << "_" << name;
    return s.str();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace test
