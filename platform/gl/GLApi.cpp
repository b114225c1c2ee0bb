/*
 * Looks up the GL entry points through SDL for the current context and fills an Api with them. In
 * a release build each member is the bare function pointer. In a debug build each is wrapped with
 * its name and glGetError, and the first error a checked call raises is kept per thread, so the
 * backend's own GetError still returns it. Load stops at the first required entry point missing,
 * while a missing program entry point only clears the programs flag.
 */
#include "platform/gl/GLApi.h"

#include <SDL.h>

#include <cstdio>

namespace plat {
namespace gl {

namespace {

template <class Function>
Function Address(const char* name)
{
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

#ifdef NDEBUG

template <class Function>
bool Bind(Function& entry, const char* name, GetErrorFunction)
{
    entry = Address<Function>(name);
    return entry != nullptr;
}

#else

// Kept per thread, so an error taken by one thread's checked calls is answered only by that
// thread's GetError.
thread_local GLenum tPending = GL_NO_ERROR;

const char* ErrorName(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: return "unknown GL error";
    }
}

template <class Function>
bool Bind(Entry<Function>& entry, const char* name, GetErrorFunction getError)
{
    entry = Entry<Function>(Address<Function>(name), name, getError);
    return static_cast<bool>(entry);
}

#endif

} // namespace

#ifndef NDEBUG

void CheckAfter(const char* call, const char* file, int line, GetErrorFunction getError)
{
    const GLenum error = getError();
    if (error == GL_NO_ERROR)
        return;
    std::fprintf(stderr, "%s:%d: %s raised %s (0x%04X)\n", file, line, call, ErrorName(error), error);
    // GL keeps the first error until it is read: so does the pending one.
    if (tPending == GL_NO_ERROR)
        tPending = error;
}

GLenum TakePendingError()
{
    const GLenum error = tPending;
    tPending = GL_NO_ERROR;
    return error;
}

#endif

bool Api::Load(std::string& missing)
{
    // Looked up before the rest, since every debug wrapper bound below calls it after its own
    // call.
    const GetErrorFunction getError = Address<GetErrorFunction>("glGetError");
    if (!getError) {
        missing = "glGetError";
        return false;
    }
    GetError = ErrorEntry(getError);
#define PLAT_GL_LOAD(name)                                                                                        \
    if (!Bind(name, "gl" #name, getError)) {                                                                      \
        missing = "gl" #name;                                                                                     \
        return false;                                                                                             \
    }
    PLAT_GL_FUNCTIONS(PLAT_GL_LOAD)
#undef PLAT_GL_LOAD
    Bind(ProvokingVertex, "glProvokingVertex", getError);
    programs = true;
// Bind runs before the && with programs, so every program entry point is still bound after one is
// missing; programs ends false if any one is.
#define PLAT_GL_LOAD_OPTIONAL(name) programs = Bind(name, "gl" #name, getError) && programs;
    PLAT_GL_PROGRAM_FUNCTIONS(PLAT_GL_LOAD_OPTIONAL)
#undef PLAT_GL_LOAD_OPTIONAL
    return true;
}

} // namespace gl
} // namespace plat
