// The OpenGL backend of the drawing device: OpenGL 2.1 compatibility through
// SDL, fixed-function pipeline.
//
// Threads: device state and resources live on the CPU side (D3D8Core.h), so
// any thread may create and fill textures and buffers. GL is called only on
// the thread that created the device (the one its context is current on):
// clear, draw, present, reset and front-buffer reads. Textures and static
// buffers are uploaded there on first use and again after each unlock that
// may have written; GL names of resources released elsewhere wait in a
// graveyard until that thread deletes them at the next present.
//
// The back buffer is a framebuffer object of the back-buffer size with the
// chosen depth-stencil format; a second one holds the front buffer that
// GetFrontBuffer reads. Present copies the back buffer, scaled when the sizes
// differ, into the window, and then the two trade places (or, for a copying
// swap, the back buffer is copied into the front one).
//
// Direct3D conventions carried over: row-vector matrices load unchanged (the
// modelview is world then view); clip depth 0..1 becomes GL's -1..1; pixel
// centres sit on integer coordinates, so everything moves by half a pixel;
// pre-transformed vertices are screen pixels with y downwards and 1/w;
// colours are ARGB words (B, G, R, A in memory); culling names the winding
// as seen on screen with y downwards.
#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/gl/GLApi.h"
#include "platform/win32/detail/WindowSystem.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace plat {
namespace gl {

bool Api::Load(std::string& missing)
{
#define PLAT_GL_LOAD(name)                                                                                   \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name));                                \
    if (!name) {                                                                                             \
        missing = "gl" #name;                                                                                \
        return false;                                                                                        \
    }
    PLAT_GL_FUNCTIONS(PLAT_GL_LOAD)
#undef PLAT_GL_LOAD
    ProvokingVertex = reinterpret_cast<decltype(ProvokingVertex)>(SDL_GL_GetProcAddress("glProvokingVertex"));
    return true;
}

namespace {

const D3DFORMAT kDepthFormats[] = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};

// Direct3D fills a pixel whose centre lies exactly on a top edge and leaves
// it on a bottom edge; GL (lower-left origin) does the opposite in y. Moving
// everything up by 1/256 pixel, one step of the rasteriser's sub-pixel grid,
// settles such ties the Direct3D way. Left and right edges already agree.
const float kTieShift = 1.0f / 256.0f;

// What the OpenGL implementation offers, learnt once from a context on a
// hidden window.
struct Limits {
    bool ok = false;
    std::string error;
    std::string vendor, renderer, version;
    int maxTextureSize = 0;
    int textureUnits = 0;
    float maxAnisotropy = 1.0f;
    bool s3tc = false;
    bool mirrorClamp = false;
    bool depth[4] = {};
};

bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0))
            return true;
    return false;
}

void VersionOf(const char* text, int& major, int& minor)
{
    major = minor = 0;
    if (text)
        std::sscanf(text, "%d.%d", &major, &minor);
}

void SetContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
}

GLenum DepthInternalFormat(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24X8: return GL_DEPTH_COMPONENT24;
    case D3DFMT_D24S8: return GL_DEPTH24_STENCIL8;
    case D3DFMT_D32: return GL_DEPTH_COMPONENT32;
    default: return 0;
    }
}

int DepthIndex(D3DFORMAT f)
{
    for (int i = 0; i < 4; ++i)
        if (kDepthFormats[i] == f)
            return i;
    return -1;
}

// A colour and depth target pair; false when the implementation refuses it.
bool TryTarget(const Api& gl, GLenum depthFormat)
{
    GLuint fbo = 0, rb[2] = {0, 0};
    gl.GenFramebuffers(1, &fbo);
    gl.GenRenderbuffers(2, rb);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, 4, 4);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    gl.RenderbufferStorage(GL_RENDERBUFFER, depthFormat, 4, 4);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                               depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                               GL_RENDERBUFFER, rb[1]);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && gl.GetError() == GL_NO_ERROR;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteRenderbuffers(2, rb);
    gl.DeleteFramebuffers(1, &fbo);
    while (gl.GetError() != GL_NO_ERROR) {
    }
    return ok;
}

void ProbeWith(Limits& l)
{
    Api gl;
    std::string missing;
    if (!gl.Load(missing)) {
        l.error = "OpenGL function " + missing + " is missing";
        return;
    }
    auto text = [&](GLenum e) {
        const GLubyte* s = gl.GetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    l.vendor = text(GL_VENDOR);
    l.renderer = text(GL_RENDERER);
    l.version = text(GL_VERSION);
    int major = 0, minor = 0;
    VersionOf(l.version.c_str(), major, minor);
    const char* ext = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
    if (major * 10 + minor < 21) {
        l.error = "OpenGL 2.1 is needed, the context offers " + l.version;
        return;
    }
    if (major * 10 + minor < 32 && !HasExtension(ext, "GL_ARB_vertex_array_bgra")) {
        l.error = "OpenGL lacks GL_ARB_vertex_array_bgra";
        return;
    }
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &l.maxTextureSize);
    gl.GetIntegerv(GL_MAX_TEXTURE_UNITS, &l.textureUnits);
    if (HasExtension(ext, "GL_EXT_texture_filter_anisotropic") ||
        HasExtension(ext, "GL_ARB_texture_filter_anisotropic"))
        gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &l.maxAnisotropy);
    l.s3tc = HasExtension(ext, "GL_EXT_texture_compression_s3tc");
    l.mirrorClamp = HasExtension(ext, "GL_ATI_texture_mirror_once") || HasExtension(ext, "GL_EXT_texture_mirror_clamp");
    for (int i = 0; i < 4; ++i)
        l.depth[i] = TryTarget(gl, DepthInternalFormat(kDepthFormats[i]));
    while (gl.GetError() != GL_NO_ERROR) {
    }
    if (l.maxTextureSize <= 0 || l.textureUnits <= 0) {
        l.error = "OpenGL reports no texture units";
        return;
    }
    l.ok = true;
}

const Limits& Probe()
{
    static std::mutex mutex;
    static Limits limits;
    static bool done = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (done)
        return limits;
    done = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        limits.error = std::string("SDL video: ") + SDL_GetError();
        return limits;
    }
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SetContextAttributes();
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        limits.error = std::string("no OpenGL window: ") + SDL_GetError();
        return limits;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        limits.error = std::string("no OpenGL context: ") + SDL_GetError();
    } else {
        ProbeWith(limits);
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    if (previousContext)
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    return limits;
}

// GL names of resources released on any thread, deleted by the context's thread.
struct Graveyard {
    std::mutex mutex;
    bool alive = true;
    std::vector<GLuint> textures, buffers;

    void Bury(bool texture, GLuint name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (alive)
            (texture ? textures : buffers).push_back(name);
    }
};

struct SamplerKey {
    DWORD state[9];
    bool operator==(const SamplerKey& o) const { return std::memcmp(state, o.state, sizeof(state)) == 0; }
};

struct GlTexture : d3d::GpuObject {
    std::shared_ptr<Graveyard> grave;
    GLuint name = 0;
    unsigned uploaded = 0;
    bool samplerSet = false;
    SamplerKey sampler;
    ~GlTexture() override
    {
        if (name)
            grave->Bury(true, name);
    }
};

