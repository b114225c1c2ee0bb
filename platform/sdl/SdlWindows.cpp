// The SDL backend of the Win32 face: native windows and the translation of
// SDL events into window messages.
#include "platform/dinput/DInputEvents.h"
#include "platform/sdl/DisplayConnection.h"
#include "platform/sdl/DisplayErrorHandler.h"
#include "platform/sdl/KeyMap.h"
#include "platform/win32/detail/WindowSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PLAT_LEAK_CHECK 1
#endif
#if PLAT_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {
namespace sdl {

namespace {

bool EnsureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Windows of the original system do not minimise when they lose focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A click that brings a window to the front is the player's click too:
    // SDL would drop one that comes within moments of the focus, and a busy
    // frame hands both over together, so the first click on a fresh window
    // went missing.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video initialisation failed: %s\n", SDL_GetError());
        return false;
    }
    std::atexit(SDL_Quit);
#if PLAT_LEAK_CHECK
    // Leaks are looked for before SDL_Quit (handlers run in reverse): it
    // unloads the GL driver, whose leftovers could then be neither named nor
    // told apart from ours.
    std::atexit([] { __lsan_do_leak_check(); });
#endif
    // The GL library stays loaded for the whole run. SDL would otherwise
    // unload the whole driver with the last GL window and load it again with
    // the next; a failure shows when a GL window is made.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

HWND FromId(Uint32 id)
{
    SDL_Window* sw = SDL_GetWindowFromID(id);
    for (HWND w : detail::LiveWindows())
        if (w->sdl == sw)
            return w;
    return nullptr;
}

LPARAM PointParam(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

int gMouseX = 0, gMouseY = 0;

void TranslateKey(const SDL_KeyboardEvent& e, bool down)
{
    // The devices take the key whatever window SDL names, as they take
    // mouse buttons: for a moment after a video mode change SDL holds back
    // a window's focus and hands the keys the window system gave it over
    // without one, and the first key pressed after the focus went missing.
    KeyCodes k = KeyFromSdlScancode(e.keysym.scancode);
    if (k.scanCode != 0 && !e.repeat)
        input::KeyEvent(InputCodeFromScanCode(k.scanCode), down);
    HWND hwnd = FromId(e.windowID);
    if (!hwnd || k.virtualKey == 0)
        return;
    LPARAM lp = 1 | (static_cast<LPARAM>(k.scanCode & 0xFF) << 16);
    if (k.scanCode & 0x100)
        lp |= 1 << 24;
    if (e.repeat)
        lp |= 1 << 30;
    if (!down)
        lp |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    detail::QueueInput(hwnd, msg, static_cast<WPARAM>(k.virtualKey), lp, 0);
}

void TranslateWindowEvent(const SDL_WindowEvent& e)
{
    HWND hwnd = FromId(e.windowID);
    if (!hwnd)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: detail::SetWindowClientSize(hwnd, e.data1, e.data2); break;
    case SDL_WINDOWEVENT_EXPOSED: detail::MarkPaint(hwnd); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        input::FocusEvent(true);
        detail::QueueSystemMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        input::FocusEvent(false);
        detail::QueueSystemMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED: detail::QueueSystemMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0); break;
    case SDL_WINDOWEVENT_RESTORED: detail::SetWindowClientSize(hwnd, hwnd->width, hwnd->height); break;
    case SDL_WINDOWEVENT_CLOSE: detail::QueueSystemMessage(hwnd, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

WPARAM ButtonFlags()
{
    WPARAM f = 0;
    Uint32 b = SDL_GetMouseState(nullptr, nullptr);
    if (b & SDL_BUTTON_LMASK)
        f |= MK_LBUTTON;
    if (b & SDL_BUTTON_RMASK)
        f |= MK_RBUTTON;
    if (b & SDL_BUTTON_MMASK)
        f |= MK_MBUTTON;
    SDL_Keymod m = SDL_GetModState();
    if (m & KMOD_SHIFT)
        f |= MK_SHIFT;
    if (m & KMOD_CTRL)
        f |= MK_CONTROL;
    return f;
}

// Input device button numbers: left, right, middle, then the first side button.
int InputButton(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
    }
}

// The framebuffers asked of GL windows, best first. The window's colour is
// the X8R8G8B8 back buffer's and it has no depth buffer: the drawing device
// draws straight into it and makes a depth buffer only when something uses
// one. The others keep windows possible where that is lacking.
struct FramebufferAttributes {
    int depth, stencil;
};
const FramebufferAttributes kFramebuffers[] = {{0, 0}, {32, 0}, {24, 8}, {16, 0}};

void SetFramebufferAttributes(const FramebufferAttributes& a)
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

} // namespace

SDL_Window* CreateGLWindow(const char* title, int width, int height, unsigned flags)
{
    for (const FramebufferAttributes& a : kFramebuffers) {
        SetFramebufferAttributes(a);
        if (SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                             height, flags | SDL_WINDOW_OPENGL))
            return w;
    }
    // What SDL chooses by itself.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 3);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 3);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 2);
    return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            flags | SDL_WINDOW_OPENGL);
}

