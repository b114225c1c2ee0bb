/* A GL program without the game that goes on drawing after another X client
 * destroyed its window, as the game does until its message pump learns of
 * the loss: an SDL window of the game's framebuffer (8-bit colour, no
 * depth), an X error handler that only counts the errors (as the game's
 * does), and every frame a clear, a blended textured quad over the whole
 * window, a read of the window into a pixel buffer (mapped a frame later),
 * a copy of it into a framebuffer object, a swap and a finish. After FRAMES
 * frames it destroys its own window through a second connection and draws
 * AFTER frames more; then the context, the window and SDL go.
 *   gl_window_destroyed_loop [FRAMES [AFTER [WIDTH HEIGHT]]]
 * Prints "errors: N" and exits 0. Under a debugger it shows the GL driver's
 * side alone: after the destruction the driver's size request (XGetGeometry)
 * fails every frame and the driver takes the request's unset fields as the
 * window's size (1431939456 x 21845 here); given the sizes seen in the
 * game's runs it overflows its buffers. Linked with Xlib alone, unlike the
 * game (tools/x11_geometry_probe.cpp). */
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

typedef void (*ClearColorFn)(float, float, float, float);
typedef void (*EnumFn)(unsigned);
typedef void (*BlendFuncFn)(unsigned, unsigned);
typedef void (*GenTexturesFn)(int, unsigned*);
typedef void (*BindTextureFn)(unsigned, unsigned);
typedef void (*TexParameteriFn)(unsigned, unsigned, int);
typedef void (*TexImage2DFn)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
typedef void (*Float2Fn)(float, float);
typedef void (*Color4fFn)(float, float, float, float);
typedef void (*VoidFn)(void);
typedef void (*GenFramebuffersFn)(int, unsigned*);
typedef void (*FramebufferTexture2DFn)(unsigned, unsigned, unsigned, unsigned, int);
typedef void (*BufferDataFn)(unsigned, long, const void*, unsigned);
typedef void (*ReadPixelsFn)(int, int, int, int, unsigned, unsigned, void*);
typedef void* (*MapBufferFn)(unsigned, unsigned);
typedef unsigned char (*UnmapBufferFn)(unsigned);
typedef void (*BlitFramebufferFn)(int, int, int, int, int, int, int, int, unsigned, unsigned);

static int gErrors;

static int CountError(Display* display, XErrorEvent* event)
{
    (void)display;
    (void)event;
    ++gErrors;
    return 0;
}

static void* Proc(const char* name)
{
    void* p = SDL_GL_GetProcAddress(name);
    if (!p) {
        fprintf(stderr, "no %s\n", name);
        exit(1);
    }
    return p;
}

