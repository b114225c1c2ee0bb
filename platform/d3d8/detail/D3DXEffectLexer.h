// The tokens of the effect format: names, numbers and symbols, with C and
// C++ comments skipped. Not for engine code.
#pragma once

#include "platform/d3d8/D3D8.h"

#include <string>

namespace plat {
namespace d3dx {
namespace effect {

struct Token {
    enum Type { End, Name, Number, Symbol } type = End;
    std::string text;
    int line = 1;
};

class Lexer {
public:
    explicit Lexer(const std::string& text) : mText(text) {}

    // False with an error for a character that starts no token.
    bool Next(Token& t, std::string& error);

private:
    void SkipBlanks();

    const std::string& mText;
    size_t mPos = 0;
    int mLine = 1;
};

// A number token's value; numbers read the same in every locale.
bool ParseFloatText(const std::string& text, float& value);
bool ParseDwordText(const std::string& text, DWORD& value);

} // namespace effect
} // namespace d3dx
} // namespace plat
