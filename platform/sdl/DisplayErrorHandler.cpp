// The X error handler of the windows. Apart from the other window code: the
// window system's own header defines names (None, Bool, Window...) that
// would clash with the Win32 face.
//
// Xlib calls the handler from inside the request that failed, holding the
// connection's lock. SDL's own handler, set when its video starts, puts the
// display mode back from there (a request of its own: it waits for ever on
// that lock) and then lets Xlib end the process; a window another program
// destroyed is such an error at the next swap. Ours only notes the error;
// the message pump makes sense of it (detail::ServeDisplayErrors).
//
// A lost connection is no error Xlib goes on from: its own handler ends the
// process through exit(), whose handlers (SDL's shut-down) then wait on the
// dead connection for ever. Ours ends it without them (DisplayLoss.h).
#include "platform/sdl/DisplayErrorHandler.h"

#include "platform/host/DisplayLoss.h"

#include "platform/win32/detail/DisplayErrors.h"

#include <SDL.h>
#include <SDL_syswm.h>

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
