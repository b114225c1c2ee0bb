// The SDL backend of the Win32 face's clipboard.
#include "platform/win32/detail/WindowSystem.h"

#include <SDL.h>

namespace plat {
namespace sdl {

bool GetClipboardUtf8(std::string* text)
{
    // Without video SDL has no clipboard to ask, and would report an error.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8)
        return false;
    *text = utf8;
    SDL_free(utf8);
    return true;
}

} // namespace sdl
} // namespace plat
