#pragma once

#include "engine/core/Result.h"

#include <boost/function.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zov {

// The delimiters between script tokens: blank, CR, LF and tab.
struct _ScriptBaseDelimiters {
    static const char* Get() { return " \r\n\t"; }
};

// A text script: a tokenizer with a table of keyword handlers. A handler
// gets the position just after its keyword and the whole text, reads what
// follows, leaves the position after what it consumed and returns ZOV_OK or a
// negative result.
//
// Text syntax: an optional UTF-8 byte-order mark (dropped by the loader);
// tokens separated by delimiters; "//" and "/* */" comments where a token may
// begin; quoted tokens with \" and \\ escapes. Copies keep the handlers bound
// to the object that registered them: only that object is ever parsed.
template <class String, class Delimiters>
class Script {
public:
    typedef boost::function<long(unsigned int&, const String&)> Handler;

    Script();
    virtual ~Script();

    // A keyword that is already registered keeps its first handler.
    void RegisterKeyword(const String& keyword, const Handler& handler);
    // The frame every resource file shares: the type word and "{" do nothing,
    // "}" ends the parse.
    void RegisterBlockKeywords(const String& typeWord);

    // Parses from pos until the text ends or "}" stops it; pos ends after the
    // last token consumed.
    [[nodiscard]] Result ParseAt(unsigned int& pos, const String& text);
    // One keyword and its handler.
    [[nodiscard]] Result ParseToken(unsigned int& pos, const String& text);
    // The handler of "}".
    long Stop(unsigned int& pos, const String& text);
    // A handler that consumes nothing.
    static long Nothing(unsigned int& pos, const String& text) { return ZOV_OK; }

    [[nodiscard]] virtual Result OnParseBegin() { return ZOV_OK; }
    [[nodiscard]] virtual Result OnParseEnd() { return ZOV_OK; }
    // Logs "Parsing script failed near token %s, line %d" with the token at
    // pos (pos moves past it).
    virtual void OnParseError(unsigned int& pos, const String& text);

protected:
    std::unordered_map<String, Handler> mKeywords;
    bool mStop;
};

typedef Script<std::string, _ScriptBaseDelimiters> TextScript;
extern template class Script<std::string, _ScriptBaseDelimiters>;

// Moves pos past delimiters and comments, in any sequence.
void SkipDelimiters(const std::string& text, unsigned int& pos, const char* delimiters);
// The token at pos after skipping delimiters (not comments); pos moves past
// it (past a quoted token's closing quote, or past the one delimiter that
// ends a plain token). At the end of the text: the empty token.
std::string ExtractToken(const std::string& text, unsigned int& pos, const char* delimiters);
// The line of a position: LF characters before it, plus 1.
int LineOf(const std::string& text, unsigned int pos);

// Value readers for keyword handlers: each skips delimiters and comments,
// reads one token (quoted allowed), converts it in the "C" locale whatever the
// user's locale is, and returns ZOV_OK. A malformed number reads as 0.
long StringToString(std::string& value, unsigned int& pos, const std::string& text);
// Leading decimal (or hexadecimal) floating number, exactly as atof reads it
// in the "C" locale, stored as a float.
long StringToFloat(float& value, unsigned int& pos, const std::string& text);
// Base 0: decimal, 0x hexadecimal, leading-0 octal.
long StringToInt(int32_t& value, unsigned int& pos, const std::string& text);
long StringToUnsigned(uint32_t& value, unsigned int& pos, const std::string& text);
// A number that is not 0; the words true and false both read as false.
long StringToBool(bool& value, unsigned int& pos, const std::string& text);

// The conversions themselves, for readers of other types.
float ParseFloat(const std::string& token);
int32_t ParseInt(const std::string& token);
uint32_t ParseUnsigned(const std::string& token);

} // namespace zov
