/*
 * Turns effect source text into Name, Number and Symbol tokens, one per call to Lexer::Next, and
 * converts number text to float or DWORD values. The lexer keeps a read position and a line
 * counter across calls. SkipBlanks moves both past whitespace and comments before each token, so a
 * token carries the line it starts on. Once the position reaches the end of the text, Next keeps
 * returning true with a freshly reset token.
 */
#include "platform/d3d8/detail/D3DXEffectLexer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace plat {
namespace d3dx {
namespace effect {

bool Lexer::Next(Token& t, std::string& error)
{
    SkipBlanks();
    // The token is reset and given the current line before any failure, so an error can still
    // report the line of the bad character.
    t = Token();
    t.line = mLine;
    if (mPos >= mText.size())
        return true;
    const char c = mText[mPos];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t start = mPos;
        while (mPos < mText.size() &&
               (std::isalnum(static_cast<unsigned char>(mText[mPos])) || mText[mPos] == '_'))
            ++mPos;
        t.type = Token::Name;
        t.text = mText.substr(start, mPos - start);
        return true;
    }
    // A number starts with a digit or '.', or with a sign directly followed by one. So "-.5" and
    // "+2" are single tokens, while a lone "-" falls through to the error below.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
        ((c == '-' || c == '+') && mPos + 1 < mText.size() &&
         (std::isdigit(static_cast<unsigned char>(mText[mPos + 1])) || mText[mPos + 1] == '.'))) {
        size_t start = mPos;
        ++mPos;
        // Letters are taken so that suffixes and hex digits stay in the token. A sign is taken
        // only right after e or E and outside a 0x literal: "1.5e-3f" is one token, but "0x1e-2"
        // ends after "0x1e" and "-2" becomes the next token.
        while (
            mPos < mText.size() &&
            (std::isalnum(static_cast<unsigned char>(mText[mPos])) || mText[mPos] == '.' ||
             ((mText[mPos] == '-' || mText[mPos] == '+') && (mText[mPos - 1] == 'e' || mText[mPos - 1] == 'E') &&
              !(mPos - start >= 2 && (mText[start + 1] == 'x' || mText[start + 1] == 'X')))))
            ++mPos;
        t.type = Token::Number;
        t.text = mText.substr(start, mPos - start);
        return true;
    }
    // strchr also matches the string's terminating zero, so the extra test keeps a NUL byte in the
    // text from being taken as a symbol.
    if (std::strchr("{}[]()<>=;,|", c) && c != '\0') {
        ++mPos;
        t.type = Token::Symbol;
        t.text = std::string(1, c);
        return true;
    }
    error = "unexpected character '" + std::string(1, c) + "'";
    return false;
}

void Lexer::SkipBlanks()
{
    while (mPos < mText.size()) {
        const char c = mText[mPos];
        if (c == '\n') {
            ++mLine;
            ++mPos;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++mPos;
        } else if (c == '/' && mPos + 1 < mText.size() && mText[mPos + 1] == '/') {
            // A line comment stops at its newline without consuming it, so the next turn of the
            // loop still counts that line.
            while (mPos < mText.size() && mText[mPos] != '\n')
                ++mPos;
        } else if (c == '/' && mPos + 1 < mText.size() && mText[mPos + 1] == '*') {
            mPos += 2;
            while (mPos < mText.size() &&
                   !(mText[mPos] == '*' && mPos + 1 < mText.size() && mText[mPos + 1] == '/')) {
                if (mText[mPos] == '\n')
                    ++mLine;
                ++mPos;
            }
            // An unclosed block comment runs to the end of the text, and the min keeps the
            // position from passing the text's size.
            mPos = std::min(mPos + 2, mText.size());
        } else {
            break;
        }
    }
}

// Parses a whole token as a float. The sign is removed by hand because from_chars does not take a
// leading '+'. A trailing f or F is dropped, so "-2.5f" gives -2.5, but not after a 0x prefix,
// where f is a hex digit. The result is false unless every remaining character is consumed.
bool ParseFloatText(const std::string& text, float& value)
{
    const char* p = text.c_str();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // A trailing 'f' as in C.
    if (end > p && (end[-1] == 'f' || end[-1] == 'F') &&
        !(end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
        --end;
    double d = 0.0;
    std::from_chars_result r = std::from_chars(p, end, d);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    value = static_cast<float>(negative ? -d : d);
    return true;
}

bool ParseDwordText(const std::string& text, DWORD& value)
{
    const char* p = text.c_str();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    unsigned long long v = 0;
    std::from_chars_result r = std::from_chars(p, end, v, base);
    // Values wider than 32 bits are rejected before the sign is applied, and a minus then wraps in
    // unsigned arithmetic: "-1" gives 0xFFFFFFFF, and "0x10" gives 16.
    if (r.ec != std::errc() || r.ptr != end || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<DWORD>(negative ? 0u - static_cast<DWORD>(v) : static_cast<DWORD>(v));
    return true;
}

} // namespace effect
} // namespace d3dx
} // namespace plat
