#pragma once

#include "platform/host/Platform.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace zov {

// The engine's text conversions between byte and wide text. Each stops at
// the first zero character of its input. Malformed UTF-8 bytes become
// U+FFFD, one per byte. The ANSI code page is UTF-8 on this platform.

inline std::wstring Utf8ToWide(const std::string& text)
{
    return plat::Utf8ToWide(std::string(text.c_str()));
}

inline std::wstring AnsiToWide(const std::string& text)
{
    return plat::AnsiToWide(std::string(text.c_str()));
}

inline std::string WideToAnsi(const std::wstring& text)
{
    return plat::WideToAnsi(std::wstring(text.c_str()));
}

} // namespace zov
