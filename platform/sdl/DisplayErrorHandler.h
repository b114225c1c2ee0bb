// The window system's error handling of the windows (see the .cpp).
#pragma once

struct SDL_Window;

namespace plat {
namespace sdl {

// Puts our error handler in place (once, with the first window: SDL sets
// its own when its video starts) and gives the window system's id of the
// window, 0 when the window system is not X.
unsigned long WatchDisplayErrors(SDL_Window* window);
// Called by the message pump: takes the handler back should anything have
// replaced it for good.
void KeepDisplayErrorHandler();

} // namespace sdl
} // namespace plat
