// The application object the engine reaches through zov::GetApplication in
// tests, and helpers shared by the tests.
#pragma once

#include "engine/core/Application.h"

#include <string>

namespace test {

// Installs the application that zov::GetApplication returns (null restores
// a plain one).
void SetApplication(zov::Application* app);

// A fresh path under the system's temporary folder.
std::string TempPath(const std::string& name);
std::string ReadFile(const std::string& path);

} // namespace test
