#include "support/TestApplication.h"

#include "engine/core/Cmd.h"
#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {
zov::Application* gApp = nullptr;

// Every test process starts with the registry built first, as the program
// does, and windows that live in memory only.
struct Environment : ::testing::Environment {
    void SetUp() override
    {
        zov::Cmd::Instance();
        plat::SetWindowBackend(plat::WindowBackend::Null);
    }
};
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace

zov::Application* zov::GetApplication()
{
    static zov::Application plain;
    return gApp ? gApp : &plain;
}

namespace test {

void SetApplication(zov::Application* app)
{
    gApp = app;
}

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
