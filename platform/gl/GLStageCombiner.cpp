#include "platform/gl/GLStageCombiner.h"

#include "platform/gl/GLDevice.h"
#include "platform/gl/GLEnums.h"
#include "platform/gl/GLTexture.h"

#include <cassert>
#include <cstring>

namespace plat {
namespace gl {

Source SourceOf(DWORD arg, bool alpha)
{
    Source s;
    // Current, temporary and any other selector read the previous stage's result.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: s.source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: s.source = GL_CONSTANT; break;
    case D3DTA_DIFFUSE:
    case D3DTA_SPECULAR: s.source = GL_PRIMARY_COLOR; break; // specular is added after the stages here
    default: s.source = GL_PREVIOUS; break;                  // current; the temporary register is not served
    }
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    // The alpha half, or an argument with ALPHAREPLICATE, reads the source's alpha; the complement
    // flag turns either into one minus it.
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
        s.operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        s.operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    return s;
}

Combine CombineOf(DWORD op, DWORD a1, DWORD a2, DWORD a0, bool alpha)
{
    Combine c;
    c.scale = 1.0f;
    c.arg[0] = SourceOf(a1, alpha);
    c.arg[1] = SourceOf(a2, alpha);
    // The third slot defaults to the current value and matters only to the interpolating
    // operations, which overwrite it.
    c.arg[2] = SourceOf(D3DTA_CURRENT, alpha);
    const GLenum alphaOperand = GL_SRC_ALPHA;
    switch (op) {
    // Only the alpha half reaches this case, because ApplyStages skips a unit whose colour
    // operation is disabled.
    case D3DTOP_DISABLE: // alpha only: the alpha passes on
        c.mode = GL_REPLACE;
        c.arg[0] = SourceOf(D3DTA_CURRENT, alpha);
        break;
    case D3DTOP_SELECTARG1: c.mode = GL_REPLACE; break;
    case D3DTOP_SELECTARG2:
        c.mode = GL_REPLACE;
        // GL's replace reads only the first argument, so arg2 is moved there.
        c.arg[0] = c.arg[1];
        break;
    // clang-format off
    case D3DTOP_MODULATE2X: c.mode = GL_MODULATE; c.scale = 2.0f; break;
    case D3DTOP_MODULATE4X: c.mode = GL_MODULATE; c.scale = 4.0f; break;
    // clang-format on
    case D3DTOP_ADD: c.mode = GL_ADD; break;
    // GL_ADD_SIGNED computes a + b - 0.5, and ADDSIGNED2X doubles that result.
    case D3DTOP_ADDSIGNED: c.mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X:
        c.mode = GL_ADD_SIGNED;
        c.scale = 2.0f;
        break;
    case D3DTOP_SUBTRACT: c.mode = GL_SUBTRACT; break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        c.mode = GL_INTERPOLATE;
        c.arg[2] = {GL_PRIMARY_COLOR, alphaOperand};
        break;
    // The premultiplied variant is combined the same way as the plain texture-alpha blend.
    case D3DTOP_BLENDTEXTUREALPHA:
    // clang-format off
    case D3DTOP_BLENDTEXTUREALPHAPM: c.mode = GL_INTERPOLATE; c.arg[2] = {GL_TEXTURE, alphaOperand}; break;
    case D3DTOP_BLENDFACTORALPHA: c.mode = GL_INTERPOLATE; c.arg[2] = {GL_CONSTANT, alphaOperand}; break;
    case D3DTOP_BLENDCURRENTALPHA: c.mode = GL_INTERPOLATE; c.arg[2] = {GL_PREVIOUS, alphaOperand}; break;
    // clang-format on
    case D3DTOP_DOTPRODUCT3: c.mode = alpha ? GL_MODULATE : GL_DOT3_RGBA; break;
    case D3DTOP_LERP:
        c.mode = GL_INTERPOLATE;
        // GL_INTERPOLATE gives arg0·arg2 + arg1·(1-arg2), which here is a1·a0 + a2·(1-a0). The
        // weight a0 is always read from its alpha, even for the colour half.
        c.arg[2] = SourceOf(a0, true);
        break;
    // This covers MODULATE itself and every operation not listed above.
    default: // modulate, and the operations without a combiner of their own
        c.mode = GL_MODULATE;
        break;
    }
    return c;
}

Base BaseOf(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    // X formats carry unused bits rather than alpha, so they count as RGB.
    case D3DFMT_X4R4G4B4: return Base::kRgb;
    case D3DFMT_A8: return Base::kAlpha;
    case D3DFMT_L8: return Base::kLuminance;
    case D3DFMT_A8L8: return Base::kLuminanceAlpha;
    // Any format not listed, compressed ones included, counts as RGBA.
    default: return Base::kRgba; // the compressed formats load as RGBA
    }
}

