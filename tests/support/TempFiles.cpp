// Temporary paths and file reading for the tests of both executables: apart
// from TestApplication.cpp, whose application the game's tests replace.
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
    s << ::testing::TempDir() << "zov_" << getpid() << "_" << counter++ << "_" << name;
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