static void DestroyFromOutside(Window window)
{
    Display* other = XOpenDisplay(NULL);
    if (!other) {
        fprintf(stderr, "no second connection\n");
        exit(1);
    }
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 30, after = argc > 2 ? atoi(argv[2]) : 10;
    const int width = argc > 4 ? atoi(argv[3]) : 1024, height = argc > 4 ? atoi(argv[4]) : 768;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("GL window destroyed loop", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!context || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        fprintf(stderr, "no GL window on X: %s\n", SDL_GetError());
        return 1;
    }
    XSetErrorHandler(CountError);
    ClearColorFn clearColor = (ClearColorFn)Proc("glClearColor");
    EnumFn clear = (EnumFn)Proc("glClear"), enable = (EnumFn)Proc("glEnable"), begin = (EnumFn)Proc("glBegin");
    BlendFuncFn blendFunc = (BlendFuncFn)Proc("glBlendFunc");
    GenTexturesFn genTextures = (GenTexturesFn)Proc("glGenTextures");
    BindTextureFn bindTexture = (BindTextureFn)Proc("glBindTexture");
    TexParameteriFn texParameteri = (TexParameteriFn)Proc("glTexParameteri");
    TexImage2DFn texImage2D = (TexImage2DFn)Proc("glTexImage2D");
    Float2Fn texCoord = (Float2Fn)Proc("glTexCoord2f"), vertex = (Float2Fn)Proc("glVertex2f");
    Color4fFn color = (Color4fFn)Proc("glColor4f");
    VoidFn end = (VoidFn)Proc("glEnd"), finish = (VoidFn)Proc("glFinish");
    GenFramebuffersFn genFramebuffers = (GenFramebuffersFn)Proc("glGenFramebuffers");
    BindTextureFn bindFramebuffer = (BindTextureFn)Proc("glBindFramebuffer");
    FramebufferTexture2DFn framebufferTexture2D = (FramebufferTexture2DFn)Proc("glFramebufferTexture2D");
    BlitFramebufferFn blitFramebuffer = (BlitFramebufferFn)Proc("glBlitFramebuffer");
    GenTexturesFn genBuffers = (GenTexturesFn)Proc("glGenBuffers");
    BindTextureFn bindBuffer = (BindTextureFn)Proc("glBindBuffer");
    BufferDataFn bufferData = (BufferDataFn)Proc("glBufferData");
    ReadPixelsFn readPixels = (ReadPixelsFn)Proc("glReadPixels");
    MapBufferFn mapBuffer = (MapBufferFn)Proc("glMapBuffer");
    UnmapBufferFn unmapBuffer = (UnmapBufferFn)Proc("glUnmapBuffer");

    enum { kSide = 256 };
    static unsigned char pixels[kSide * kSide * 4];
    for (int i = 0; i < kSide * kSide * 4; ++i)
        pixels[i] = (unsigned char)(i * 7);
    unsigned texture = 0;
    genTextures(1, &texture);
    bindTexture(0x0DE1 /* GL_TEXTURE_2D */, texture);
    texParameteri(0x0DE1, 0x2801 /* GL_TEXTURE_MIN_FILTER */, 0x2601 /* GL_LINEAR */);
    texParameteri(0x0DE1, 0x2800 /* GL_TEXTURE_MAG_FILTER */, 0x2601);
    texImage2D(0x0DE1, 0, 0x8058 /* GL_RGBA8 */, kSide, kSide, 0, 0x1908 /* GL_RGBA */, 0x1401, pixels);
    /* Where the frame is kept before its swap, as the game keeps it where
     * the window gives its front buffer back black. */
    unsigned kept = 0, keptFbo = 0;
    genTextures(1, &kept);
    bindTexture(0x0DE1, kept);
    texImage2D(0x0DE1, 0, 0x8058, width, height, 0, 0x1908, 0x1401, NULL);
    genFramebuffers(1, &keptFbo);
    bindFramebuffer(0x8D40 /* GL_FRAMEBUFFER */, keptFbo);
    framebufferTexture2D(0x8D40, 0x8CE0 /* GL_COLOR_ATTACHMENT0 */, 0x0DE1, kept, 0);
    bindFramebuffer(0x8D40, 0);
    /* The frame also read back into a pixel buffer and taken out a frame
     * later, as the game keeps a copy for its crash report. */
    unsigned readBack = 0;
    genBuffers(1, &readBack);
    bindBuffer(0x88EB /* GL_PIXEL_PACK_BUFFER */, readBack);
    bufferData(0x88EB, (long)width * height * 4, NULL, 0x88E1 /* GL_STREAM_READ */);
    bindBuffer(0x88EB, 0);
    unsigned long sum = 0;
    bindTexture(0x0DE1, texture);
    enable(0x0DE1);
    enable(0x0BE2 /* GL_BLEND */);
    blendFunc(0x0302 /* GL_SRC_ALPHA */, 0x0303 /* GL_ONE_MINUS_SRC_ALPHA */);

    for (int i = 0; i < frames + after; ++i) {
        if (i == frames)
            DestroyFromOutside(info.info.x11.window);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        clearColor((float)(i % 256) / 255.0f, 0.25f, 0.5f, 1.0f);
        clear(0x4000 /* GL_COLOR_BUFFER_BIT */);
        for (int q = 0; q < 8; ++q) {
            color(1.0f, 1.0f, 1.0f, 0.5f);
            begin(0x0007 /* GL_QUADS */);
            texCoord(0.0f, 0.0f);
            vertex(-1.0f, -1.0f);
            texCoord(1.0f, 0.0f);
            vertex(1.0f, -1.0f);
            texCoord(1.0f, 1.0f);
            vertex(1.0f, 1.0f);
            texCoord(0.0f, 1.0f);
            vertex(-1.0f, 1.0f);
            end();
        }
        bindBuffer(0x88EB, readBack);
        if (i > 0) {
            const unsigned char* p = mapBuffer(0x88EB, 0x88B8 /* GL_READ_ONLY */);
            if (p) {
                sum += p[(size_t)width * height * 2];
                unmapBuffer(0x88EB);
            }
        }
        readPixels(0, 0, width, height, 0x80E1 /* GL_BGRA */, 0x1401, NULL);
        bindBuffer(0x88EB, 0);
        bindFramebuffer(0x8CA9 /* GL_DRAW_FRAMEBUFFER */, keptFbo);
        blitFramebuffer(0, 0, width, height, 0, 0, width, height, 0x4000, 0x2600 /* GL_NEAREST */);
        bindFramebuffer(0x8D40, 0);
        SDL_GL_SwapWindow(window);
        finish();
    }
    printf("errors: %d (read back %lu)\n", gErrors, sum);
    fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    /* The destruction's own error comes while our handler is in place. */
    XSync(info.info.x11.display, False);
    SDL_Quit();
    return 0;
}
