// Apart from the other window code: the window system's own header defines
// names (None, Bool, Window...) that would clash with the Win32 face.
#include "platform/sdl/DisplayConnection.h"

#include "platform/host/detail/CrashDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace plat {
namespace sdl {

void NoteDisplayConnection(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        crashdisplay::Note(ConnectionNumber(info.info.x11.display));
#else
    (void)window;
#endif
}

} // namespace sdl
} // namespace plat
