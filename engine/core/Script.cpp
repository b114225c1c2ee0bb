#include "engine/core/Script.h"

#include "engine/core/Log.h"
#include "engine/core/ProfileManager.h"

#include "platform/host/Platform.h"

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zov {

namespace {

const char* const kReaderDelimiters = " \n\t\r";

bool IsDelimiter(char c, const char* delimiters)
{
    // strchr would also find the terminating zero: a zero byte is text.
    return c != '\0' && std::strchr(delimiters, c) != nullptr;
}

// The next value of a keyword's line; comments before it are skipped.
std::string NextValue(const std::string& text, unsigned int& pos)
{
    SkipDelimiters(text, pos, kReaderDelimiters);
    return ExtractToken(text, pos, kReaderDelimiters);
}

// White space as the "C" locale has it.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

template <class String, class Delimiters>
Script<String, Delimiters>::Script() : mStop(false)
{
}

template <class String, class Delimiters>
Script<String, Delimiters>::~Script()
{
}

template <class String, class Delimiters>
void Script<String, Delimiters>::RegisterKeyword(const String& keyword, const Handler& handler)
{
    mKeywords.insert(std::make_pair(keyword, handler));
}

template <class String, class Delimiters>
void Script<String, Delimiters>::RegisterBlockKeywords(const String& typeWord)
{
    RegisterKeyword(typeWord, &Script::Nothing);
    RegisterKeyword("{", &Script::Nothing);
    RegisterKeyword("}", [this](unsigned int& pos, const String& text) { return Stop(pos, text); });
}

template <class String, class Delimiters>
Result Script<String, Delimiters>::ParseAt(unsigned int& pos, const String& text)
{
    ZOV_PROFILE("zov::Script::ParseAt", "General");
    mStop = false;
    Result r = OnParseBegin();
    if (Failed(r))
        return r;
    for (;;) {
        if (pos >= text.size() || mStop)
            return OnParseEnd();
        r = ParseToken(pos, text);
        if (Failed(r)) {
            OnParseError(pos, text);
            return r;
        }
    }
}

template <class String, class Delimiters>
Result Script<String, Delimiters>::ParseToken(unsigned int& pos, const String& text)
{
    SkipDelimiters(text, pos, Delimiters::Get());
    // Only delimiters and comments were left: the parse ends normally.
    if (pos >= text.size())
        return ZOV_OK;
    String token = ExtractToken(text, pos, Delimiters::Get());
    typename std::unordered_map<String, Handler>::const_iterator it = mKeywords.find(token);
    if (it == mKeywords.end())
        return ZOV_E_NOTFOUND;
    // Handlers return long; a code written as an unsigned constant wraps to its negative value.
    return static_cast<Result>(it->second(pos, text));
}

template <class String, class Delimiters>
long Script<String, Delimiters>::Stop(unsigned int& pos, const String& text)
{
    mStop = true;
    return ZOV_OK;
}

template <class String, class Delimiters>
void Script<String, Delimiters>::OnParseError(unsigned int& pos, const String& text)
{
    String token = ExtractToken(text, pos, Delimiters::Get());
    LogError("Parsing script failed near token %s, line %d", token.c_str(), LineOf(text, pos));
}

template class Script<std::string, _ScriptBaseDelimiters>;

void SkipDelimiters(const std::string& text, unsigned int& pos, const char* delimiters)
{
    const size_t length = text.size();
    while (pos < length) {
        if (IsDelimiter(text[pos], delimiters)) {
            ++pos;
        } else if (pos + 1 < length && text[pos] == '/' && text[pos + 1] == '/') {
            // Ends one past the first CR or LF, so that the LF of CR LF is skipped as a delimiter.
            size_t end = text.find_first_of("\r\n", pos + 2);
            pos = static_cast<unsigned int>(end == std::string::npos ? length : end + 1);
        } else if (pos + 1 < length && text[pos] == '/' && text[pos + 1] == '*') {
            // Searched from the third character: "/*/" does not close itself.
            size_t end = text.find("*/", pos + 2);
            pos = static_cast<unsigned int>(end == std::string::npos ? length : end + 2);
        } else {
            break;
        }
    }
}

std::string ExtractToken(const std::string& text, unsigned int& pos, const char* delimiters)
{
    const size_t length = text.size();
    while (pos < length && IsDelimiter(text[pos], delimiters))
        ++pos;
    if (pos >= length) {
        pos = static_cast<unsigned int>(length);
        return std::string();
    }

    std::string token;
    if (text[pos] == '"') {
        size_t i = pos + 1;
        while (i < length && text[i] != '"') {
            if (text[i] == '\\' && i + 1 < length && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                token += text[i + 1];
                i += 2;
            } else {
                token += text[i];
                ++i;
            }
        }
        // Past the closing quote; an unclosed token runs to the end.
        pos = static_cast<unsigned int>(i < length ? i + 1 : length);
        return token;
    }

    size_t i = pos;
    while (i < length && !IsDelimiter(text[i], delimiters))
        ++i;
    token.assign(text, pos, i - pos);
    // Past the one delimiter that ends the token.
    pos = static_cast<unsigned int>(i < length ? i + 1 : length);
    return token;
}

int LineOf(const std::string& text, unsigned int pos)
{
    size_t end = pos < text.size() ? pos : text.size();
    int line = 1;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n')
            ++line;
    return line;
}

float ParseFloat(const std::string& token)
{
    // What atof reads, in the "C" locale whatever the user's locale is, then
    // narrowed as assigning the double to a float narrows it.
    const double value = plat::StrToDoubleC(token.c_str());
    // Up to half a step above the largest float still rounds to it; from
    // there on (ties go to the even neighbour, infinity) it is infinite.
    const double limit = 0x1.ffffffp127;
    if (value >= limit)
        return std::numeric_limits<float>::infinity();
    if (value <= -limit)
        return -std::numeric_limits<float>::infinity();
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

int32_t ParseInt(const std::string& token)
{
    // strtol reads no decimal point, so the locale cannot change it; the range
    // is clamped to 32 bits as a 32-bit long would be.
    errno = 0;
    long long value = std::strtoll(token.c_str(), nullptr, 0);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint32_t ParseUnsigned(const std::string& token)
{
    // strtoul negates a leading minus within its range: so does a 32-bit one.
    const char* p = token.c_str();
    while (IsSpace(*p))
        ++p;
    bool negative = *p == '-';
    errno = 0;
    unsigned long long value = std::strtoull(p, nullptr, 0);
    bool overflow = errno == ERANGE;
    if (negative) {
        unsigned long long magnitude = 0 - value;
        if (overflow || magnitude > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
        return static_cast<uint32_t>(0 - magnitude);
    }
    if (overflow || value > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

long StringToString(std::string& value, unsigned int& pos, const std::string& text)
{
    value = NextValue(text, pos);
    return ZOV_OK;
}

long StringToFloat(float& value, unsigned int& pos, const std::string& text)
{
    value = ParseFloat(NextValue(text, pos));
    return ZOV_OK;
}

long StringToInt(int32_t& value, unsigned int& pos, const std::string& text)
{
    value = ParseInt(NextValue(text, pos));
    return ZOV_OK;
}

long StringToUnsigned(uint32_t& value, unsigned int& pos, const std::string& text)
{
    value = ParseUnsigned(NextValue(text, pos));
    return ZOV_OK;
}

long StringToBool(bool& value, unsigned int& pos, const std::string& text)
{
    value = ParseInt(NextValue(text, pos)) != 0;
    return ZOV_OK;
}

} // namespace zov