GLenum PlainMode(const StageKey& k, int unit, Base base)
{
    const auto texture = [](DWORD a) { return a == D3DTA_TEXTURE; };
    // GL's plain modes combine with the previous stage's result, which at
    // the first stage is the diffuse colour.
    const auto current = [unit](DWORD a) { return a == D3DTA_CURRENT || (unit == 0 && a == D3DTA_DIFFUSE); };
    const auto modulates = [&](DWORD op, DWORD a1, DWORD a2) {
        return op == D3DTOP_MODULATE && ((texture(a1) && current(a2)) || (current(a1) && texture(a2)));
    };
    const auto selects = [](DWORD op, DWORD a1, DWORD a2, const auto& is) {
        return (op == D3DTOP_SELECTARG1 && is(a1)) || (op == D3DTOP_SELECTARG2 && is(a2));
    };
    // An alpha-only texture never uses a plain mode, because plain modes read its missing colour
    // differently from the combiner.
    if (base == Base::kAlpha)
        return 0;
    const bool hasAlpha = base == Base::kRgba || base == Base::kLuminanceAlpha;
    // Without texture alpha both modes pass the current alpha on.
    const bool alphaPasses = !hasAlpha && selects(k.alphaOp, k.alphaArg1, k.alphaArg2, current);
    // For example, unit 0 with colour and alpha both MODULATE of texture and diffuse on an RGBA
    // texture yields GL_MODULATE.
    if (modulates(k.colorOp, k.colorArg1, k.colorArg2) &&
        (modulates(k.alphaOp, k.alphaArg1, k.alphaArg2) || alphaPasses))
        return GL_MODULATE;
    // Replace needs both halves to select the texture when it has alpha. Without texture alpha,
    // the alpha half must instead pass the current value through.
    if (selects(k.colorOp, k.colorArg1, k.colorArg2, texture) &&
        (hasAlpha ? selects(k.alphaOp, k.alphaArg1, k.alphaArg2, texture) : alphaPasses))
        return GL_REPLACE;
    return 0;
}

void Device::SelectUnit(int u)
{
    assert(u >= 0 && u < mUnits);
    // glActiveTexture is issued only when the unit changes, and the shadow keeps track of which
    // unit is active.
    if (Differs(mShadow.activeUnit, static_cast<GLint>(u)))
        gl.ActiveTexture(GL_TEXTURE0 + u);
}

void Device::ConfigureCombiner(const StageKey& k)
{
    const Combine color = CombineOf(k.colorOp, k.colorArg1, k.colorArg2, k.colorArg0, false);
    const DWORD alphaOp = k.alphaOp;
    const Combine alpha = CombineOf(alphaOp, k.alphaArg1, k.alphaArg2, k.alphaArg0, true);
    // Row 0 holds the colour-half names and row 1 the alpha-half names; column i is argument slot
    // i.
    static const GLenum kSrc[2][3] = {{GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
                                      {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA}};
    static const GLenum kOp[2][3] = {{GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                     {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}};
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(color.mode));
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(alpha.mode));
    for (int i = 0; i < 3; ++i) {
        gl.TexEnvi(GL_TEXTURE_ENV, kSrc[0][i], static_cast<GLint>(color.arg[i].source));
        gl.TexEnvi(GL_TEXTURE_ENV, kOp[0][i], static_cast<GLint>(color.arg[i].operand));
        gl.TexEnvi(GL_TEXTURE_ENV, kSrc[1][i], static_cast<GLint>(alpha.arg[i].source));
        gl.TexEnvi(GL_TEXTURE_ENV, kOp[1][i], static_cast<GLint>(alpha.arg[i].operand));
    }
    gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, color.scale);
    gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, alpha.scale);
    GLfloat factor[4];
    // The texture factor becomes the environment colour that GL_CONSTANT arguments read.
    ColorOf(k.factor, factor);
    gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
}

void Device::ApplyEnvironment(int u, const StageKey& key, Base base)
{
    // The environment is the active unit's.
    assert(u >= 0 && u < mUnits && mShadow.activeUnit == u);
    // The decision is cached on both the key and the texture base, because the same states can
    // take a plain mode with one texture format and need the combiner with another.
    if (mShadow.decidedValid[u] && mShadow.decided[u] == key && mShadow.decidedBase[u] == base)
        return;
    mShadow.decided[u] = key;
    mShadow.decidedBase[u] = base;
    mShadow.decidedValid[u] = true;
    const GLenum plain = PlainMode(key, u, base);
    if (Differs(mShadow.envMode[u], static_cast<GLint>(plain ? plain : GL_COMBINE)))
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mShadow.envMode[u]);
    // The combiner settings are cached separately from the mode. A stage that goes to a plain mode
    // and back with the same key keeps the combiner values GL still holds, so they are not sent
    // again.
    if (!plain && (!mShadow.stageValid[u] || !(mShadow.stage[u] == key))) {
        ConfigureCombiner(key);
        mShadow.stage[u] = key;
        mShadow.stageValid[u] = true;
    }
}

