// The window system's connection behind a window, handed to the crash report.
#pragma once

struct SDL_Window;

namespace plat {
namespace sdl {

// Called on the thread that owns the windows.
void NoteDisplayConnection(SDL_Window* window);

} // namespace sdl
} // namespace plat
