#pragma once

#include <string>

namespace zov {

// What the engine sees of the console control: it prints log lines into it
// and the console commands toggle it.
class Console {
public:
    virtual ~Console() {}
    virtual void Clear() = 0;
    virtual void Print(const int& level, const std::wstring& text) = 0;
    virtual void Toggle() = 0;
    virtual bool IsOpen() = 0;
};

} // namespace zov