bool CreateNativeWindow(HWND hwnd)
{
    if (!EnsureVideo())
        return false;
    Uint32 flags = 0;
    if (!(hwnd->style & WS_VISIBLE))
        flags |= SDL_WINDOW_HIDDEN;
    if (hwnd->style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if ((hwnd->style & WS_POPUP) || !(hwnd->style & WS_CAPTION))
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* w = CreateGLWindow(hwnd->title.c_str(), hwnd->width, hwnd->height, flags);
    if (!w) {
        // Drawing is then impossible, but the window itself still works.
        w = SDL_CreateWindow(hwnd->title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, hwnd->width,
                             hwnd->height, flags);
    }
    if (!w) {
        std::fprintf(stderr, "SDL window creation failed: %s\n", SDL_GetError());
        return false;
    }
    hwnd->sdl = w;
    SDL_GetWindowSize(w, &hwnd->width, &hwnd->height);
    NoteDisplayConnection(w);
    hwnd->nativeId = WatchDisplayErrors(w);
    return true;
}

void DestroyNativeWindow(HWND hwnd)
{
    if (hwnd->sdl)
        SDL_DestroyWindow(hwnd->sdl);
    hwnd->sdl = nullptr;
}

void SetNativeTitle(HWND hwnd)
{
    SDL_SetWindowTitle(hwnd->sdl, hwnd->title.c_str());
}

namespace {

// A window grows from its top-left corner: one made small in the middle of
// the display would reach past its edges. Moved back inside where it can be.
void KeepOnDisplay(SDL_Window* window)
{
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &area) != 0)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const int nx = std::max(area.x, std::min(x, area.x + area.w - w));
    const int ny = std::max(area.y, std::min(y, area.y + area.h - h));
    if (nx != x || ny != y)
        SDL_SetWindowPosition(window, nx, ny);
}

} // namespace

void SetNativeGeometry(HWND hwnd)
{
    SDL_SetWindowBordered(hwnd->sdl,
                          (hwnd->style & WS_CAPTION) && !(hwnd->style & WS_POPUP) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(hwnd->sdl, (hwnd->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    int w = 0, h = 0;
    SDL_GetWindowSize(hwnd->sdl, &w, &h);
    if (w != hwnd->width || h != hwnd->height) {
        SDL_SetWindowSize(hwnd->sdl, hwnd->width, hwnd->height);
        KeepOnDisplay(hwnd->sdl);
    }
}

void ShowNative(HWND hwnd, bool show)
{
    if (show) {
        SDL_ShowWindow(hwnd->sdl);
        SDL_RaiseWindow(hwnd->sdl);
    } else {
        SDL_HideWindow(hwnd->sdl);
    }
}

void RestoreNative(HWND hwnd)
{
    SDL_RestoreWindow(hwnd->sdl);
}

void SetNativeIcon(HWND hwnd, const detail::Icon& icon)
{
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32,
                                           icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(hwnd->sdl, surface);
    SDL_FreeSurface(surface);
}

void ShowNativeCursor(bool show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool LoadGLLibrary()
{
    if (!EnsureVideo())
        return false;
    // Video start-up keeps the library loaded already; SDL counts the loads,
    // so asking once more only gives the answer.
    static const bool loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!loaded)
        std::fprintf(stderr, "The OpenGL library could not be loaded: %s\n", SDL_GetError());
    return loaded;
}

void PumpEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    KeepDisplayErrorHandler();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // A termination request (SIGINT, the last window closed): close every
            // window. SIGTERM comes as a close request (CloseRequest.h).
            for (HWND w : detail::LiveWindows())
                detail::QueueSystemMessage(w, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
        case SDL_KEYDOWN: TranslateKey(e.key, true); break;
        case SDL_KEYUP: TranslateKey(e.key, false); break;
        case SDL_TEXTINPUT: {
            HWND hwnd = FromId(e.text.windowID);
            std::wstring text = Utf8ToWide(e.text.text);
            if (hwnd && !text.empty())
                detail::AttachCharToLastKey(hwnd, text[0]);
            break;
        }
        case SDL_MOUSEMOTION: {
            HWND hwnd = FromId(e.motion.windowID);
            input::MouseMotionEvent(e.motion.xrel, e.motion.yrel);
            gMouseX = e.motion.x;
            gMouseY = e.motion.y;
            if (hwnd)
                detail::QueueInput(hwnd, WM_MOUSEMOVE, ButtonFlags(), PointParam(gMouseX, gMouseY), 0);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            HWND hwnd = FromId(e.button.windowID);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            input::MouseButtonEvent(InputButton(e.button.button), down);
            if (!hwnd)
                break;
            UINT msg = 0;
            if (e.button.button == SDL_BUTTON_LEFT)
                msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            if (!msg)
                break;
            gMouseX = e.button.x;
            gMouseY = e.button.y;
            detail::QueueInput(hwnd, msg, ButtonFlags(), PointParam(gMouseX, gMouseY), 0);
            break;
        }
        case SDL_MOUSEWHEEL: {
            HWND hwnd = FromId(e.wheel.windowID);
            int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            input::MouseWheelEvent(y * WHEEL_DELTA);
            if (!hwnd || y == 0)
                break;
            WPARAM wp = MAKEWPARAM(ButtonFlags(), static_cast<WORD>(static_cast<short>(y * WHEEL_DELTA)));
            detail::QueueInput(hwnd, WM_MOUSEWHEEL, wp, PointParam(gMouseX, gMouseY), 0);
            break;
        }
        default: break;
        }
    }
}

bool CloseWaiting()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
        return true;
    SDL_Event events[256];
    const int count = SDL_PeepEvents(events, 256, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE && FromId(events[i].window.windowID))
            return true;
    return false;
}

bool DisplayAvailable()
{
    const char* driver =
        SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void SetRelativeMouse(bool on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void ShowMessageBox(const char* caption, const char* text)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

} // namespace sdl
} // namespace plat
