// The X error handler of the windows. Apart from the other window code: the
// window system's own header defines names (None, Bool, Window...) that
// would clash with the Win32 face.
//
// Xlib calls the handler from inside the request that failed, holding the
// connection's lock. SDL's own handler, set when its video starts, puts the
// display mode back from there (a request of its own: it waits for ever on
// that lock) and then lets Xlib end the process; a window another program
// destroyed is such an error at the next swap. Ours only notes the error;
// the message pump makes sense of it (detail::ServeDisplayErrors). Here too
// is what the GL driver is told when its request for a window's size fails.
//
// A lost connection is no error Xlib goes on from: its own handler ends the
// process through exit(), whose handlers (SDL's shut-down) then wait on the
// dead connection for ever. Ours ends it without them (DisplayLoss.h).
#include "platform/sdl/DisplayErrorHandler.h"

#include "platform/host/DisplayLoss.h"

#include "platform/win32/detail/DisplayErrors.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace plat {

namespace {

std::atomic<void (*)()> gDisplayLostHandler{nullptr};

} // namespace

void SetDisplayLostHandler(void (*handler)())
{
    gDisplayLostHandler = handler;
}

namespace sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using GeometryRequest = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                   unsigned*);

Display* gDisplay = nullptr;

[[noreturn]] void EndForLostConnection()
{
    // Met again from inside the handler (it touched the display after all),
    // or by a second thread: the first one is ending the process.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true))
        for (;;)
            pause();
    // A handler stuck behind a frozen thread must not keep the process alive.
    alarm(2);
    static const char kLine[] = "The connection to the window system was lost: the game ends now\n";
    ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;
    if (void (*handler)() = gDisplayLostHandler.load())
        handler();
    _exit(kDisplayLostExitCode);
}

int OnConnectionLost(Display*)
{
    EndForLostConnection();
}

int NoteError(Display*, XErrorEvent* event)
{
    detail::DisplayError error;
    error.resource = event->resourceid;
    error.serial = event->serial;
    error.code = event->error_code;
    error.request = event->request_code;
    error.minor = event->minor_code;
    detail::NoteDisplayError(error);
    return 0;
}

bool WindowExists(unsigned long id)
{
    // A window that is gone fails the request: its error reaches our
    // handler like any other, outside any callback of ours.
    XWindowAttributes attributes;
    return XGetWindowAttributes(gDisplay, static_cast<Window>(id), &attributes) != 0;
}

// The requests still on their way are answered while our handler is in
// place: SDL's shut-down puts Xlib's own back (which ends the process on
// any error) before it closes the connection.
void SyncAtExit()
{
    if (gDisplay)
        XSync(gDisplay, False);
}

} // namespace

unsigned long WatchDisplayErrors(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    if (!gDisplay) {
        gDisplay = info.info.x11.display;
        XSetErrorHandler(NoteError);
        XSetIOErrorHandler(OnConnectionLost);
        detail::SetNativeWindowCheck(WindowExists);
        // Runs before SDL's own shut-down, which was registered earlier.
        std::atexit(SyncAtExit);
    }
    return info.info.x11.window;
}

void KeepDisplayErrorHandler()
{
    if (!gDisplay)
        return;
    // SDL sets handlers of its own only around single requests and puts the
    // one before back; should anything keep another, ours is taken back.
    const XErrorHandler before = XSetErrorHandler(NoteError);
    if (before != NoteError)
        std::fprintf(stderr, "The X error handler had been replaced; ours is set again\n");
    const XIOErrorHandler beforeIO = XSetIOErrorHandler(OnConnectionLost);
    if (beforeIO != OnConnectionLost)
        std::fprintf(stderr, "The X I/O error handler had been replaced; ours is set again\n");
}

#else

unsigned long WatchDisplayErrors(SDL_Window*)
{
    return 0;
}

void KeepDisplayErrorHandler()
{
}

#endif

} // namespace sdl
} // namespace plat

#if defined(SDL_VIDEO_DRIVER_X11)

// Stands in front of Xlib's (the executable exports it, see CMakeLists.txt).
// The GL driver's software path asks for its window's size after every swap
// and takes the answer even when the request failed: for a window another
// program destroyed, before the message pump learns of it, the size was
// whatever lay on the driver's stack (4294956816 x 32767 in one run), and
// the rasteriser's threads drew and read with it outside the buffers. A
// failed request now reads as an empty window, which the driver draws
// nothing into.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned* width,
                               unsigned* height, unsigned* border, unsigned* depth)
{
    static const auto xlib = reinterpret_cast<plat::sdl::GeometryRequest>(dlsym(RTLD_NEXT, "XGetGeometry"));
    *root = 0;
    *x = *y = 0;
    *width = *height = *border = *depth = 0;
    return xlib ? xlib(display, drawable, root, x, y, width, height, border, depth) : 0;
}

#endif
