/*
 * Keeps a console variable's text with the integer and float read from it; SetValue, also run by
 * the constructor, reparses both on every change. Each reader skips leading blanks, reads the
 * longest numeric prefix and gives 0 when none begins the text.
 */
#include "engine/core/Var.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zov {

namespace {
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

Var::Var(const std::string& defaultValue) : mDefault(defaultValue), mFloatValue(0), mIntValue(0)
{
    SetValue(defaultValue);
}

void Var::SetValue(const std::string& value)
{
    mValue = value;
    mIntValue = ParseInt(value);
    mFloatValue = ParseFloat(value);
}

// An unsigned 32-bit long with automatic base: 0x hexadecimal, leading 0
// octal; a minus negates in unsigned arithmetic; overflow saturates.
int32_t Var::ParseInt(const std::string& text)
{
    const char* p = text.c_str();
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    // 0x counts only before a hex digit: "0xg" reads as octal and stops at the x, giving 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        // The leading 0 is read as an octal digit itself: "017" gives 15, while "09" stops at the
        // 9 and gives 0.
        base = 8;
    }
    uint64_t value = 0;
    bool overflow = false;
    for (;; ++p) {
        int digit;
        char c = *p;
        if (IsDigit(c))
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    uint32_t u = static_cast<uint32_t>(value);
    // Overflow gives -1 whatever the sign; "-5" becomes 0xFFFFFFFB, which the cast turns back into
    // -5.
    if (overflow)
        u = 0xFFFFFFFFu;
    else if (negative)
        u = 0u - u;
    return static_cast<int32_t>(u);
}

// Decimal only: the longest prefix of sign, digits, point, fraction and
// exponent, read in the "C" locale whatever the user's locale is.
float Var::ParseFloat(const std::string& text)
{
    const char* p = text.c_str();
    while (IsBlank(*p))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    const char* mantissa = p;
    while (IsDigit(*p))
        ++p;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p))
            ++p;
    }
    // A point with no digit on either side is no number: "." gives 0, while ".5" and "5." are
    // read.
    if (p == mantissa || (p == mantissa + 1 && *mantissa == '.'))
        return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        // An exponent counts only with a digit: "2e+" ends before the e and gives 2.
        if (IsDigit(*e)) {
            while (IsDigit(*e))
                ++e;
            p = e;
        }
    }
    // from_chars takes no leading plus.
    const char* first = *start == '+' ? start + 1 : start;
    double d = 0;
    auto r = std::from_chars(first, p, d);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large becomes infinite, too small (a negative exponent) becomes zero.
        const std::string number(first, p);
        const size_t mark = number.find_first_of("eE");
        // A minus after the exponent mark means underflow: "1e-400" becomes 0 and "1e400"
        // infinity, each with the text's sign.
        const bool tiny = mark != std::string::npos && mark + 1 < number.size() && number[mark + 1] == '-';
        d = tiny ? 0.0 : HUGE_VAL;
        if (*start == '-')
            d = -d;
    } else if (r.ec != std::errc()) {
        return 0.0f;
    }
    return static_cast<float>(d);
}

} // namespace zov
