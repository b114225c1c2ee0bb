/*
 * Builds the lists of parameters and techniques from effect text by recursive descent over the
 * lexer's tokens. The current token is held one step ahead. Run loads the first token, and each
 * Parse method starts on its keyword and stops on the token after what it consumed, moving on
 * through Advance, Expect and ExpectName. A failing step stores its message in mError and returns
 * false up the chain, and Run passes it to Fail, which adds a line number. A parameter must be
 * declared before a pass names it, because references are resolved against the parameters already
 * stored.
 */
#include "platform/d3d8/detail/D3DXEffectParser.h"

#include <map>

namespace plat {
namespace d3dx {
namespace effect {

bool Parser::Run(std::string& error)
{
    if (!Advance())
        return Fail(error);
    // At the top level, a "technique" keyword starts a technique and any other name is read as a
    // parameter type, until the tokens run out.
    while (mToken.type != Token::End) {
        if (mToken.type != Token::Name) {
            mError = "a parameter or a technique expected, found '" + mToken.text + "'";
            return Fail(error);
        }
        const bool ok = mToken.text == "technique" ? ParseTechnique() : ParseParam();
        if (!ok)
            return Fail(error);
    }
    return true;
}

bool Parser::Fail(std::string& error)
{
    // Advance clears mErrorLine on each call and sets it when the lexer fails, and ParseAssignment
    // sets it for an unknown state. Otherwise the current token's line is used.
    error = "line " + std::to_string(mErrorLine ? mErrorLine : mToken.line) + ": " + mError;
    return false;
}

bool Parser::Advance()
{
    mErrorLine = 0;
    if (!mLexer.Next(mToken, mError)) {
        mErrorLine = mToken.line;
        return false;
    }
    return true;
}

bool Parser::Expect(const char* symbol, const char* where)
{
    if (!Is(symbol)) {
        mError = std::string("'") + symbol + "' expected " + where + ", found '" +
                 (mToken.type == Token::End ? std::string("end of file") : mToken.text) + "'";
        return false;
    }
    return Advance();
}

bool Parser::ExpectName(std::string& name, const char* what)
{
    if (mToken.type != Token::Name) {
        mError = std::string(what) + " expected, found '" +
                 (mToken.type == Token::End ? std::string("end of file") : mToken.text) + "'";
        return false;
    }
    name = mToken.text;
    return Advance();
}

// Returns the index in declaration order, or -1 when no parameter has the name, and assignments
// store this index. Names are compared exactly, so parameter names are case-sensitive.
int Parser::FindParam(const std::string& name) const
{
    for (size_t i = 0; i < mParams.size(); ++i)
        if (mParams[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool Parser::Number(float& value)
{
    if (mToken.type != Token::Number || !ParseFloatText(mToken.text, value)) {
        mError = "a number expected, found '" + mToken.text + "'";
        return false;
    }
    return Advance();
}

// Reads exactly count comma-separated numbers inside braces into consecutive floats, e.g. "{ 1, 0,
// 0, 1 }" for count 4. A trailing comma or a missing value fails.
bool Parser::Numbers(float* values, int count)
{
    if (!Expect("{", "before the values"))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!Number(values[i]))
            return false;
        if (i + 1 < count && !Expect(",", "between the values"))
            return false;
    }
    return Expect("}", "after the values");
}

bool Parser::ParseParam()
{
    // Type keywords are matched exactly, so "float" is accepted and "FLOAT" is not, unlike state
    // names and value names.
    static const std::map<std::string, ParamType> kTypes = {{"texture", ParamType::Texture},
                                                            {"float", ParamType::Float},
                                                            {"dword", ParamType::Dword},
                                                            {"vector", ParamType::Vector},
                                                            {"matrix", ParamType::Matrix}};
    auto type = kTypes.find(mToken.text);
    if (type == kTypes.end()) {
        mError = "unknown parameter type '" + mToken.text + "'";
        return false;
    }
    if (!Advance())
        return false;
    Param p;
    p.type = type->second;
    if (!ExpectName(p.name, "a parameter name"))
        return false;
    if (FindParam(p.name) >= 0) {
        mError = "parameter '" + p.name + "' declared twice";
        return false;
    }
    // This runs before any value is read, so a matrix declared without a value keeps ones on its
    // diagonal, and a given value replaces all sixteen numbers.
    for (int i = 0; i < 4; ++i)
        p.m.m[i][i] = 1.0f;
    if (Is("=")) {
        if (!Advance())
            return false;
        switch (p.type) {
        case ParamType::Texture: mError = "a texture parameter takes no value"; return false;
        case ParamType::Float:
            if (!Number(p.f))
                return false;
            break;
        case ParamType::Dword:
            // A dword value may be a name from the Dword value table, such as TRUE for 1, or a
            // number accepted by ParseDwordText.
            if (mToken.type == Token::Name && FindValueName(Kind::Dword, mToken.text, p.d)) {
                if (!Advance())
                    return false;
            } else if (mToken.type != Token::Number || !ParseDwordText(mToken.text, p.d)) {
                mError = "a whole number expected, found '" + mToken.text + "'";
                return false;
            } else if (!Advance()) {
                return false;
            }
            break;
        case ParamType::Vector:
            if (!Numbers(&p.v.x, 4))
                return false;
            break;
        case ParamType::Matrix:
            if (!Numbers(&p.m.m[0][0], 16))
                return false;
            break;
        }
    }
    mParams.push_back(p);
    return Expect(";", "after the parameter");
}

bool Parser::ParseTechnique()
{
    Technique t;
    if (!Advance())
        return false;
    if (mToken.type == Token::Name) {
        t.name = mToken.text;
        if (!Advance())
            return false;
    } else {
        // An unnamed technique is named after its index, so the third one becomes "technique2". An
        // explicit name equal to that is then reported as declared twice.
        t.name = "technique" + std::to_string(mTechniques.size());
    }
    for (const Technique& other : mTechniques)
        if (other.name == t.name) {
            mError = "technique '" + t.name + "' declared twice";
            return false;
        }
    if (!Expect("{", "after the technique's name"))
        return false;
    // Only the closing brace ends the body, so end of file inside it fails with "'pass' expected".
    while (!Is("}")) {
        if (mToken.type != Token::Name || mToken.text != "pass") {
            mError = "'pass' expected, found '" +
                     (mToken.type == Token::End ? std::string("end of file") : mToken.text) + "'";
            return false;
        }
        if (!ParsePass(t))
            return false;
    }
    mTechniques.push_back(t);
    return Advance();
}

bool Parser::ParsePass(Technique& t)
{
    PassDef pass;
    if (!Advance())
        return false;
    if (mToken.type == Token::Name) {
        pass.name = mToken.text;
        if (!Advance())
            return false;
    }
    if (!Expect("{", "after the pass's name"))
        return false;
    while (!Is("}")) {
        if (!ParseAssignment(pass))
            return false;
    }
    t.passes.push_back(pass);
    return Advance();
}

bool Parser::ParseAssignment(PassDef& pass)
{
    std::string name;
    if (!ExpectName(name, "a state name"))
        return false;
    const StateDef* def = FindState(name);
    if (!def) {
        mError = "unknown state '" + name + "'";
        mErrorLine = mToken.line;
        return false;
    }
    Assignment a;
    a.target = def->target;
    a.state = def->state;
    a.stage = 0;
    a.isFloat = def->kind == Kind::Float;
    // A param of -1 marks the value as the constant below, which holds either a DWORD or a float's
    // bits.
    a.param = -1;
    a.constant = 0;
    const bool indexed = def->target == Target::Stage || def->target == Target::Texture;
    if (indexed) {
        if (!Expect("[", "after a stage state's name"))
            return false;
        // The stage is parsed as a DWORD, so "0x3" is accepted, while "-1" wraps to 0xFFFFFFFF and
        // fails the 0 to 7 range.
        if (mToken.type != Token::Number || !ParseDwordText(mToken.text, a.stage) || a.stage > 7) {
            mError = "a stage from 0 to 7 expected, found '" + mToken.text + "'";
            return false;
        }
        if (!Advance() || !Expect("]", "after the stage"))
            return false;
    }
    if (!Expect("=", "after the state"))
        return false;
    if (!ParseValue(*def, a))
        return false;
    pass.states.push_back(a);
    return Expect(";", "after the state's value");
}

bool Parser::ParseValue(const StateDef& def, Assignment& a)
{
    const bool bracket = Is("<");
    if (bracket && !Advance())
        return false;
    // A bare name counts as a parameter reference only when that parameter exists. So a parameter
    // named like a value name, e.g. TRUE, takes its place. In the bracket case the name must be a
    // declared parameter.
    if (mToken.type == Token::Name && (bracket || FindParam(mToken.text) >= 0)) {
        const int index = FindParam(mToken.text);
        if (index < 0) {
            mError = "unknown parameter '" + mToken.text + "'";
            return false;
        }
        const ParamType type = mParams[static_cast<size_t>(index)].type;
        // Texture states take only texture parameters, and every other state takes a float or
        // dword parameter, so vector and matrix parameters are refused.
        const bool fits = def.target == Target::Texture ? type == ParamType::Texture
                                                        : (type == ParamType::Float || type == ParamType::Dword);
        if (!fits) {
            mError = "parameter '" + mToken.text + "' has the wrong type for state '" + def.name + "'";
            return false;
        }
        a.param = index;
        if (!Advance())
            return false;
        return !bracket || Expect(">", "after the parameter");
    }
    if (bracket) {
        mError = "a parameter name expected, found '" + mToken.text + "'";
        return false;
    }
    if (def.target == Target::Texture) {
        // No texture: NULL or 0.
        if ((mToken.type == Token::Name && Upper(mToken.text) == "NULL") ||
            (mToken.type == Token::Number && mToken.text == "0")) {
            a.constant = 0;
            return Advance();
        }
        mError = "a texture parameter expected, found '" + mToken.text + "'";
        return false;
    }
    if (def.kind == Kind::Float) {
        float f;
        if (!Number(f))
            return false;
        // Float states store the literal's bit pattern, so 1.0 becomes 0x3F800000 with IEEE
        // floats.
        a.constant = FloatBits(f);
        return true;
    }
    DWORD value = 0;
    // Names and numbers joined by '|' are ORed together: "RED | GREEN | BLUE" for COLORWRITEENABLE
    // gives 7. Names are looked up only in the state's own kind table, so a Color state, whose
    // table is empty, accepts numbers only.
    for (;;) {
        DWORD part = 0;
        if (mToken.type == Token::Name) {
            if (!FindValueName(def.kind, mToken.text, part)) {
                mError = "unknown value '" + mToken.text + "' for state '" + def.name + "'";
                return false;
            }
        } else if (mToken.type != Token::Number || !ParseDwordText(mToken.text, part)) {
            mError = "a value expected for state '" + std::string(def.name) + "', found '" + mToken.text + "'";
            return false;
        }
        value |= part;
        if (!Advance())
            return false;
        if (!Is("|"))
            break;
        if (!Advance())
            return false;
    }
    a.constant = value;
    return true;
}

} // namespace effect
} // namespace d3dx
} // namespace plat