struct GlBuffer : d3d::GpuObject {
    std::shared_ptr<Graveyard> grave;
    GLuint name = 0;
    unsigned uploaded = 0;
    ~GlBuffer() override
    {
        if (name)
            grave->Bury(false, name);
    }
};

struct Upload {
    GLenum internal, format, type;
    bool compressed;
};

bool UploadFormat(D3DFORMAT f, Upload& u)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: u = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_X8R8G8B8: u = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_R5G6B5: u = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
    case D3DFMT_X1R5G5B5: u = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A1R5G5B5: u = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A4R4G4B4: u = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    case D3DFMT_X4R4G4B4: u = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    case D3DFMT_A8: u = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_L8: u = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_A8L8: u = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_DXT1: u = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: u = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: u = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
    default: return false;
    }
}

float Float(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void ColorOf(D3DCOLOR c, GLfloat out[4])
{
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

GLenum CompareFunc(DWORD f)
{
    static const GLenum k[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f <= 8 ? k[f] : GL_ALWAYS;
}

GLenum BlendFactor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum StencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE t)
{
    switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Texture-stage operations as texture-environment combiners.
struct Source {
    GLenum source, operand;
};

struct Combine {
    GLenum mode;
    Source arg[3];
    GLfloat scale;
};

Source SourceOf(DWORD arg, bool alpha)
{
    Source s;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: s.source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: s.source = GL_CONSTANT; break;
    case D3DTA_DIFFUSE:
    case D3DTA_SPECULAR: s.source = GL_PRIMARY_COLOR; break; // specular is added after the stages here
    default: s.source = GL_PREVIOUS; break;                    // current; the temporary register is not served
    }
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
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
    c.arg[2] = SourceOf(D3DTA_CURRENT, alpha);
    const GLenum alphaOperand = GL_SRC_ALPHA;
    switch (op) {
    case D3DTOP_DISABLE: // alpha only: the alpha passes on
        c.mode = GL_REPLACE;
        c.arg[0] = SourceOf(D3DTA_CURRENT, alpha);
        break;
    case D3DTOP_SELECTARG1: c.mode = GL_REPLACE; break;
    case D3DTOP_SELECTARG2:
        c.mode = GL_REPLACE;
        c.arg[0] = c.arg[1];
        break;
    case D3DTOP_MODULATE2X: c.mode = GL_MODULATE; c.scale = 2.0f; break;
    case D3DTOP_MODULATE4X: c.mode = GL_MODULATE; c.scale = 4.0f; break;
    case D3DTOP_ADD: c.mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: c.mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: c.mode = GL_ADD_SIGNED; c.scale = 2.0f; break;
    case D3DTOP_SUBTRACT: c.mode = GL_SUBTRACT; break;
    case D3DTOP_BLENDDIFFUSEALPHA: c.mode = GL_INTERPOLATE; c.arg[2] = {GL_PRIMARY_COLOR, alphaOperand}; break;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM: c.mode = GL_INTERPOLATE; c.arg[2] = {GL_TEXTURE, alphaOperand}; break;
    case D3DTOP_BLENDFACTORALPHA: c.mode = GL_INTERPOLATE; c.arg[2] = {GL_CONSTANT, alphaOperand}; break;
    case D3DTOP_BLENDCURRENTALPHA: c.mode = GL_INTERPOLATE; c.arg[2] = {GL_PREVIOUS, alphaOperand}; break;
    case D3DTOP_DOTPRODUCT3: c.mode = alpha ? GL_MODULATE : GL_DOT3_RGBA; break;
    case D3DTOP_LERP:
        c.mode = GL_INTERPOLATE;
        c.arg[2] = SourceOf(a0, true);
        break;
    default: // modulate, and the operations without a combiner of their own
        c.mode = GL_MODULATE;
        break;
    }
    return c;
}

struct StageKey {
    DWORD colorOp, colorArg1, colorArg2, colorArg0, alphaOp, alphaArg1, alphaArg2, alphaArg0, factor;
    bool operator==(const StageKey& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};

// What a texture's texels give the stages. The plain texture-environment
// modes read missing components differently from the combiner (an alpha
// texture modulates as the fragment colour there, as black in a combiner),
// so a plain mode stands in only where both compute the same.
enum class Base { kRgba, kRgb, kAlpha, kLuminance, kLuminanceAlpha };

Base BaseOf(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4: return Base::kRgb;
    case D3DFMT_A8: return Base::kAlpha;
    case D3DFMT_L8: return Base::kLuminance;
    case D3DFMT_A8L8: return Base::kLuminanceAlpha;
    default: return Base::kRgba; // the compressed formats load as RGBA
    }
}

// The plain mode doing exactly what the stage's combiner would, or 0 when
// the stage needs the combiner: the common sprite stage (texture times
// diffuse) runs much cheaper as GL_MODULATE than as a general combiner.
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
    if (base == Base::kAlpha)
        return 0;
    const bool hasAlpha = base == Base::kRgba || base == Base::kLuminanceAlpha;
    // Without texture alpha both modes pass the current alpha on.
    const bool alphaPasses = !hasAlpha && selects(k.alphaOp, k.alphaArg1, k.alphaArg2, current);
    if (modulates(k.colorOp, k.colorArg1, k.colorArg2) &&
        (modulates(k.alphaOp, k.alphaArg1, k.alphaArg2) || alphaPasses))
        return GL_MODULATE;
    if (selects(k.colorOp, k.colorArg1, k.colorArg2, texture) &&
        (hasAlpha ? selects(k.alphaOp, k.alphaArg1, k.alphaArg2, texture) : alphaPasses))
        return GL_REPLACE;
    return 0;
}

// The GL state last set, to skip repeated calls; ~0 is "unknown".
struct Shadow {
    enum Cap { kDepthTest, kBlend, kAlphaTest, kCull, kStencil, kFog, kLighting, kColorMaterial, kNormalize, kDither,
               kColorSum, kCapCount };
    int cap[kCapCount];
    GLenum blendSrc, blendDst, blendEquation, depthFunc, alphaFunc, cullFace, polygonMode, shadeModel;
    GLenum stencilFunc, stencilFail, stencilZFail, stencilPass, colorMaterial;
    GLuint stencilMask, stencilWriteMask, stencilRef;
    GLfloat alphaRef, pointSize;
    int depthMask;
    unsigned colorMask;
    D3DCOLOR ambient;
    DWORD fog[6];
    unsigned transformVersion;
    int transformed;
    D3DVIEWPORT8 viewport;
    int unitEnabled[8];
    GLuint bound[8];
    bool stageValid[8]; // the combiner set up for stage[]
    StageKey stage[8];
    bool decidedValid[8]; // the mode chosen for decided[] on a texture of decidedBase[]
    StageKey decided[8];
    Base decidedBase[8];
    GLint envMode[8];
    GLint activeUnit, clientUnit;
    enum Array { kVertexArray, kColorArray, kSecondaryArray, kNormalArray, kArrayCount };
    int array[kArrayCount];
    int texArray[8];
    bool textureMatrixValid[8];
    GLfloat textureMatrix[8][16];

    Shadow() { Invalidate(); }
    void Invalidate()
    {
        std::memset(static_cast<void*>(this), 0xFF, sizeof(*this));
        for (int i = 0; i < 8; ++i) {
            stageValid[i] = false;
            decidedValid[i] = false;
            textureMatrixValid[i] = false;
        }
    }
};

const GLenum kCapEnums[Shadow::kCapCount] = {GL_DEPTH_TEST, GL_BLEND,     GL_ALPHA_TEST,     GL_CULL_FACE,
                                              GL_STENCIL_TEST, GL_FOG,     GL_LIGHTING,       GL_COLOR_MATERIAL,
                                              GL_NORMALIZE,  GL_DITHER,    GL_COLOR_SUM};

template <class T>
bool Differs(T& slot, T value)
{
    if (std::memcmp(&slot, &value, sizeof(T)) == 0)
        return false;
    slot = value;
    return true;
}

class Device : public d3d::DeviceCore {
public:
    Device(IDirect3D8* d3d, const D3DCAPS8& caps, const D3DDEVICE_CREATION_PARAMETERS& creation,
           const D3DPRESENT_PARAMETERS& params, HWND hwnd, SDL_GLContext context, const Api& api, const Limits& limits)
        : DeviceCore(d3d, caps, creation, params), mHwnd(hwnd), mWindow(hwnd->sdl), mContext(context), gl(api),
          mLimits(limits), mOwner(std::this_thread::get_id()), mGrave(std::make_shared<Graveyard>())
    {
        mUnits = std::min(8, limits.textureUnits);
    }

    ~Device() override
    {
        // Resources may outlive the device: their names die with the context.
        {
            std::lock_guard<std::mutex> lock(mGrave->mutex);
            mGrave->alive = false;
        }
        if (std::this_thread::get_id() != mOwner) {
            std::fprintf(stderr, "The OpenGL device was released off its thread; its context is left behind.\n");
            return;
        }
        if (mHwnd->sdl == mWindow && MakeCurrent()) {
            DestroyTargets();
            if (mWhite)
                gl.DeleteTextures(1, &mWhite);
        }
        SDL_GL_DeleteContext(mContext);
    }

    // The first setup after creation; false when the targets cannot be made.
    bool Init()
    {
        ApplyDisplayMode(mParams);
        if (!CreateTargets())
            return false;
        gl.GenTextures(1, &mWhite);
        gl.BindTexture(GL_TEXTURE_2D, mWhite);
        const uint32_t white = 0xFFFFFFFF;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        SetFixedState();
        return gl.GetError() == GL_NO_ERROR;
    }

protected:
    bool BackendHoldsFormat(D3DFORMAT f) const override
    {
        Upload u;
        return UploadFormat(f, u) && (!u.compressed || mLimits.s3tc);
    }

    HRESULT BackendReset(const D3DPRESENT_PARAMETERS& params) override
    {
        if (!Usable())
            return D3DERR_INVALIDCALL;
        if (params.EnableAutoDepthStencil && (DepthIndex(params.AutoDepthStencilFormat) < 0 ||
                                              !mLimits.depth[DepthIndex(params.AutoDepthStencilFormat)]))
            return D3DERR_INVALIDCALL;
        if (!ApplyDisplayMode(params))
            return D3DERR_NOTAVAILABLE;
        DestroyTargets();
        D3DPRESENT_PARAMETERS old = mParams;
        mParams = params;
        if (!CreateTargets()) {
            DestroyTargets();
            mParams = old;
            CreateTargets();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        CollectGarbage();
        mShadow.Invalidate();
        SetFixedState();
        return D3D_OK;
    }

    HRESULT BackendPresent() override
    {
        if (!Usable())
            return D3DERR_INVALIDCALL;
        const GLint w = static_cast<GLint>(mParams.BackBufferWidth), h = static_cast<GLint>(mParams.BackBufferHeight);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mBackFbo);
        // A copying swap keeps the back buffer as it is, so the front
        // buffer gets a copy. Otherwise the back buffer's content is
        // undefined after the present and the two targets trade places, as
        // in a flip: the presented frame is the front buffer without a copy.
        const bool copy = mParams.SwapEffect == D3DSWAPEFFECT_COPY;
        if (copy) {
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, mFrontFbo);
            gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(mWindow, &dw, &dh);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.BlitFramebuffer(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, dw == w && dh == h ? GL_NEAREST : GL_LINEAR);
        if (!copy) {
            std::swap(mBackFbo, mFrontFbo);
            std::swap(mBackColor, mFrontColor);
        }
        SDL_GL_SwapWindow(mWindow);
        gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
        CollectGarbage();
        return D3D_OK;
    }

    HRESULT BackendClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                         DWORD stencil) override
    {
        if (!Usable())
            return D3DERR_INVALIDCALL;
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET) {
            GLfloat c[4];
            ColorOf(color, c);
            gl.ClearColor(c[0], c[1], c[2], c[3]);
            gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mShadow.colorMask = 0xF;
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            gl.ClearDepth(z);
            gl.DepthMask(GL_TRUE);
            mShadow.depthMask = 1;
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL) {
            gl.ClearStencil(static_cast<GLint>(stencil));
            gl.StencilMask(0xFFFFFFFF);
            mShadow.stencilWriteMask = 0xFFFFFFFF;
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        // Direct3D clears the viewport, or the given rectangles within it.
        const D3DRECT whole = {static_cast<LONG>(mViewport.X), static_cast<LONG>(mViewport.Y),
                               static_cast<LONG>(mViewport.X + mViewport.Width),
                               static_cast<LONG>(mViewport.Y + mViewport.Height)};
        gl.Enable(GL_SCISSOR_TEST);
        for (DWORD i = 0; i < (count ? count : 1); ++i) {
            D3DRECT r = count ? rects[i] : whole;
            r.x1 = std::max(r.x1, whole.x1);
            r.y1 = std::max(r.y1, whole.y1);
            r.x2 = std::min(r.x2, whole.x2);
            r.y2 = std::min(r.y2, whole.y2);
            if (r.x2 <= r.x1 || r.y2 <= r.y1)
                continue;
            gl.Scissor(r.x1, static_cast<GLint>(mParams.BackBufferHeight) - r.y2, r.x2 - r.x1, r.y2 - r.y1);
            gl.Clear(mask);
        }
        gl.Disable(GL_SCISSOR_TEST);
        return D3D_OK;
    }

    HRESULT BackendFrontBuffer(d3d::Surface* dest) override
    {
        if (!Usable())
            return D3DERR_INVALIDCALL;
        const unsigned w = mParams.BackBufferWidth, h = mParams.BackBufferHeight;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFrontFbo);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE,
                      pixels.data());
        gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
        // GL rows run from the bottom; the surface's from the top.
        const unsigned rows = std::min(h, dest->Height()), columns = std::min(w, dest->Width());
        for (unsigned y = 0; y < rows; ++y)
            std::memcpy(dest->Bits() + static_cast<size_t>(y) * dest->Pitch(),
                        pixels.data() + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(columns) * 4);
        return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
    }

    HRESULT BackendDraw(const d3d::DrawRequest& draw) override
    {
        if (!Usable())
            return D3DERR_INVALIDCALL;
        const d3d::VertexLayout& layout = *draw.layout;
        ApplyRenderStates(layout);
        ApplyTransforms(layout.transformed);
        ApplyStages(layout);
        BindVertices(draw);
        const GLenum mode = PrimitiveMode(draw.type);
        if (!draw.indices) {
            gl.DrawArrays(mode, 0, static_cast<GLsizei>(draw.vertexCount));
        } else {
            const GLenum type = draw.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            const void* indices = draw.indices;
            GLuint name = StaticBufferName(draw.indexBuffer, GL_ELEMENT_ARRAY_BUFFER);
            if (name)
                indices = reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.indexByteOffset));
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
            gl.DrawElements(mode, static_cast<GLsizei>(draw.vertexCount), type, indices);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        return D3D_OK;
    }

