/*
 * Converts text between UTF-8 std::string, std::wstring and UTF-16 std::u16string, one code point
 * at a time. The wide side holds one code point per element, except that WideToUtf8 also joins a
 * UTF-16 surrogate pair it finds there. Malformed bytes, unpaired surrogates and values past
 * U+10FFFF each become U+FFFD instead of raising an error, so every call returns a complete
 * string.
 */
#include "platform/host/Platform.h"

namespace plat {

namespace {

// Decodes one code point; malformed input yields U+FFFD and skips one byte.
char32_t DecodeUtf8(const std::string& s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    // clang-format off
    if (c < 0x80) { ++i; return c; }
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else { ++i; return 0xFFFD; }
    // A lead byte whose continuation bytes would run past the end counts as truncated. Only the
    // lead is skipped, so "\xE2\x82" (size 2, extra 2) gives U+FFFD, and then the lone 0x82 gives
    // a second U+FFFD.
    if (i + extra >= s.size()) { ++i; return 0xFFFD; }
    // clang-format on
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded again
            // as the start of a sequence of its own.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += extra + 1;
    return cp;
}

void EncodeUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // 0xFFFD is below 0x10000, so this recursion ends after one three-byte write.
        EncodeUtf8(0xFFFD, out);
    }
}

} // namespace

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    // Each element decoded consumes at least one byte, so the output never grows longer than the
    // input.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
        out += static_cast<wchar_t>(DecodeUtf8(text, i));
    return out;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // Typed text keeps a character beyond U+FFFF as a UTF-16 pair.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is then
            // written as four UTF-8 bytes.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        EncodeUtf8(c, out);
    }
    return out;
}

std::u16string WideToUtf16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        char32_t c = static_cast<char32_t>(wc);
        if (c >= 0x10000 && c < 0x110000) {
            c -= 0x10000;
            // This is the reverse split: 0x1F600 - 0x10000 = 0xF600 gives the high unit 0xD800 +
            // 0x3D and the low unit 0xDC00 + 0x200.
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else if (c >= 0x110000) {
            out += u'\xFFFD';
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::wstring Utf16ToWide(const std::u16string& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            out += static_cast<wchar_t>(cp);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            out += L'\xFFFD';
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

} // namespace plat
