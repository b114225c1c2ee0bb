#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

#include <string>

namespace zov {

// Keyboard and mouse state with key bindings. Until input lands no key is
// bound and none reads as down.
class Input : public Singleton<Input> {
public:
    static const int kNoKey = 266;

    [[nodiscard]] Result Init();
    void Shutdown();
    void RetrieveData();
    // The "bind" and "bindc" commands: key name and command line.
    void Bind(bool consoleKey, const std::string& args);
    int GetKeyCode(const std::string& commandLine) const;
    bool IsKeyDown(int keyCode) const;
};

} // namespace zov