private:
    bool MakeCurrent()
    {
        if (SDL_GL_GetCurrentContext() == mContext && SDL_GL_GetCurrentWindow() == mWindow)
            return true;
        return SDL_GL_MakeCurrent(mWindow, mContext) == 0;
    }

    // GL work is possible: on the context's thread, with its window alive.
    bool Usable()
    {
        if (std::this_thread::get_id() != mOwner) {
            if (!mWarnedThread)
                std::fprintf(stderr, "The OpenGL device was used off its thread; the call was refused.\n");
            mWarnedThread = true;
            return false;
        }
        return mHwnd->sdl == mWindow && MakeCurrent();
    }

    bool ApplyDisplayMode(const D3DPRESENT_PARAMETERS& params)
    {
        const bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
        if (!params.Windowed) {
            SDL_DisplayMode mode;
            std::memset(&mode, 0, sizeof(mode));
            mode.format = SDL_PIXELFORMAT_RGB888;
            mode.w = static_cast<int>(params.BackBufferWidth);
            mode.h = static_cast<int>(params.BackBufferHeight);
            mode.refresh_rate = static_cast<int>(params.FullScreen_RefreshRateInHz);
            if (SDL_SetWindowDisplayMode(mWindow, &mode) != 0 ||
                (!full && SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN) != 0))
                return false;
        } else if (full) {
            if (SDL_SetWindowFullscreen(mWindow, 0) != 0)
                return false;
            // SDL brings back the size from before full screen; the window
            // was meanwhile given the size it is to have now.
            int w = 0, h = 0;
            SDL_GetWindowSize(mWindow, &w, &h);
            if (w != mHwnd->width || h != mHwnd->height)
                SDL_SetWindowSize(mWindow, mHwnd->width, mHwnd->height);
        }
        const bool immediate =
            params.Windowed || params.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
        SDL_GL_SetSwapInterval(immediate ? 0 : 1);
        return true;
    }

    bool CreateTargets()
    {
        const GLsizei w = static_cast<GLsizei>(mParams.BackBufferWidth);
        const GLsizei h = static_cast<GLsizei>(mParams.BackBufferHeight);
        const GLenum color = mParams.BackBufferFormat == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
        gl.GenFramebuffers(1, &mBackFbo);
        gl.GenFramebuffers(1, &mFrontFbo);
        gl.GenRenderbuffers(1, &mBackColor);
        gl.GenRenderbuffers(1, &mFrontColor);
        gl.BindRenderbuffer(GL_RENDERBUFFER, mBackColor);
        gl.RenderbufferStorage(GL_RENDERBUFFER, color, w, h);
        gl.BindRenderbuffer(GL_RENDERBUFFER, mFrontColor);
        gl.RenderbufferStorage(GL_RENDERBUFFER, color, w, h);
        gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mFrontColor);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mBackColor);
        if (mParams.EnableAutoDepthStencil) {
            const GLenum depth = DepthInternalFormat(mParams.AutoDepthStencilFormat);
            gl.GenRenderbuffers(1, &mDepth);
            gl.BindRenderbuffer(GL_RENDERBUFFER, mDepth);
            gl.RenderbufferStorage(GL_RENDERBUFFER, depth, w, h);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                       depth == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                       GL_RENDERBUFFER, mDepth);
        }
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        ok = ok && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (mDepth) {
            // The targets trade places at present: both carry the depth buffer.
            gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                       DepthInternalFormat(mParams.AutoDepthStencilFormat) == GL_DEPTH24_STENCIL8
                                           ? GL_DEPTH_STENCIL_ATTACHMENT
                                           : GL_DEPTH_ATTACHMENT,
                                       GL_RENDERBUFFER, mDepth);
            ok = ok && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
        }
        if (!ok)
            return false;
        // A new buffer starts black rather than with whatever memory held.
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.DepthMask(GL_TRUE);
        gl.ClearColor(0, 0, 0, 0);
        gl.ClearDepth(1.0);
        gl.Clear(GL_COLOR_BUFFER_BIT | (mDepth ? GL_DEPTH_BUFFER_BIT : 0));
        gl.BindFramebuffer(GL_FRAMEBUFFER, mFrontFbo);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
        mShadow.Invalidate();
        return gl.GetError() == GL_NO_ERROR;
    }

    void DestroyTargets()
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        GLuint fbos[2] = {mBackFbo, mFrontFbo};
        GLuint rbs[3] = {mBackColor, mFrontColor, mDepth};
        gl.DeleteFramebuffers(2, fbos);
        gl.DeleteRenderbuffers(3, rbs);
        mBackFbo = mFrontFbo = mBackColor = mFrontColor = mDepth = 0;
    }

    void CollectGarbage()
    {
        std::vector<GLuint> textures, buffers;
        {
            std::lock_guard<std::mutex> lock(mGrave->mutex);
            textures.swap(mGrave->textures);
            buffers.swap(mGrave->buffers);
        }
        if (!textures.empty())
            gl.DeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        if (!buffers.empty())
            gl.DeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        // Deleted names may come back for new objects: forget the bindings.
        if (!textures.empty())
            for (auto& b : mShadow.bound)
                b = ~0u;
    }

    // State that no Direct3D state changes.
    void SetFixedState()
    {
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.FrontFace(GL_CCW);
        if (gl.ProvokingVertex)
            gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
        const GLfloat zero[4] = {0, 0, 0, 0};
        gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, zero);
        gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, zero);
        gl.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
        gl.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
        gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
    }

    void SetCap(Shadow::Cap cap, bool on)
    {
        if (mShadow.cap[cap] == static_cast<int>(on))
            return;
        mShadow.cap[cap] = on;
        (on ? gl.Enable : gl.Disable)(kCapEnums[cap]);
    }

    void ApplyRenderStates(const d3d::VertexLayout& layout)
    {
        const DWORD* rs = mRenderStates;
        SetCap(Shadow::kDepthTest, mDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE);
        if (Differs(mShadow.depthFunc, CompareFunc(rs[D3DRS_ZFUNC])))
            gl.DepthFunc(mShadow.depthFunc);
        if (Differs(mShadow.depthMask, rs[D3DRS_ZWRITEENABLE] ? 1 : 0))
            gl.DepthMask(mShadow.depthMask ? GL_TRUE : GL_FALSE);

        SetCap(Shadow::kBlend, rs[D3DRS_ALPHABLENDENABLE] != 0);
        GLenum src = BlendFactor(rs[D3DRS_SRCBLEND]), dst = BlendFactor(rs[D3DRS_DESTBLEND]);
        if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA) {
            src = GL_SRC_ALPHA;
            dst = GL_ONE_MINUS_SRC_ALPHA;
        } else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA) {
            src = GL_ONE_MINUS_SRC_ALPHA;
            dst = GL_SRC_ALPHA;
        }
        if (Differs(mShadow.blendSrc, src) | Differs(mShadow.blendDst, dst))
            gl.BlendFunc(src, dst);
        if (Differs(mShadow.blendEquation, BlendEquation(rs[D3DRS_BLENDOP])))
            gl.BlendEquation(mShadow.blendEquation);

        SetCap(Shadow::kAlphaTest, rs[D3DRS_ALPHATESTENABLE] != 0);
        if (Differs(mShadow.alphaFunc, CompareFunc(rs[D3DRS_ALPHAFUNC])) |
            Differs(mShadow.alphaRef, (rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f))
            gl.AlphaFunc(mShadow.alphaFunc, mShadow.alphaRef);

        // Both name the winding as seen on the screen; GL's front faces are
        // the anticlockwise ones.
        const DWORD cull = rs[D3DRS_CULLMODE];
        SetCap(Shadow::kCull, cull == D3DCULL_CW || cull == D3DCULL_CCW);
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            if (Differs(mShadow.cullFace, static_cast<GLenum>(cull == D3DCULL_CCW ? GL_FRONT : GL_BACK)))
                gl.CullFace(mShadow.cullFace);
        }
        const DWORD fill = rs[D3DRS_FILLMODE];
        const GLenum polygonMode = fill == D3DFILL_WIREFRAME ? GL_LINE : fill == D3DFILL_POINT ? GL_POINT : GL_FILL;
        if (Differs(mShadow.polygonMode, polygonMode))
            gl.PolygonMode(GL_FRONT_AND_BACK, polygonMode);
        const GLenum shadeModel = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH;
        if (Differs(mShadow.shadeModel, shadeModel))
            gl.ShadeModel(shadeModel);
        SetCap(Shadow::kDither, rs[D3DRS_DITHERENABLE] != 0);
        const unsigned mask = rs[D3DRS_COLORWRITEENABLE] & 0xF;
        if (Differs(mShadow.colorMask, mask))
            gl.ColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                         mask & 8 ? GL_TRUE : GL_FALSE);

        const bool stencil = mDepth && mParams.AutoDepthStencilFormat == D3DFMT_D24S8 && rs[D3DRS_STENCILENABLE];
        SetCap(Shadow::kStencil, stencil);
        if (stencil) {
            if (Differs(mShadow.stencilFunc, CompareFunc(rs[D3DRS_STENCILFUNC])) |
                Differs(mShadow.stencilRef, static_cast<GLuint>(rs[D3DRS_STENCILREF])) |
                Differs(mShadow.stencilMask, static_cast<GLuint>(rs[D3DRS_STENCILMASK])))
                gl.StencilFunc(mShadow.stencilFunc, static_cast<GLint>(mShadow.stencilRef), mShadow.stencilMask);
            if (Differs(mShadow.stencilFail, StencilOp(rs[D3DRS_STENCILFAIL])) |
                Differs(mShadow.stencilZFail, StencilOp(rs[D3DRS_STENCILZFAIL])) |
                Differs(mShadow.stencilPass, StencilOp(rs[D3DRS_STENCILPASS])))
                gl.StencilOp(mShadow.stencilFail, mShadow.stencilZFail, mShadow.stencilPass);
            if (Differs(mShadow.stencilWriteMask, static_cast<GLuint>(rs[D3DRS_STENCILWRITEMASK])))
                gl.StencilMask(mShadow.stencilWriteMask);
        }

        // Fog and lighting act on vertices the device transforms, not on screen vertices.
        const DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        const bool fog = !layout.transformed && rs[D3DRS_FOGENABLE] && fogMode != D3DFOG_NONE;
        SetCap(Shadow::kFog, fog);
        if (fog) {
            DWORD key[6] = {fogMode, rs[D3DRS_FOGSTART], rs[D3DRS_FOGEND], rs[D3DRS_FOGDENSITY], rs[D3DRS_FOGCOLOR], 0};
            if (std::memcmp(key, mShadow.fog, sizeof(key)) != 0) {
                std::memcpy(mShadow.fog, key, sizeof(key));
                gl.Fogi(GL_FOG_MODE, fogMode == D3DFOG_EXP ? GL_EXP : fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
                gl.Fogf(GL_FOG_START, Float(rs[D3DRS_FOGSTART]));
                gl.Fogf(GL_FOG_END, Float(rs[D3DRS_FOGEND]));
                gl.Fogf(GL_FOG_DENSITY, Float(rs[D3DRS_FOGDENSITY]));
                GLfloat c[4];
                ColorOf(rs[D3DRS_FOGCOLOR], c);
                gl.Fogfv(GL_FOG_COLOR, c);
            }
        }
        // Lighting without lights: ambient and emissive terms only.
        const bool lighting = !layout.transformed && rs[D3DRS_LIGHTING];
        SetCap(Shadow::kLighting, lighting);
        if (lighting) {
            if (Differs(mShadow.ambient, static_cast<D3DCOLOR>(rs[D3DRS_AMBIENT]))) {
                GLfloat c[4];
                ColorOf(rs[D3DRS_AMBIENT], c);
                gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
            }
            GLenum source = 0;
            if (rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0) {
                const bool ambient = rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
                const bool diffuse = rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
                if (ambient && diffuse)
                    source = GL_AMBIENT_AND_DIFFUSE;
                else if (ambient)
                    source = GL_AMBIENT;
                else if (rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1)
                    source = GL_EMISSION;
                else if (diffuse)
                    source = GL_DIFFUSE;
            }
            SetCap(Shadow::kColorMaterial, source != 0);
            if (source && Differs(mShadow.colorMaterial, source))
                gl.ColorMaterial(GL_FRONT_AND_BACK, source);
            SetCap(Shadow::kNormalize, rs[D3DRS_NORMALIZENORMALS] != 0);
        } else {
            SetCap(Shadow::kColorMaterial, false);
        }
        SetCap(Shadow::kColorSum, rs[D3DRS_SPECULARENABLE] && layout.specular >= 0);
        if (Differs(mShadow.pointSize, std::max(1.0f, Float(rs[D3DRS_POINTSIZE]))))
            gl.PointSize(mShadow.pointSize);
    }

    void ApplyTransforms(bool transformed)
    {
        const D3DVIEWPORT8& vp = mViewport;
        const bool viewportChanged = Differs(mShadow.viewport, vp);
        if (viewportChanged) {
            gl.Viewport(static_cast<GLint>(vp.X),
                        static_cast<GLint>(mParams.BackBufferHeight) - static_cast<GLint>(vp.Y + vp.Height),
                        static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
        }
        const bool kindChanged = Differs(mShadow.transformed, transformed ? 1 : 0);
        if (!viewportChanged && !kindChanged && (transformed || mShadow.transformVersion == mTransformVersion))
            return;
        mShadow.transformVersion = mTransformVersion;
        const float w = static_cast<float>(vp.Width), h = static_cast<float>(vp.Height);
        if (transformed) {
            // Screen pixels (x, y) / rhw with y downwards, pixel centres on
            // integers: GL x = x + 0.5 from the viewport's left, y mirrored.
            const GLfloat p[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 2.0f, 0,
                                   (1.0f - 2.0f * vp.X) / w - 1.0f,
                                   1.0f - (1.0f - 2.0f * vp.Y) / h + 2.0f * kTieShift / h, -1.0f, 1.0f};
            gl.DepthRange(0.0, 1.0);
            gl.MatrixMode(GL_PROJECTION);
            gl.LoadMatrixf(p);
            gl.MatrixMode(GL_MODELVIEW);
            gl.LoadIdentity();
        } else {
            // Clip space of Direct3D to GL's: half a pixel right and up, depth 0..1 to -1..1.
            const GLfloat adjust[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0,
                                        1.0f / w, (2.0f * kTieShift - 1.0f) / h, -1, 1};
            gl.DepthRange(vp.MinZ, vp.MaxZ);
            gl.MatrixMode(GL_PROJECTION);
            gl.LoadMatrixf(adjust);
            gl.MultMatrixf(&mProjection.m[0][0]);
            gl.MatrixMode(GL_MODELVIEW);
            gl.LoadMatrixf(&mView.m[0][0]);
            gl.MultMatrixf(&mWorld.m[0][0]);
        }
    }

    // Direct3D pads a coordinate set of n values with a 1 at position n; GL
    // pads with a 1 in the fourth. And GL divides by the fourth output,
    // which Direct3D does only when asked to project.
    void TextureMatrixFor(int stage, int size, GLfloat out[16])
    {
        const DWORD flags = mStageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
        const unsigned count = flags & 0xFF;
        std::memset(out, 0, sizeof(GLfloat) * 16);
        if (count == D3DTTFF_DISABLE) {
            out[0] = out[5] = out[10] = out[15] = 1.0f;
            return;
        }
        const D3DMATRIX& m = mTextureMatrix[stage];
        float g[4][4] = {};
        for (int i = 0; i < size && i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                g[i][j] = m.m[i][j];
        for (int j = 0; j < 4; ++j)
            g[3][j] = m.m[std::min(size, 3)][j];
        if (size == 4)
            for (int j = 0; j < 4; ++j)
                g[3][j] = m.m[3][j];
        const int q = (flags & D3DTTFF_PROJECTED) && count >= 1 ? static_cast<int>(count) - 1 : -1;
        float column[4];
        for (int i = 0; i < 4; ++i)
            column[i] = q >= 0 ? g[i][q] : (i == 3 ? 1.0f : 0.0f);
        for (int i = 0; i < 4; ++i)
            g[i][3] = column[i];
        std::memcpy(out, g, sizeof(g));
    }

    // The texture's GL name, bound on the active unit u and up to date.
    GLuint TextureName(d3d::Texture* t, int u)
    {
        GlTexture* g = dynamic_cast<GlTexture*>(t->gpu.get());
        if (!g || g->grave != mGrave) {
            g = new GlTexture;
            g->grave = mGrave;
            t->gpu.reset(g);
        }
        if (!g->name) {
            gl.GenTextures(1, &g->name);
            gl.BindTexture(GL_TEXTURE_2D, g->name);
            mShadow.bound[u] = g->name;
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t->Levels().size()) - 1);
        } else if (Differs(mShadow.bound[u], g->name)) {
            gl.BindTexture(GL_TEXTURE_2D, g->name);
        }
        d3d::ResourceData& data = t->Data();
        std::lock_guard<std::mutex> lock(data.mutex);
        if (data.locks == 0 && data.version != g->uploaded) {
            Upload u = {};
            UploadFormat(t->Format().format, u);
            const std::vector<d3d::Texture::Level>& levels = t->Levels();
            for (size_t i = 0; i < levels.size(); ++i) {
                const d3d::Texture::Level& l = levels[i];
                if (u.compressed)
                    gl.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), u.internal,
                                            static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0,
                                            static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
                else
                    gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(u.internal),
                                  static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0, u.format, u.type,
                                  l.bytes.data());
            }
            g->uploaded = data.version;
        }
        return g->name;
    }

    void ApplySampler(d3d::Texture* t, int stage)
    {
        GlTexture* g = static_cast<GlTexture*>(t->gpu.get());
        const DWORD* s = mStageStates[stage];
        SamplerKey key = {{s[D3DTSS_MAGFILTER], s[D3DTSS_MINFILTER], s[D3DTSS_MIPFILTER], s[D3DTSS_ADDRESSU],
                           s[D3DTSS_ADDRESSV], s[D3DTSS_BORDERCOLOR], s[D3DTSS_MIPMAPLODBIAS], s[D3DTSS_MAXMIPLEVEL],
                           s[D3DTSS_MAXANISOTROPY]}};
        if (g->samplerSet && g->sampler == key)
            return;
        g->samplerSet = true;
        g->sampler = key;
        const bool levels = t->Levels().size() > 1;
        const GLenum mag = s[D3DTSS_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
        const bool minLinear = s[D3DTSS_MINFILTER] != D3DTEXF_POINT;
        GLenum min = minLinear ? GL_LINEAR : GL_NEAREST;
        if (levels && s[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
            min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (levels && s[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
            min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
        auto wrap = [&](DWORD a) -> GLint {
            switch (a) {
            case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
            case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
            case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
            case D3DTADDRESS_MIRRORONCE: return mLimits.mirrorClamp ? GL_MIRROR_CLAMP_TO_EDGE_EXT : GL_CLAMP_TO_EDGE;
            default: return GL_REPEAT;
            }
        };
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(s[D3DTSS_ADDRESSU]));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(s[D3DTSS_ADDRESSV]));
        GLfloat border[4];
        ColorOf(s[D3DTSS_BORDERCOLOR], border);
        gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, Float(s[D3DTSS_MIPMAPLODBIAS]));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                         static_cast<GLint>(std::min<size_t>(s[D3DTSS_MAXMIPLEVEL], t->Levels().size() - 1)));
        if (mLimits.maxAnisotropy > 1.0f) {
            const bool anisotropic =
                s[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DTSS_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            const float wanted = std::max(1.0f, static_cast<float>(s[D3DTSS_MAXANISOTROPY]));
            const float amount = anisotropic ? std::min(mLimits.maxAnisotropy, wanted) : 1.0f;
            gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
        }
    }

    void ConfigureCombiner(const StageKey& k)
    {
        const Combine color = CombineOf(k.colorOp, k.colorArg1, k.colorArg2, k.colorArg0, false);
        const DWORD alphaOp = k.alphaOp;
        const Combine alpha = CombineOf(alphaOp, k.alphaArg1, k.alphaArg2, k.alphaArg0, true);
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
        ColorOf(k.factor, factor);
        gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    }

    void SelectUnit(int u)
    {
        if (Differs(mShadow.activeUnit, static_cast<GLint>(u)))
            gl.ActiveTexture(GL_TEXTURE0 + u);
    }

    void SelectClientUnit(int u)
    {
        if (Differs(mShadow.clientUnit, static_cast<GLint>(u)))
            gl.ClientActiveTexture(GL_TEXTURE0 + u);
    }

    void SetArray(Shadow::Array a, GLenum array, bool on)
    {
        if (Differs(mShadow.array[a], on ? 1 : 0))
            (on ? gl.EnableClientState : gl.DisableClientState)(array);
    }

    // The stage's texture environment: a plain mode where one computes the
    // same, else the combiner; GL is only told what changed.
    void ApplyEnvironment(int u, const StageKey& key, Base base)
    {
        if (mShadow.decidedValid[u] && mShadow.decided[u] == key && mShadow.decidedBase[u] == base)
            return;
        mShadow.decided[u] = key;
        mShadow.decidedBase[u] = base;
        mShadow.decidedValid[u] = true;
        const GLenum plain = PlainMode(key, u, base);
        if (Differs(mShadow.envMode[u], static_cast<GLint>(plain ? plain : GL_COMBINE)))
            gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mShadow.envMode[u]);
        if (!plain && (!mShadow.stageValid[u] || !(mShadow.stage[u] == key))) {
            ConfigureCombiner(key);
            mShadow.stage[u] = key;
            mShadow.stageValid[u] = true;
        }
    }

    void ApplyStages(const d3d::VertexLayout& layout)
    {
        bool enabled = true;
        for (int u = 0; u < mUnits; ++u) {
            const DWORD* s = mStageStates[u];
            enabled = enabled && s[D3DTSS_COLOROP] != D3DTOP_DISABLE;
            if (mShadow.unitEnabled[u] != (enabled ? 1 : 0)) {
                SelectUnit(u);
                mShadow.unitEnabled[u] = enabled ? 1 : 0;
                (enabled ? gl.Enable : gl.Disable)(GL_TEXTURE_2D);
            }
            if (!enabled)
                continue;
            SelectUnit(u);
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
            const StageKey key = {s[D3DTSS_COLOROP], s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2], s[D3DTSS_COLORARG0],
                                  s[D3DTSS_ALPHAOP], s[D3DTSS_ALPHAARG1], s[D3DTSS_ALPHAARG2], s[D3DTSS_ALPHAARG0],
                                  mRenderStates[D3DRS_TEXTUREFACTOR]};
            ApplyEnvironment(u, key, base);
            const unsigned set = s[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            GLfloat matrix[16];
            TextureMatrixFor(u, set < layout.texCount ? layout.texSize[set] : 2, matrix);
            if (!mShadow.textureMatrixValid[u] || std::memcmp(matrix, mShadow.textureMatrix[u], sizeof(matrix)) != 0) {
                gl.MatrixMode(GL_TEXTURE);
                gl.LoadMatrixf(matrix);
                gl.MatrixMode(GL_MODELVIEW);
                std::memcpy(mShadow.textureMatrix[u], matrix, sizeof(matrix));
                mShadow.textureMatrixValid[u] = true;
            }
        }
    }

    // The GL buffer of a managed buffer, uploaded when its data changed; 0
    // when the draw reads client memory (dynamic buffers, or one being written).
    template <class B>
    GLuint StaticBufferName(B* b, GLenum target)
    {
        if (!b || b->Pool() != D3DPOOL_MANAGED)
            return 0;
        GlBuffer* g = dynamic_cast<GlBuffer*>(b->gpu.get());
        if (!g || g->grave != mGrave) {
            g = new GlBuffer;
            g->grave = mGrave;
            b->gpu.reset(g);
        }
        d3d::ResourceData& data = b->Data();
        std::lock_guard<std::mutex> lock(data.mutex);
        if (data.locks > 0)
            return 0;
        if (!g->name)
            gl.GenBuffers(1, &g->name);
        gl.BindBuffer(target, g->name);
        if (g->uploaded != data.version) {
            gl.BufferData(target, static_cast<GLsizeiptr>(b->Bytes().size()), b->Bytes().data(), GL_STATIC_DRAW);
            g->uploaded = data.version;
        }
        return g->name;
    }

    void BindVertices(const d3d::DrawRequest& draw)
    {
        const d3d::VertexLayout& layout = *draw.layout;
        const uint8_t* base = draw.vertices;
        GLuint name = layout.transformed ? 0 : StaticBufferName(draw.buffer, GL_ARRAY_BUFFER);
        if (name)
            base = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(draw.bufferFirstVertex) * draw.stride);
        gl.BindBuffer(GL_ARRAY_BUFFER, name);
        const GLsizei stride = static_cast<GLsizei>(draw.stride);

        SetArray(Shadow::kVertexArray, GL_VERTEX_ARRAY, true);
        if (layout.transformed) {
            // Screen vertices carry 1/w: GL takes (x, y, z, 1) * w.
            mScratch.resize((static_cast<size_t>(draw.maxVertex) + 1) * 4);
            for (UINT i = draw.minVertex; i <= draw.maxVertex; ++i) {
                float v[4];
                std::memcpy(v, draw.vertices + static_cast<size_t>(i) * draw.stride, 16);
                const float w = v[3] != 0.0f ? 1.0f / v[3] : 1.0f;
                float* out = &mScratch[static_cast<size_t>(i) * 4];
                out[0] = v[0] * w;
                out[1] = v[1] * w;
                out[2] = v[2] * w;
                out[3] = w;
            }
            gl.BindBuffer(GL_ARRAY_BUFFER, 0);
            gl.VertexPointer(4, GL_FLOAT, 16, mScratch.data());
        } else {
            gl.VertexPointer(3, GL_FLOAT, stride, base);
        }
        // From a GL buffer the base is an offset in a pointer, often 0: add
        // as integers, since no offset may be added to a null pointer.
        const uintptr_t attributes = reinterpret_cast<uintptr_t>(layout.transformed ? draw.vertices : base);
        auto at = [attributes](int offset) { return reinterpret_cast<const void*>(attributes + offset); };
        SetArray(Shadow::kColorArray, GL_COLOR_ARRAY, layout.diffuse >= 0);
        if (layout.diffuse >= 0)
            gl.ColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(layout.diffuse));
        else
            gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
        SetArray(Shadow::kSecondaryArray, GL_SECONDARY_COLOR_ARRAY, layout.specular >= 0);
        if (layout.specular >= 0)
            gl.SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(layout.specular));
        const bool normals = layout.normal >= 0 && !layout.transformed;
        SetArray(Shadow::kNormalArray, GL_NORMAL_ARRAY, normals);
        if (normals)
            gl.NormalPointer(GL_FLOAT, stride, at(layout.normal));
        for (int u = 0; u < mUnits; ++u) {
            const unsigned set = mStageStates[u][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            const bool on = mShadow.unitEnabled[u] == 1 && set < layout.texCount;
            if (mShadow.texArray[u] != (on ? 1 : 0)) {
                SelectClientUnit(u);
                mShadow.texArray[u] = on ? 1 : 0;
                (on ? gl.EnableClientState : gl.DisableClientState)(GL_TEXTURE_COORD_ARRAY);
            }
            if (on) {
                SelectClientUnit(u);
                gl.TexCoordPointer(layout.texSize[set], GL_FLOAT, stride, at(layout.texOffset[set]));
            }
        }
    }

    HWND mHwnd;
    SDL_Window* mWindow;
    SDL_GLContext mContext;
    Api gl;
    const Limits& mLimits;
    std::thread::id mOwner;
    std::shared_ptr<Graveyard> mGrave;
    int mUnits = 1;
    bool mWarnedThread = false;
    GLuint mBackFbo = 0, mFrontFbo = 0, mBackColor = 0, mFrontColor = 0, mDepth = 0, mWhite = 0;
    Shadow mShadow;
    std::vector<float> mScratch;
};

