// Effects: a text format of parameters and techniques.
//
//   // comments as in C and C++
//   texture DiffuseTex;                 // parameters: texture, float, dword,
//   float Fade = 0.5;                   // vector ({x, y, z, w}) and matrix
//   dword Ref = 0x20;                   // ({16 values, row by row})
//
//   technique Sprite                    // techniques in order; the first
//   {                                   // the device can run is chosen
//       pass P0
//       {
//           AlphaBlendEnable = True;    // render states
//           SrcBlend = SrcAlpha;
//           AlphaRef = Ref;             // a parameter's value (also <Ref>)
//           ColorOp[0] = Modulate;      // texture-stage states by stage
//           MinFilter[0] = Linear;
//           ColorArg1[0] = Texture | Complement;
//           Texture[0] = DiffuseTex;    // a texture parameter on a stage
//           VertexShader = XYZRHW | Diffuse | Tex1; // the vertex format
//       }
//   }
//
// Names of parameters and techniques are case-sensitive; state names and
// value names are not. A technique that names a texture stage the device
// does not have is not valid.
#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/d3d8/D3DX8.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace plat {
namespace d3dx {

namespace {

// Buffers

class Buffer : public d3d::RefCounted<ID3DXBuffer> {
public:
    explicit Buffer(DWORD size) : mBytes(size) {}
    void* GetBufferPointer() override { return mBytes.empty() ? nullptr : mBytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(mBytes.size()); }

private:
    std::vector<uint8_t> mBytes;
};

// The vocabulary: states and the names of their values

enum class Kind {
    Bool, ZBuffer, Fill, Shade, Blend, Cull, Cmp, StencilOp, Fog, MaterialSource, BlendOp, Dword, Color, Float,
    TextureOp, TextureArg, Filter, Address, TransformFlags, TexCoordIndex, Fvf, ColorWrite, Wrap
};

struct Named {
    const char* name;
    DWORD value;
};

struct KindTable {
    Kind kind;
    std::vector<Named> names;
};

const std::vector<KindTable>& ValueNames()
{
    static const std::vector<KindTable> tables = {
        {Kind::Bool, {{"TRUE", 1}, {"FALSE", 0}}},
        {Kind::ZBuffer, {{"TRUE", 1}, {"FALSE", 0}, {"USEW", 2}}},
        {Kind::Fill, {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}}},
        {Kind::Shade, {{"FLAT", 1}, {"GOURAUD", 2}, {"PHONG", 3}}},
        {Kind::Blend,
         {{"ZERO", 1}, {"ONE", 2}, {"SRCCOLOR", 3}, {"INVSRCCOLOR", 4}, {"SRCALPHA", 5}, {"INVSRCALPHA", 6},
          {"DESTALPHA", 7}, {"INVDESTALPHA", 8}, {"DESTCOLOR", 9}, {"INVDESTCOLOR", 10}, {"SRCALPHASAT", 11},
          {"BOTHSRCALPHA", 12}, {"BOTHINVSRCALPHA", 13}}},
        {Kind::Cull, {{"NONE", 1}, {"CW", 2}, {"CCW", 3}}},
        {Kind::Cmp,
         {{"NEVER", 1}, {"LESS", 2}, {"EQUAL", 3}, {"LESSEQUAL", 4}, {"GREATER", 5}, {"NOTEQUAL", 6},
          {"GREATEREQUAL", 7}, {"ALWAYS", 8}}},
        {Kind::StencilOp,
         {{"KEEP", 1}, {"ZERO", 2}, {"REPLACE", 3}, {"INCRSAT", 4}, {"DECRSAT", 5}, {"INVERT", 6}, {"INCR", 7},
          {"DECR", 8}}},
        {Kind::Fog, {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}}},
        {Kind::MaterialSource, {{"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2}}},
        {Kind::BlendOp, {{"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}}},
        {Kind::Dword, {{"TRUE", 1}, {"FALSE", 0}}},
        {Kind::Color, {}},
        {Kind::Float, {}},
        {Kind::TextureOp,
         {{"DISABLE", 1}, {"SELECTARG1", 2}, {"SELECTARG2", 3}, {"MODULATE", 4}, {"MODULATE2X", 5},
          {"MODULATE4X", 6}, {"ADD", 7}, {"ADDSIGNED", 8}, {"ADDSIGNED2X", 9}, {"SUBTRACT", 10}, {"ADDSMOOTH", 11},
          {"BLENDDIFFUSEALPHA", 12}, {"BLENDTEXTUREALPHA", 13}, {"BLENDFACTORALPHA", 14},
          {"BLENDTEXTUREALPHAPM", 15}, {"BLENDCURRENTALPHA", 16}, {"PREMODULATE", 17},
          {"MODULATEALPHA_ADDCOLOR", 18}, {"MODULATECOLOR_ADDALPHA", 19}, {"MODULATEINVALPHA_ADDCOLOR", 20},
          {"MODULATEINVCOLOR_ADDALPHA", 21}, {"BUMPENVMAP", 22}, {"BUMPENVMAPLUMINANCE", 23}, {"DOTPRODUCT3", 24},
          {"MULTIPLYADD", 25}, {"LERP", 26}}},
        {Kind::TextureArg,
         {{"DIFFUSE", 0}, {"CURRENT", 1}, {"TEXTURE", 2}, {"TFACTOR", 3}, {"SPECULAR", 4}, {"TEMP", 5},
          {"COMPLEMENT", 0x10}, {"ALPHAREPLICATE", 0x20}}},
        {Kind::Filter,
         {{"NONE", 0}, {"POINT", 1}, {"LINEAR", 2}, {"ANISOTROPIC", 3}, {"FLATCUBIC", 4}, {"GAUSSIANCUBIC", 5}}},
        {Kind::Address, {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRRORONCE", 5}}},
        {Kind::TransformFlags,
         {{"DISABLE", 0}, {"COUNT1", 1}, {"COUNT2", 2}, {"COUNT3", 3}, {"COUNT4", 4}, {"PROJECTED", 256}}},
        {Kind::TexCoordIndex,
         {{"PASSTHRU", 0}, {"CAMERASPACENORMAL", 0x10000}, {"CAMERASPACEPOSITION", 0x20000},
          {"CAMERASPACEREFLECTIONVECTOR", 0x30000}}},
        {Kind::Fvf,
         {{"XYZ", 0x2}, {"XYZRHW", 0x4}, {"NORMAL", 0x10}, {"PSIZE", 0x20}, {"DIFFUSE", 0x40}, {"SPECULAR", 0x80},
          {"TEX0", 0x000}, {"TEX1", 0x100}, {"TEX2", 0x200}, {"TEX3", 0x300}, {"TEX4", 0x400}, {"TEX5", 0x500},
          {"TEX6", 0x600}, {"TEX7", 0x700}, {"TEX8", 0x800}}},
        {Kind::ColorWrite, {{"RED", 1}, {"GREEN", 2}, {"BLUE", 4}, {"ALPHA", 8}}},
        {Kind::Wrap, {{"U", 1}, {"V", 2}, {"W", 4}}},
    };
    return tables;
}

enum class Target { Render, Stage, Texture, VertexShader };

struct StateDef {
    const char* name;
    Target target;
    DWORD state;
    Kind kind;
};

const std::vector<StateDef>& States()
{
    static const std::vector<StateDef> states = {
        {"ZENABLE", Target::Render, D3DRS_ZENABLE, Kind::ZBuffer},
        {"FILLMODE", Target::Render, D3DRS_FILLMODE, Kind::Fill},
        {"SHADEMODE", Target::Render, D3DRS_SHADEMODE, Kind::Shade},
        {"ZWRITEENABLE", Target::Render, D3DRS_ZWRITEENABLE, Kind::Bool},
        {"ALPHATESTENABLE", Target::Render, D3DRS_ALPHATESTENABLE, Kind::Bool},
        {"LASTPIXEL", Target::Render, D3DRS_LASTPIXEL, Kind::Bool},
        {"SRCBLEND", Target::Render, D3DRS_SRCBLEND, Kind::Blend},
        {"DESTBLEND", Target::Render, D3DRS_DESTBLEND, Kind::Blend},
        {"CULLMODE", Target::Render, D3DRS_CULLMODE, Kind::Cull},
        {"ZFUNC", Target::Render, D3DRS_ZFUNC, Kind::Cmp},
        {"ALPHAREF", Target::Render, D3DRS_ALPHAREF, Kind::Dword},
        {"ALPHAFUNC", Target::Render, D3DRS_ALPHAFUNC, Kind::Cmp},
        {"DITHERENABLE", Target::Render, D3DRS_DITHERENABLE, Kind::Bool},
        {"ALPHABLENDENABLE", Target::Render, D3DRS_ALPHABLENDENABLE, Kind::Bool},
        {"FOGENABLE", Target::Render, D3DRS_FOGENABLE, Kind::Bool},
        {"SPECULARENABLE", Target::Render, D3DRS_SPECULARENABLE, Kind::Bool},
        {"FOGCOLOR", Target::Render, D3DRS_FOGCOLOR, Kind::Color},
        {"FOGTABLEMODE", Target::Render, D3DRS_FOGTABLEMODE, Kind::Fog},
        {"FOGSTART", Target::Render, D3DRS_FOGSTART, Kind::Float},
        {"FOGEND", Target::Render, D3DRS_FOGEND, Kind::Float},
        {"FOGDENSITY", Target::Render, D3DRS_FOGDENSITY, Kind::Float},
        {"ZBIAS", Target::Render, D3DRS_ZBIAS, Kind::Dword},
        {"RANGEFOGENABLE", Target::Render, D3DRS_RANGEFOGENABLE, Kind::Bool},
        {"STENCILENABLE", Target::Render, D3DRS_STENCILENABLE, Kind::Bool},
        {"STENCILFAIL", Target::Render, D3DRS_STENCILFAIL, Kind::StencilOp},
        {"STENCILZFAIL", Target::Render, D3DRS_STENCILZFAIL, Kind::StencilOp},
        {"STENCILPASS", Target::Render, D3DRS_STENCILPASS, Kind::StencilOp},
        {"STENCILFUNC", Target::Render, D3DRS_STENCILFUNC, Kind::Cmp},
        {"STENCILREF", Target::Render, D3DRS_STENCILREF, Kind::Dword},
        {"STENCILMASK", Target::Render, D3DRS_STENCILMASK, Kind::Dword},
        {"STENCILWRITEMASK", Target::Render, D3DRS_STENCILWRITEMASK, Kind::Dword},
        {"TEXTUREFACTOR", Target::Render, D3DRS_TEXTUREFACTOR, Kind::Color},
        {"WRAP0", Target::Render, D3DRS_WRAP0 + 0, Kind::Wrap},
        {"WRAP1", Target::Render, D3DRS_WRAP0 + 1, Kind::Wrap},
        {"WRAP2", Target::Render, D3DRS_WRAP0 + 2, Kind::Wrap},
        {"WRAP3", Target::Render, D3DRS_WRAP0 + 3, Kind::Wrap},
        {"WRAP4", Target::Render, D3DRS_WRAP0 + 4, Kind::Wrap},
        {"WRAP5", Target::Render, D3DRS_WRAP0 + 5, Kind::Wrap},
        {"WRAP6", Target::Render, D3DRS_WRAP0 + 6, Kind::Wrap},
        {"WRAP7", Target::Render, D3DRS_WRAP0 + 7, Kind::Wrap},
        {"CLIPPING", Target::Render, D3DRS_CLIPPING, Kind::Bool},
        {"LIGHTING", Target::Render, D3DRS_LIGHTING, Kind::Bool},
        {"AMBIENT", Target::Render, D3DRS_AMBIENT, Kind::Color},
        {"FOGVERTEXMODE", Target::Render, D3DRS_FOGVERTEXMODE, Kind::Fog},
        {"COLORVERTEX", Target::Render, D3DRS_COLORVERTEX, Kind::Bool},
        {"LOCALVIEWER", Target::Render, D3DRS_LOCALVIEWER, Kind::Bool},
        {"NORMALIZENORMALS", Target::Render, D3DRS_NORMALIZENORMALS, Kind::Bool},
        {"DIFFUSEMATERIALSOURCE", Target::Render, D3DRS_DIFFUSEMATERIALSOURCE, Kind::MaterialSource},
        {"SPECULARMATERIALSOURCE", Target::Render, D3DRS_SPECULARMATERIALSOURCE, Kind::MaterialSource},
        {"AMBIENTMATERIALSOURCE", Target::Render, D3DRS_AMBIENTMATERIALSOURCE, Kind::MaterialSource},
        {"EMISSIVEMATERIALSOURCE", Target::Render, D3DRS_EMISSIVEMATERIALSOURCE, Kind::MaterialSource},
        {"VERTEXBLEND", Target::Render, D3DRS_VERTEXBLEND, Kind::Dword},
        {"CLIPPLANEENABLE", Target::Render, D3DRS_CLIPPLANEENABLE, Kind::Dword},
        {"POINTSIZE", Target::Render, D3DRS_POINTSIZE, Kind::Float},
        {"POINTSIZE_MIN", Target::Render, D3DRS_POINTSIZE_MIN, Kind::Float},
        {"POINTSPRITEENABLE", Target::Render, D3DRS_POINTSPRITEENABLE, Kind::Bool},
        {"POINTSCALEENABLE", Target::Render, D3DRS_POINTSCALEENABLE, Kind::Bool},
        {"POINTSCALE_A", Target::Render, D3DRS_POINTSCALE_A, Kind::Float},
        {"POINTSCALE_B", Target::Render, D3DRS_POINTSCALE_B, Kind::Float},
        {"POINTSCALE_C", Target::Render, D3DRS_POINTSCALE_C, Kind::Float},
        {"MULTISAMPLEANTIALIAS", Target::Render, D3DRS_MULTISAMPLEANTIALIAS, Kind::Bool},
        {"MULTISAMPLEMASK", Target::Render, D3DRS_MULTISAMPLEMASK, Kind::Dword},
        {"PATCHEDGESTYLE", Target::Render, D3DRS_PATCHEDGESTYLE, Kind::Dword},
        {"POINTSIZE_MAX", Target::Render, D3DRS_POINTSIZE_MAX, Kind::Float},
        {"INDEXEDVERTEXBLENDENABLE", Target::Render, D3DRS_INDEXEDVERTEXBLENDENABLE, Kind::Bool},
        {"COLORWRITEENABLE", Target::Render, D3DRS_COLORWRITEENABLE, Kind::ColorWrite},
        {"TWEENFACTOR", Target::Render, D3DRS_TWEENFACTOR, Kind::Float},
        {"BLENDOP", Target::Render, D3DRS_BLENDOP, Kind::BlendOp},

        {"COLOROP", Target::Stage, D3DTSS_COLOROP, Kind::TextureOp},
        {"COLORARG0", Target::Stage, D3DTSS_COLORARG0, Kind::TextureArg},
        {"COLORARG1", Target::Stage, D3DTSS_COLORARG1, Kind::TextureArg},
        {"COLORARG2", Target::Stage, D3DTSS_COLORARG2, Kind::TextureArg},
        {"ALPHAOP", Target::Stage, D3DTSS_ALPHAOP, Kind::TextureOp},
        {"ALPHAARG0", Target::Stage, D3DTSS_ALPHAARG0, Kind::TextureArg},
        {"ALPHAARG1", Target::Stage, D3DTSS_ALPHAARG1, Kind::TextureArg},
        {"ALPHAARG2", Target::Stage, D3DTSS_ALPHAARG2, Kind::TextureArg},
        {"RESULTARG", Target::Stage, D3DTSS_RESULTARG, Kind::TextureArg},
        {"BUMPENVMAT00", Target::Stage, D3DTSS_BUMPENVMAT00, Kind::Float},
        {"BUMPENVMAT01", Target::Stage, D3DTSS_BUMPENVMAT01, Kind::Float},
        {"BUMPENVMAT10", Target::Stage, D3DTSS_BUMPENVMAT10, Kind::Float},
        {"BUMPENVMAT11", Target::Stage, D3DTSS_BUMPENVMAT11, Kind::Float},
        {"BUMPENVLSCALE", Target::Stage, D3DTSS_BUMPENVLSCALE, Kind::Float},
        {"BUMPENVLOFFSET", Target::Stage, D3DTSS_BUMPENVLOFFSET, Kind::Float},
        {"TEXCOORDINDEX", Target::Stage, D3DTSS_TEXCOORDINDEX, Kind::TexCoordIndex},
        {"TEXTURETRANSFORMFLAGS", Target::Stage, D3DTSS_TEXTURETRANSFORMFLAGS, Kind::TransformFlags},
        {"ADDRESSU", Target::Stage, D3DTSS_ADDRESSU, Kind::Address},
        {"ADDRESSV", Target::Stage, D3DTSS_ADDRESSV, Kind::Address},
        {"ADDRESSW", Target::Stage, D3DTSS_ADDRESSW, Kind::Address},
        {"BORDERCOLOR", Target::Stage, D3DTSS_BORDERCOLOR, Kind::Color},
        {"MAGFILTER", Target::Stage, D3DTSS_MAGFILTER, Kind::Filter},
        {"MINFILTER", Target::Stage, D3DTSS_MINFILTER, Kind::Filter},
        {"MIPFILTER", Target::Stage, D3DTSS_MIPFILTER, Kind::Filter},
        {"MIPMAPLODBIAS", Target::Stage, D3DTSS_MIPMAPLODBIAS, Kind::Float},
        {"MAXMIPLEVEL", Target::Stage, D3DTSS_MAXMIPLEVEL, Kind::Dword},
        {"MAXANISOTROPY", Target::Stage, D3DTSS_MAXANISOTROPY, Kind::Dword},

        {"TEXTURE", Target::Texture, 0, Kind::Dword},
        {"VERTEXSHADER", Target::VertexShader, 0, Kind::Fvf},
    };
    return states;
}

std::string Upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

const StateDef* FindState(const std::string& name)
{
    const std::string u = Upper(name);
    for (const StateDef& s : States())
        if (u == s.name)
            return &s;
    return nullptr;
}

bool FindValueName(Kind kind, const std::string& name, DWORD& value)
{
    const std::string u = Upper(name);
    for (const KindTable& t : ValueNames())
        if (t.kind == kind)
            for (const Named& n : t.names)
                if (u == n.name) {
                    value = n.value;
                    return true;
                }
    return false;
}

DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// The parsed effect

enum class ParamType { Texture, Float, Dword, Vector, Matrix };

struct Param {
    std::string name;
    ParamType type;
    float f = 0.0f;
    DWORD d = 0;
    D3DXVECTOR4 v = {0, 0, 0, 0};
    D3DMATRIX m = {};
    IDirect3DBaseTexture8* texture = nullptr;
};

struct Assignment {
    Target target;
    DWORD state;
    DWORD stage;
    bool isFloat;
    int param; // -1: the constant
    DWORD constant;
};

struct PassDef {
    std::string name;
    std::vector<Assignment> states;
};

struct Technique {
    std::string name;
    std::vector<PassDef> passes;
};

// Tokens

struct Token {
    enum Type { End, Name, Number, Symbol } type = End;
    std::string text;
    int line = 1;
};

class Lexer {
public:
    explicit Lexer(const std::string& text) : mText(text) {}

    // False with an error for a character that starts no token.
    bool Next(Token& t, std::string& error)
    {
        SkipBlanks();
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
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
            ((c == '-' || c == '+') && mPos + 1 < mText.size() &&
             (std::isdigit(static_cast<unsigned char>(mText[mPos + 1])) || mText[mPos + 1] == '.'))) {
            size_t start = mPos;
            ++mPos;
            while (mPos < mText.size() &&
                   (std::isalnum(static_cast<unsigned char>(mText[mPos])) || mText[mPos] == '.' ||
                    ((mText[mPos] == '-' || mText[mPos] == '+') &&
                     (mText[mPos - 1] == 'e' || mText[mPos - 1] == 'E') &&
                     !(mPos - start >= 2 && (mText[start + 1] == 'x' || mText[start + 1] == 'X')))))
                ++mPos;
            t.type = Token::Number;
            t.text = mText.substr(start, mPos - start);
            return true;
        }
        if (std::strchr("{}[]()<>=;,|", c) && c != '\0') {
            ++mPos;
            t.type = Token::Symbol;
            t.text = std::string(1, c);
            return true;
        }
        error = "unexpected character '" + std::string(1, c) + "'";
        return false;
    }

private:
    void SkipBlanks()
    {
        while (mPos < mText.size()) {
            const char c = mText[mPos];
            if (c == '\n') {
                ++mLine;
                ++mPos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++mPos;
            } else if (c == '/' && mPos + 1 < mText.size() && mText[mPos + 1] == '/') {
                while (mPos < mText.size() && mText[mPos] != '\n')
                    ++mPos;
            } else if (c == '/' && mPos + 1 < mText.size() && mText[mPos + 1] == '*') {
                mPos += 2;
                while (mPos < mText.size() && !(mText[mPos] == '*' && mPos + 1 < mText.size() && mText[mPos + 1] == '/')) {
                    if (mText[mPos] == '\n')
                        ++mLine;
                    ++mPos;
                }
                mPos = std::min(mPos + 2, mText.size());
            } else {
                break;
            }
        }
    }

    const std::string& mText;
    size_t mPos = 0;
    int mLine = 1;
};

// Numbers read the same in every locale.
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
    if (r.ec != std::errc() || r.ptr != end || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<DWORD>(negative ? 0u - static_cast<DWORD>(v) : static_cast<DWORD>(v));
    return true;
}

class Parser {
public:
    Parser(const std::string& text, std::vector<Param>& params, std::vector<Technique>& techniques)
        : mLexer(text), mParams(params), mTechniques(techniques)
    {
    }

    bool Run(std::string& error)
    {
        if (!Advance())
            return Fail(error);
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

private:
    bool Fail(std::string& error)
    {
        error = "line " + std::to_string(mErrorLine ? mErrorLine : mToken.line) + ": " + mError;
        return false;
    }

    bool Advance()
    {
        mErrorLine = 0;
        if (!mLexer.Next(mToken, mError)) {
            mErrorLine = mToken.line;
            return false;
        }
        return true;
    }

    bool Is(const char* symbol) const { return mToken.type == Token::Symbol && mToken.text == symbol; }

    bool Expect(const char* symbol, const char* where)
    {
        if (!Is(symbol)) {
            mError = std::string("'") + symbol + "' expected " + where + ", found '" +
                     (mToken.type == Token::End ? std::string("end of file") : mToken.text) + "'";
            return false;
        }
        return Advance();
    }

    bool ExpectName(std::string& name, const char* what)
    {
        if (mToken.type != Token::Name) {
            mError = std::string(what) + " expected, found '" +
                     (mToken.type == Token::End ? std::string("end of file") : mToken.text) + "'";
            return false;
        }
        name = mToken.text;
        return Advance();
    }

    int FindParam(const std::string& name) const
    {
        for (size_t i = 0; i < mParams.size(); ++i)
            if (mParams[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    bool Number(float& value)
    {
        if (mToken.type != Token::Number || !ParseFloatText(mToken.text, value)) {
            mError = "a number expected, found '" + mToken.text + "'";
            return false;
        }
        return Advance();
    }

    bool Numbers(float* values, int count)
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

    bool ParseParam()
    {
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

    bool ParseTechnique()
    {
        Technique t;
        if (!Advance())
            return false;
        if (mToken.type == Token::Name) {
            t.name = mToken.text;
            if (!Advance())
                return false;
        } else {
            t.name = "technique" + std::to_string(mTechniques.size());
        }
        for (const Technique& other : mTechniques)
            if (other.name == t.name) {
                mError = "technique '" + t.name + "' declared twice";
                return false;
            }
        if (!Expect("{", "after the technique's name"))
            return false;
        while (!Is("}")) {
            if (mToken.type != Token::Name || mToken.text != "pass") {
                mError = "'pass' expected, found '" + (mToken.type == Token::End ? std::string("end of file") : mToken.text) + "'";
                return false;
            }
            if (!ParsePass(t))
                return false;
        }
        mTechniques.push_back(t);
        return Advance();
    }

    bool ParsePass(Technique& t)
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

    bool ParseAssignment(PassDef& pass)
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
        a.param = -1;
        a.constant = 0;
        const bool indexed = def->target == Target::Stage || def->target == Target::Texture;
        if (indexed) {
            if (!Expect("[", "after a stage state's name"))
                return false;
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

    // A parameter (bare or in angle brackets), or constants joined by '|'.
    bool ParseValue(const StateDef& def, Assignment& a)
    {
        const bool bracket = Is("<");
        if (bracket && !Advance())
            return false;
        if (mToken.type == Token::Name && (bracket || FindParam(mToken.text) >= 0)) {
            const int index = FindParam(mToken.text);
            if (index < 0) {
                mError = "unknown parameter '" + mToken.text + "'";
                return false;
            }
            const ParamType type = mParams[static_cast<size_t>(index)].type;
            const bool fits = def.target == Target::Texture
                                  ? type == ParamType::Texture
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
            a.constant = FloatBits(f);
            return true;
        }
        DWORD value = 0;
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

    Lexer mLexer;
    Token mToken;
    std::string mError;
    int mErrorLine = 0;
    std::vector<Param>& mParams;
    std::vector<Technique>& mTechniques;
};

// The effect object

class Effect : public d3d::RefCounted<ID3DXEffect> {
public:
    Effect(IDirect3DDevice8* device, std::vector<Param>&& params, std::vector<Technique>&& techniques)
        : mDevice(device), mParams(std::move(params)), mTechniques(std::move(techniques))
    {
        mDevice->AddRef();
    }

    HRESULT SetTexture(const char* name, IDirect3DBaseTexture8* texture) override
    {
        Param* p = Find(name, ParamType::Texture);
        if (!p)
            return D3DERR_INVALIDCALL;
        if (texture)
            texture->AddRef();
        if (p->texture)
            p->texture->Release();
        p->texture = texture;
        return D3D_OK;
    }
    HRESULT SetFloat(const char* name, float value) override { return Store(name, ParamType::Float, &Param::f, value); }
    HRESULT SetDword(const char* name, DWORD value) override { return Store(name, ParamType::Dword, &Param::d, value); }
    HRESULT SetVector(const char* name, const D3DXVECTOR4* value) override
    {
        return value ? Store(name, ParamType::Vector, &Param::v, *value) : D3DERR_INVALIDCALL;
    }
    HRESULT SetMatrix(const char* name, const D3DXMATRIX* value) override
    {
        return value ? Store(name, ParamType::Matrix, &Param::m, *value) : D3DERR_INVALIDCALL;
    }
    HRESULT GetTexture(const char* name, IDirect3DBaseTexture8** texture) override
    {
        Param* p = Find(name, ParamType::Texture);
        if (!p || !texture)
            return D3DERR_INVALIDCALL;
        *texture = p->texture;
        if (*texture)
            (*texture)->AddRef();
        return D3D_OK;
    }
    HRESULT GetFloat(const char* name, float* value) override { return Load(name, ParamType::Float, &Param::f, value); }
    HRESULT GetDword(const char* name, DWORD* value) override { return Load(name, ParamType::Dword, &Param::d, value); }
    HRESULT GetVector(const char* name, D3DXVECTOR4* value) override
    {
        return Load(name, ParamType::Vector, &Param::v, value);
    }
    HRESULT GetMatrix(const char* name, D3DXMATRIX* value) override
    {
        return Load(name, ParamType::Matrix, &Param::m, value);
    }

    HRESULT FindNextValidTechnique(const char* previous, D3DXTECHNIQUE_DESC* desc) override
    {
        size_t start = 0;
        if (previous) {
            const int index = FindTechnique(previous);
            if (index < 0)
                return D3DERR_INVALIDCALL;
            start = static_cast<size_t>(index) + 1;
        }
        for (size_t i = start; i < mTechniques.size(); ++i)
            if (IsValid(mTechniques[i])) {
                if (desc) {
                    desc->Name = mTechniques[i].name.c_str();
                    desc->Passes = static_cast<UINT>(mTechniques[i].passes.size());
                }
                return D3D_OK;
            }
        return E_FAIL;
    }
    HRESULT SetTechnique(const char* name) override
    {
        const int index = name ? FindTechnique(name) : -1;
        if (index < 0 || mInBegin)
            return D3DERR_INVALIDCALL;
        mCurrent = static_cast<size_t>(index);
        return D3D_OK;
    }
    const char* GetCurrentTechnique() override
    {
        return mCurrent < mTechniques.size() ? mTechniques[mCurrent].name.c_str() : nullptr;
    }

    HRESULT Begin(UINT* passes, DWORD flags) override
    {
        if (mInBegin || mCurrent >= mTechniques.size())
            return D3DERR_INVALIDCALL;
        mInBegin = true;
        mSaved.clear();
        if (!(flags & D3DXFX_DONOTSAVESTATE))
            Save(mTechniques[mCurrent]);
        if (passes)
            *passes = static_cast<UINT>(mTechniques[mCurrent].passes.size());
        return D3D_OK;
    }
    HRESULT Pass(UINT pass) override
    {
        if (!mInBegin || pass >= mTechniques[mCurrent].passes.size())
            return D3DERR_INVALIDCALL;
        for (const Assignment& a : mTechniques[mCurrent].passes[pass].states)
            Apply(a);
        return D3D_OK;
    }
    HRESULT End() override
    {
        if (!mInBegin)
            return D3DERR_INVALIDCALL;
        for (Saved& s : mSaved) {
            Write(s.target, s.state, s.stage, s.value, s.texture);
            if (s.texture)
                s.texture->Release();
        }
        mSaved.clear();
        mInBegin = false;
        return D3D_OK;
    }

    HRESULT OnLostDevice() override
    {
        mLost = true;
        return D3D_OK;
    }
    HRESULT OnResetDevice() override
    {
        mLost = false;
        return D3D_OK;
    }
    BOOL IsLost() override { return mLost ? TRUE : FALSE; }

    void SetStateListener(ID3DXEffectStateListener* listener) override { mListener = listener; }

private:
    ~Effect()
    {
        for (Saved& s : mSaved)
            if (s.texture)
                s.texture->Release();
        for (Param& p : mParams)
            if (p.texture)
                p.texture->Release();
        mDevice->Release();
    }

    struct Saved {
        Target target;
        DWORD state, stage, value;
        IDirect3DBaseTexture8* texture;
    };

    Param* Find(const char* name, ParamType type)
    {
        if (!name)
            return nullptr;
        for (Param& p : mParams)
            if (p.name == name)
                return p.type == type ? &p : nullptr;
        return nullptr;
    }

    // The plain-value setters and getters: a name that is missing or of
    // another type fails and leaves everything as it was.
    template <class Field, class Value>
    HRESULT Store(const char* name, ParamType type, Field Param::*field, const Value& value)
    {
        Param* p = Find(name, type);
        if (!p)
            return D3DERR_INVALIDCALL;
        p->*field = value;
        return D3D_OK;
    }
    template <class Field, class Value>
    HRESULT Load(const char* name, ParamType type, Field Param::*field, Value* value)
    {
        Param* p = Find(name, type);
        if (!p || !value)
            return D3DERR_INVALIDCALL;
        *value = p->*field;
        return D3D_OK;
    }

    int FindTechnique(const char* name) const
    {
        for (size_t i = 0; i < mTechniques.size(); ++i)
            if (mTechniques[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    bool IsValid(const Technique& t)
    {
        D3DCAPS8 caps;
        if (mDevice->GetDeviceCaps(&caps) < 0)
            return false;
        for (const PassDef& p : t.passes)
            for (const Assignment& a : p.states) {
                if (a.target == Target::Stage && a.stage >= caps.MaxTextureBlendStages)
                    return false;
                if (a.target == Target::Texture && a.stage >= caps.MaxSimultaneousTextures)
                    return false;
            }
        return true;
    }

    // What Begin keeps of every state the technique's passes set.
    void Save(const Technique& t)
    {
        std::set<std::tuple<int, DWORD, DWORD>> seen;
        for (const PassDef& p : t.passes)
            for (const Assignment& a : p.states) {
                if (!seen.insert(std::make_tuple(static_cast<int>(a.target), a.state, a.stage)).second)
                    continue;
                Saved s = {a.target, a.state, a.stage, 0, nullptr};
                switch (a.target) {
                case Target::Render: mDevice->GetRenderState(a.state, &s.value); break;
                case Target::Stage: mDevice->GetTextureStageState(a.stage, a.state, &s.value); break;
                case Target::Texture: mDevice->GetTexture(a.stage, &s.texture); break;
                case Target::VertexShader: mDevice->GetVertexShader(&s.value); break;
                }
                mSaved.push_back(s);
            }
    }

    void Apply(const Assignment& a)
    {
        if (a.target == Target::Texture) {
            Write(a.target, a.state, a.stage, 0, a.param >= 0 ? mParams[static_cast<size_t>(a.param)].texture : nullptr);
            return;
        }
        DWORD value = a.constant;
        if (a.param >= 0) {
            const Param& p = mParams[static_cast<size_t>(a.param)];
            if (p.type == ParamType::Float)
                value = a.isFloat ? FloatBits(p.f) : static_cast<DWORD>(static_cast<int64_t>(p.f));
            else
                value = a.isFloat ? FloatBits(static_cast<float>(p.d)) : p.d;
        }
        Write(a.target, a.state, a.stage, value, nullptr);
    }

    void Write(Target target, DWORD state, DWORD stage, DWORD value, IDirect3DBaseTexture8* texture)
    {
        switch (target) {
        case Target::Render:
            mDevice->SetRenderState(state, value);
            if (mListener)
                mListener->OnRenderState(state);
            break;
        case Target::Stage:
            mDevice->SetTextureStageState(stage, state, value);
            if (mListener)
                mListener->OnTextureStageState(stage, state);
            break;
        case Target::Texture:
            mDevice->SetTexture(stage, texture);
            if (mListener)
                mListener->OnTexture(stage);
            break;
        case Target::VertexShader:
            mDevice->SetVertexShader(value);
            if (mListener)
                mListener->OnVertexShader();
            break;
        }
    }

    IDirect3DDevice8* mDevice;
    std::vector<Param> mParams;
    std::vector<Technique> mTechniques;
    size_t mCurrent = 0;
    bool mInBegin = false;
    bool mLost = false;
    std::vector<Saved> mSaved;
    ID3DXEffectStateListener* mListener = nullptr;
};

} // namespace

} // namespace d3dx
} // namespace plat

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = new plat::d3dx::Buffer(size);
    return D3D_OK;
}

HRESULT D3DXCreateEffect(IDirect3DDevice8* device, const void* data, UINT size, ID3DXEffect** effect,
                         ID3DXBuffer** errors)
{
    if (errors)
        *errors = nullptr;
    if (!effect)
        return D3DERR_INVALIDCALL;
    *effect = nullptr;
    if (!device || !data)
        return D3DERR_INVALIDCALL;
    std::string text(static_cast<const char*>(data), size);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::vector<plat::d3dx::Param> params;
    std::vector<plat::d3dx::Technique> techniques;
    std::string error;
    plat::d3dx::Parser parser(text, params, techniques);
    if (!parser.Run(error)) {
        if (errors && D3DXCreateBuffer(static_cast<DWORD>(error.size() + 1), errors) >= 0)
            std::memcpy((*errors)->GetBufferPointer(), error.c_str(), error.size() + 1);
        return D3DXERR_INVALIDDATA;
    }
    *effect = new plat::d3dx::Effect(device, std::move(params), std::move(techniques));
    return D3D_OK;
}
