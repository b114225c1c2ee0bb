// Reads an effect's text into its parameters and techniques. Not for
// engine code.
#pragma once

#include "platform/d3d8/detail/D3DXEffectDefinition.h"
#include "platform/d3d8/detail/D3DXEffectLexer.h"

#include <string>
#include <vector>

namespace plat {
namespace d3dx {
namespace effect {

class Parser {
public:
    Parser(const std::string& text, std::vector<Param>& params, std::vector<Technique>& techniques)
        : mLexer(text), mParams(params), mTechniques(techniques)
    {
    }

    // False with "line N: reason" in error for text that is not an effect.
    [[nodiscard]] bool Run(std::string& error);

private:
    bool Fail(std::string& error);
    bool Advance();
    bool Is(const char* symbol) const { return mToken.type == Token::Symbol && mToken.text == symbol; }
    bool Expect(const char* symbol, const char* where);
    bool ExpectName(std::string& name, const char* what);
    int FindParam(const std::string& name) const;
    bool Number(float& value);
    bool Numbers(float* values, int count);
    bool ParseParam();
    bool ParseTechnique();
    bool ParsePass(Technique& t);
    bool ParseAssignment(PassDef& pass);
    // A parameter (bare or in angle brackets), or constants joined by '|'.
    bool ParseValue(const StateDef& def, Assignment& a);

    Lexer mLexer;
    Token mToken;
    std::string mError;
    int mErrorLine = 0;
    std::vector<Param>& mParams;
    std::vector<Technique>& mTechniques;
};

} // namespace effect
} // namespace d3dx
} // namespace plat