class Object : public d3d::RefCounted<IDirect3D8> {
public:
    explicit Object(const Limits& limits) : mLimits(limits) {}

    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) override
    {
        if (!id || adapter != 0)
            return D3DERR_INVALIDCALL;
        std::memset(id, 0, sizeof(*id));
        std::snprintf(id->Driver, sizeof(id->Driver), "OpenGL %s", mLimits.version.c_str());
        std::snprintf(id->Description, sizeof(id->Description), "%s (%s)", mLimits.renderer.c_str(),
                      mLimits.vendor.c_str());
        // The first four numbers of the version text: GL major and minor,
        // then the implementation's own.
        unsigned n[4] = {0, 0, 0, 0};
        int found = 0;
        for (const char* p = mLimits.version.c_str(); *p && found < 4;) {
            if (*p >= '0' && *p <= '9') {
                char* end = nullptr;
                n[found++] = static_cast<unsigned>(std::strtoul(p, &end, 10)) & 0xFFFF;
                p = end;
            } else {
                ++p;
            }
        }
        id->DriverVersion.u.HighPart = static_cast<LONG>((n[0] << 16) | n[1]);
        id->DriverVersion.u.LowPart = (n[2] << 16) | n[3];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (!mode || adapter != 0)
            return D3DERR_INVALIDCALL;
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(0, &m) != 0) {
            m.w = 1024;
            m.h = 768;
            m.refresh_rate = 60;
        }
        mode->Width = static_cast<UINT>(m.w);
        mode->Height = static_cast<UINT>(m.h);
        mode->RefreshRate = static_cast<UINT>(m.refresh_rate);
        mode->Format = D3DFMT_X8R8G8B8;
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override
    {
        if (adapter != 0 || adapterFormat != D3DFMT_X8R8G8B8)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        if (usage & D3DUSAGE_DEPTHSTENCIL) {
            const int i = DepthIndex(format);
            return resourceType == D3DRTYPE_SURFACE && i >= 0 && mLimits.depth[i] ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        if (usage & D3DUSAGE_RENDERTARGET)
            return D3DERR_NOTAVAILABLE;
        if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE)
            return D3DERR_NOTAVAILABLE;
        Upload u;
        if (!d3d::FindFormat(format) || !UploadFormat(format, u) || (u.compressed && !mLimits.s3tc))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                   D3DFORMAT depthFormat) override
    {
        if (adapter != 0 || adapterFormat != D3DFMT_X8R8G8B8)
            return D3DERR_INVALIDCALL;
        const int i = DepthIndex(depthFormat);
        if (type != D3DDEVTYPE_HAL || i < 0 || !mLimits.depth[i] ||
            (targetFormat != D3DFMT_X8R8G8B8 && targetFormat != D3DFMT_A8R8G8B8))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override
    {
        if (!caps || adapter != 0)
            return D3DERR_INVALIDCALL;
        std::memset(caps, 0, sizeof(*caps));
        caps->DeviceType = type;
        caps->AdapterOrdinal = adapter;
        // The reference rasteriser is not served.
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        caps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
        caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP |
                            D3DPTEXTURECAPS_PROJECTED;
        caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<DWORD>(mLimits.maxTextureSize);
        caps->MaxTextureRepeat = static_cast<DWORD>(mLimits.maxTextureSize);
        caps->MaxTextureAspectRatio = static_cast<DWORD>(mLimits.maxTextureSize);
        caps->MaxAnisotropy = static_cast<DWORD>(mLimits.maxAnisotropy);
        caps->MaxTextureBlendStages = static_cast<DWORD>(std::min(8, mLimits.textureUnits));
        caps->MaxSimultaneousTextures = caps->MaxTextureBlendStages;
        caps->MaxActiveLights = 0;
        caps->MaxPrimitiveCount = 0xFFFFF;
        caps->MaxVertexIndex = 0xFFFFFF;
        caps->MaxStreams = 1;
        caps->MaxStreamStride = 256;
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice8** device) override
    {
        if (!device || !params || adapter != 0)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        HWND hwnd = params->hDeviceWindow ? params->hDeviceWindow : focus;
        if (!hwnd || !IsWindow(hwnd) || !hwnd->sdl || !(SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_OPENGL))
            return D3DERR_INVALIDCALL;
        if (params->EnableAutoDepthStencil && (DepthIndex(params->AutoDepthStencilFormat) < 0 ||
                                               !mLimits.depth[DepthIndex(params->AutoDepthStencilFormat)]))
            return D3DERR_INVALIDCALL;
        D3DPRESENT_PARAMETERS completed = *params;
        if (completed.BackBufferWidth == 0 || completed.BackBufferHeight == 0) {
            RECT rc = {0, 0, 0, 0};
            GetClientRect(hwnd, &rc);
            if (completed.BackBufferWidth == 0)
                completed.BackBufferWidth = static_cast<UINT>(std::max<LONG>(rc.right, 1));
            if (completed.BackBufferHeight == 0)
                completed.BackBufferHeight = static_cast<UINT>(std::max<LONG>(rc.bottom, 1));
        }
        if (completed.BackBufferFormat == D3DFMT_UNKNOWN)
            completed.BackBufferFormat = D3DFMT_X8R8G8B8;
        if (completed.BackBufferCount == 0)
            completed.BackBufferCount = 1;

        SetContextAttributes();
        SDL_GLContext context = SDL_GL_CreateContext(hwnd->sdl);
        if (!context) {
            std::fprintf(stderr, "OpenGL context creation failed: %s\n", SDL_GetError());
            return D3DERR_NOTAVAILABLE;
        }
        Api api;
        std::string missing;
        if (!api.Load(missing)) {
            std::fprintf(stderr, "OpenGL function %s is missing\n", missing.c_str());
            SDL_GL_DeleteContext(context);
            return D3DERR_NOTAVAILABLE;
        }
        D3DCAPS8 caps;
        GetDeviceCaps(adapter, type, &caps);
        D3DDEVICE_CREATION_PARAMETERS creation = {adapter, type, focus, flags};
        Device* d = new Device(this, caps, creation, completed, hwnd, context, api, mLimits);
        if (!d->Init()) {
            std::fprintf(stderr, "OpenGL back buffer of %ux%u could not be made\n", completed.BackBufferWidth,
                         completed.BackBufferHeight);
            d->Release();
            return D3DERR_NOTAVAILABLE;
        }
        *params = completed;
        *device = d;
        return D3D_OK;
    }

private:
    const Limits& mLimits;
};

} // namespace

IDirect3D8* CreateObject()
{
    const Limits& limits = Probe();
    if (!limits.ok) {
        std::fprintf(stderr, "OpenGL cannot be used: %s\n", limits.error.c_str());
        return nullptr;
    }
    return new Object(limits);
}

} // namespace gl
} // namespace plat
