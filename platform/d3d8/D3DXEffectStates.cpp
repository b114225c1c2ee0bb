/*
 * Holds the fixed tables the parser checks effect text against. One table holds the state names,
 * each tied to a target, a Direct3D 8 state number and a value kind. The other holds, per kind,
 * the value names and the DWORDs they stand for. Both are function-local statics built on first
 * use and kept for the program's life, so pointers returned by FindState stay valid. Lookups
 * uppercase the given name and compare it with the uppercase entries, which makes state and value
 * names case-insensitive, and FloatBits turns float literals into the DWORD an assignment stores.
 */
#include "platform/d3d8/detail/D3DXEffectStates.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace plat {
namespace d3dx {
namespace effect {

namespace {

// Pairs one value name with the DWORD it stands for.
struct Named {
    const char* name;
    DWORD value;
};

// Holds the value names valid for one kind. The same name can appear under several kinds with
// different numbers, such as ZERO, which is 1 for Blend and 2 for StencilOp, so every lookup goes
// through the kind.
struct KindTable {
    Kind kind;
    std::vector<Named> names;
};

// Returns the value-name tables, one per kind, built once on the first call. Color and Float have
// empty tables, so FindValueName finds no name for them and the parser requires a number.
const std::vector<KindTable>& ValueNames()
{
    // Some entries are bit fields meant to be joined with '|' in effect text. COMPLEMENT and
    // ALPHAREPLICATE add to a texture argument, so "TEXTURE | COMPLEMENT" gives 0x12. TEXn puts
    // the count in bits 8 to 11, so "XYZ | NORMAL | TEX1" gives 0x112. "COUNT2 | PROJECTED" gives
    // 0x102, and "CAMERASPACENORMAL | 1" gives 0x10001. The Wrap and ColorWrite names are single
    // bits, so "U | V" gives 3. Kind::Dword knows only TRUE and FALSE.
    static const std::vector<KindTable> tables = {
        {Kind::Bool, {{"TRUE", 1}, {"FALSE", 0}}},
        {Kind::ZBuffer, {{"TRUE", 1}, {"FALSE", 0}, {"USEW", 2}}},
        {Kind::Fill, {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}}},
        {Kind::Shade, {{"FLAT", 1}, {"GOURAUD", 2}, {"PHONG", 3}}},
        {Kind::Blend,
         // clang-format off
         {{"ZERO", 1}, {"ONE", 2}, {"SRCCOLOR", 3}, {"INVSRCCOLOR", 4}, {"SRCALPHA", 5}, {"INVSRCALPHA", 6},
          {"DESTALPHA", 7}, {"INVDESTALPHA", 8}, {"DESTCOLOR", 9}, {"INVDESTCOLOR", 10}, {"SRCALPHASAT", 11},
          {"BOTHSRCALPHA", 12}, {"BOTHINVSRCALPHA", 13}}},
        // clang-format on
        {Kind::Cull, {{"NONE", 1}, {"CW", 2}, {"CCW", 3}}},
        {Kind::Cmp,
         // clang-format off
         {{"NEVER", 1}, {"LESS", 2}, {"EQUAL", 3}, {"LESSEQUAL", 4}, {"GREATER", 5}, {"NOTEQUAL", 6},
          {"GREATEREQUAL", 7}, {"ALWAYS", 8}}},
        // clang-format on
        {Kind::StencilOp,
         {{"KEEP", 1},
          {"ZERO", 2},
          {"REPLACE", 3},
          {"INCRSAT", 4},
          {"DECRSAT", 5},
          {"INVERT", 6},
          {"INCR", 7},
          {"DECR", 8}}},
        {Kind::Fog, {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}}},
        {Kind::MaterialSource, {{"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2}}},
        {Kind::BlendOp, {{"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}}},
        {Kind::Dword, {{"TRUE", 1}, {"FALSE", 0}}},
        {Kind::Color, {}},
        {Kind::Float, {}},
        {Kind::TextureOp,
         // clang-format off
         {{"DISABLE", 1}, {"SELECTARG1", 2}, {"SELECTARG2", 3}, {"MODULATE", 4}, {"MODULATE2X", 5},
          {"MODULATE4X", 6}, {"ADD", 7}, {"ADDSIGNED", 8}, {"ADDSIGNED2X", 9}, {"SUBTRACT", 10}, {"ADDSMOOTH", 11},
          {"BLENDDIFFUSEALPHA", 12}, {"BLENDTEXTUREALPHA", 13}, {"BLENDFACTORALPHA", 14},
          {"BLENDTEXTUREALPHAPM", 15}, {"BLENDCURRENTALPHA", 16}, {"PREMODULATE", 17},
          {"MODULATEALPHA_ADDCOLOR", 18}, {"MODULATECOLOR_ADDALPHA", 19}, {"MODULATEINVALPHA_ADDCOLOR", 20},
          {"MODULATEINVCOLOR_ADDALPHA", 21}, {"BUMPENVMAP", 22}, {"BUMPENVMAPLUMINANCE", 23}, {"DOTPRODUCT3", 24},
          {"MULTIPLYADD", 25}, {"LERP", 26}}},
        // clang-format on
        {Kind::TextureArg,
         // clang-format off
         {{"DIFFUSE", 0}, {"CURRENT", 1}, {"TEXTURE", 2}, {"TFACTOR", 3}, {"SPECULAR", 4}, {"TEMP", 5},
          {"COMPLEMENT", 0x10}, {"ALPHAREPLICATE", 0x20}}},
        // clang-format on
        {Kind::Filter,
         {{"NONE", 0}, {"POINT", 1}, {"LINEAR", 2}, {"ANISOTROPIC", 3}, {"FLATCUBIC", 4}, {"GAUSSIANCUBIC", 5}}},
        {Kind::Address, {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRRORONCE", 5}}},
        {Kind::TransformFlags,
         {{"DISABLE", 0}, {"COUNT1", 1}, {"COUNT2", 2}, {"COUNT3", 3}, {"COUNT4", 4}, {"PROJECTED", 256}}},
        {Kind::TexCoordIndex,
         {{"PASSTHRU", 0},
          {"CAMERASPACENORMAL", 0x10000},
          {"CAMERASPACEPOSITION", 0x20000},
          {"CAMERASPACEREFLECTIONVECTOR", 0x30000}}},
        {Kind::Fvf,
         // clang-format off
         {{"XYZ", 0x2}, {"XYZRHW", 0x4}, {"NORMAL", 0x10}, {"PSIZE", 0x20}, {"DIFFUSE", 0x40}, {"SPECULAR", 0x80},
          {"TEX0", 0x000}, {"TEX1", 0x100}, {"TEX2", 0x200}, {"TEX3", 0x300}, {"TEX4", 0x400}, {"TEX5", 0x500},
          {"TEX6", 0x600}, {"TEX7", 0x700}, {"TEX8", 0x800}}},
        // clang-format on
        {Kind::ColorWrite, {{"RED", 1}, {"GREEN", 2}, {"BLUE", 4}, {"ALPHA", 8}}},
        {Kind::Wrap, {{"U", 1}, {"V", 2}, {"W", 4}}},
    };
    return tables;
}

// Returns the table of assignable states, built once on the first call. Each entry gives the name
// FindState matches, the target that decides how the parser treats it, the state number copied
// into the assignment, and the kind that picks the value table or float parsing.
const std::vector<StateDef>& States()
{
    // Render entries use D3DRS_ numbers and Stage entries use D3DTSS_ numbers. Only Stage and
    // Texture targets take a stage index in effect text. WRAP0 to WRAP7 are computed as offsets
    // from D3DRS_WRAP0. TEXTURE and VERTEXSHADER carry state 0, since their target alone says what
    // is set. A TEXTURE value is a texture parameter or NULL, and a VERTEXSHADER value is built
    // from Fvf names or numbers.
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

} // namespace

// Returns an uppercased copy, e.g. "zEnable" gives "ZENABLE". Each char goes through unsigned char
// before toupper, because passing a negative char value to toupper is undefined.
std::string Upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Searches the state table linearly after uppercasing, so "zenable" finds ZENABLE. It returns a
// pointer into the static table, or nullptr for an unknown name.
const StateDef* FindState(const std::string& name)
{
    const std::string u = Upper(name);
    for (const StateDef& s : States())
        if (u == s.name)
            return &s;
    return nullptr;
}

// Searches only the table of the given kind. On a match it writes the value and returns true;
// otherwise it leaves value unchanged and returns false. For example, "less" under Kind::Cmp gives
// 2, while LESS under Kind::Blend is not found.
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
    // memcpy copies the four bytes of the float's representation instead of casting pointers,
    // which would break strict aliasing. With IEEE floats, 1.0f gives 0x3F800000 and -2.0f gives
    // 0xC0000000.
    std::memcpy(&d, &f, 4);
    return d;
}

} // namespace effect
} // namespace d3dx
} // namespace plat
