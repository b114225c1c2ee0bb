#include "support/TestApplication.h"

#include "engine/core/Cmd.h"
#include "platform/host/Platform.h"

#include <gtest/gtest.h>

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

} // namespace test