void Device::ApplyStages(const d3d::VertexLayout& layout)
{
    bool enabled = true;
    for (int u = 0; u < mUnits; ++u) {
        const DWORD* s = mStageStates[u];
        // Once a stage is disabled, every later unit stays disabled too, even if its own colour
        // operation is set.
        enabled = enabled && s[D3DTSS_COLOROP] != D3DTOP_DISABLE;
        if (mShadow.unitEnabled[u] != (enabled ? 1 : 0)) {
            SelectUnit(u);
            mShadow.unitEnabled[u] = enabled ? 1 : 0;
            (enabled ? gl.Enable : gl.Disable)(GL_TEXTURE_2D);
        }
        if (!enabled)
            continue;
        SelectUnit(u);
        // A null pointer, or anything that is not a d3d::Texture, is drawn as having no texture.
        d3d::Texture* t = dynamic_cast<d3d::Texture*>(mTextures[u]);
        // A stage without a texture reads opaque white.
        Base base = Base::kRgba;
        if (t) {
            TextureName(t, u);
            ApplySampler(t, u);
            base = BaseOf(t->Format().format);
        } else if (Differs(mShadow.bound[u], mWhite)) {
            gl.BindTexture(GL_TEXTURE_2D, mWhite);
        }
        const StageKey key = {s[D3DTSS_COLOROP],   s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2],
                              s[D3DTSS_COLORARG0], s[D3DTSS_ALPHAOP],   s[D3DTSS_ALPHAARG1],
                              s[D3DTSS_ALPHAARG2], s[D3DTSS_ALPHAARG0], mRenderStates[D3DRS_TEXTUREFACTOR]};
        ApplyEnvironment(u, key, base);
        // Only the low 16 bits choose the coordinate set; a set the layout lacks is given two
        // components.
        const unsigned set = s[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        GLfloat matrix[16];
        TextureMatrixFor(u, set < layout.texCount ? layout.texSize[set] : 2, matrix);
        if (!mShadow.textureMatrixValid[u] || std::memcmp(matrix, mShadow.textureMatrix[u], sizeof(matrix)) != 0) {
            // The matrix mode is returned to modelview afterwards, so other matrix loads still
            // land where they expect.
            gl.MatrixMode(GL_TEXTURE);
            gl.LoadMatrixf(matrix);
            gl.MatrixMode(GL_MODELVIEW);
            std::memcpy(mShadow.textureMatrix[u], matrix, sizeof(matrix));
            mShadow.textureMatrixValid[u] = true;
        }
    }
}

void Device::ApplyProgram(const d3d::VertexLayout& layout)
{
    // Without program support, whatever program state exists is left untouched.
    if (!gl.programs)
        return;
    StageProgram kind = StageProgram::kFixed;
    if (StageProgramsOn()) {
        ProgramInputs in;
        // These inputs read the shadow, so they reflect what ApplyStages and ApplyRenderStates
        // just set.
        in.stage0 = mShadow.unitEnabled[0] == 1;
        in.stage1 = mUnits > 1 && mShadow.unitEnabled[1] == 1;
        if (in.stage0) {
            // What ApplyEnvironment decided the first stage on.
            in.key = mShadow.decided[0];
            in.base = mShadow.decidedBase[0];
        }
        in.textureTransform = (mStageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE;
        const unsigned set = mStageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        // A missing coordinate set reports size 0 here, unlike the size 2 used for the texture
        // matrix.
        in.texSize = set < layout.texCount ? layout.texSize[set] : 0;
        in.lighting = mShadow.cap[StateShadow::kLighting] == 1;
        in.fog = mShadow.cap[StateShadow::kFog] == 1;
        in.colorSum = mShadow.cap[StateShadow::kColorSum] == 1;
        kind = ProgramFor(in);
    }
    // The fixed kind, and any program that failed to build, give 0, so binding it returns to fixed
    // function.
    const GLuint program = mPrograms.Get(kind);
    if (Differs(mShadow.program, program))
        gl.UseProgram(program);
}

} // namespace gl
} // namespace plat
