#pragma once

#include "platform/host/Platform.h"

#include <cstdint>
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

// Typed and edited text is UTF-16 in wide strings, as the files keep it: a
// character beyond U+FFFF is two code units, its surrogates.
inline bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

inline bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// The character's UTF-16 code units (one or two; U+FFFD beyond U+10FFFF); their count.
inline int ToUtf16(uint32_t code, wchar_t units[2])
{
    if (code > 0x10FFFF)
        code = 0xFFFD;
    if (code < 0x10000) {
        units[0] = static_cast<wchar_t>(code);
        return 1;
    }
    code -= 0x10000;
    units[0] = static_cast<wchar_t>(0xD800 + (code >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    return 2;
}

} // namespace zov
