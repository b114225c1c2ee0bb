/*
 * Probes the OpenGL implementation once per process and caches the result. Probe creates a hidden
 * window and a context with the same attributes every device asks for. It loads the function
 * table, reads the vendor, renderer and version strings, checks the version and extensions, and
 * reads the texture limits. It then tries a small colour-and-depth framebuffer for each of four
 * depth formats. The result goes into a static Limits guarded by a mutex, and whatever the first
 * call finds, including a failure, is what every later call gets. DepthIndex and DepthUsable look
 * up a D3D depth format in that result, using the slot order fixed by kDepthFormats.
 */
#include "platform/gl/GLLimits.h"

#include "platform/win32/detail/WindowSystem.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace plat {
namespace gl {

namespace {

// This order fixes the slots of Limits::depth: D32 is slot 0, D24S8 slot 1, D24X8 slot 2 and D16
// slot 3.
const D3DFORMAT kDepthFormats[] = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};

// Matches whole space-separated names only, and a null list gives false. Looking for "GL_EXT_a" in
// "GL_EXT_ab GL_EXT_a" first hits "GL_EXT_ab", which is skipped because the next character is 'b';
// the search then goes on to the second name.
bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t n = std::strlen(name);
    // Each new search starts one character after the last hit, so overlapping and repeated hits
    // are all examined.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0))
            return true;
    return false;
}

// Reads the leading "major.minor" of the version text, so "2.1 build 7" gives 2 and 1. Fields
// sscanf cannot fill keep the 0 set first.
void VersionOf(const char* text, int& major, int& minor)
{
    major = minor = 0;
    if (text)
        std::sscanf(text, "%d.%d", &major, &minor);
}

} // namespace

void SetContextAttributes()
{
    // A 2.1 context with no profile mask and no flags, which is the legacy context that both the
    // probe and every device request.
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
    // 4 is the length of both kDepthFormats and Limits::depth.
    for (int i = 0; i < 4; ++i)
        if (kDepthFormats[i] == f)
            return i;
    return -1;
}

namespace {

// A colour and depth target pair; false when the implementation refuses it.
bool TryTarget(const Api& gl, GLenum depthFormat)
{
    // Builds a 4x4 RGB8 colour renderbuffer and a depth renderbuffer; D24S8 goes on the combined
    // depth-stencil attachment. Success needs a complete framebuffer and no GL error. Framebuffer
    // 0 is left bound.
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
                               depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                  : GL_DEPTH_ATTACHMENT,
                               GL_RENDERBUFFER, rb[1]);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && gl.GetError() == GL_NO_ERROR;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteRenderbuffers(2, rb);
    gl.DeleteFramebuffers(1, &fbo);
    // Drains the error queue so that errors from this attempt do not fail the next one.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    return ok;
}

void ProbeWith(Limits& l)
{
    Api gl;
    std::string missing;
    // On failure, Load names the missing function in missing.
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
    // Versions are compared as two-digit numbers: 2.1 becomes 21 and 3.2 becomes 32.
    if (major * 10 + minor < 21) {
        l.error = "OpenGL 2.1 is needed, the context offers " + l.version;
        return;
    }
    // Below 3.2, BGRA vertex arrays need the extension.
    if (major * 10 + minor < 32 && !HasExtension(ext, "GL_ARB_vertex_array_bgra")) {
        l.error = "OpenGL lacks GL_ARB_vertex_array_bgra";
        return;
    }
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &l.maxTextureSize);
    gl.GetIntegerv(GL_MAX_TEXTURE_UNITS, &l.textureUnits);
    // Without either anisotropy extension, maxAnisotropy keeps its default of 1.0.
    if (HasExtension(ext, "GL_EXT_texture_filter_anisotropic") ||
        HasExtension(ext, "GL_ARB_texture_filter_anisotropic"))
        gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &l.maxAnisotropy);
    l.s3tc = HasExtension(ext, "GL_EXT_texture_compression_s3tc");
    l.mirrorClamp =
        HasExtension(ext, "GL_ATI_texture_mirror_once") || HasExtension(ext, "GL_EXT_texture_mirror_clamp");
    for (int i = 0; i < 4; ++i)
        l.depth[i] = TryTarget(gl, DepthInternalFormat(kDepthFormats[i]));
    // Clears errors left by the queries above so that no later GetError reports them.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    if (l.maxTextureSize <= 0 || l.textureUnits <= 0) {
        l.error = "OpenGL reports no texture units";
        return;
    }
    l.ok = true;
}

} // namespace

const Limits& Probe()
{
    // done is set before any work, so a failed probe is kept and never tried again.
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
    // Creating a context makes it current, so the caller's current window and context are saved
    // here and put back at the end.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SetContextAttributes();
    // With the windows' framebuffer: some systems choose it once for all.
    SDL_Window* window = sdl::CreateGLWindow("", 16, 16, SDL_WINDOW_HIDDEN);
    if (!window) {
        limits.error = std::string("no OpenGL window: ") + SDL_GetError();
        return limits;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        limits.error = std::string("no OpenGL context: ") + SDL_GetError();
    } else {
        ProbeWith(limits);
        // The context is made not current before it is deleted.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    // The earlier binding is restored only if there was one; otherwise no context stays current.
    if (previousContext)
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    return limits;
}

bool DepthUsable(const Limits& limits, D3DFORMAT f)
{
    const int i = DepthIndex(f);
    return i >= 0 && limits.depth[i];
}

} // namespace gl
} // namespace plat
