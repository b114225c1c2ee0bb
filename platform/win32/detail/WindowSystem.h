// Internals shared by the Win32 face and its backends. Not for engine code.
#pragma once

#include "platform/host/Platform.h"

#include <string>
#include <vector>

struct SDL_Window;

namespace plat {
namespace detail {
// What an HICON of the program's resources points at.
struct Icon {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows top to bottom, 4 bytes a pixel
};
} // namespace detail
} // namespace plat

struct HWND__ {
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool alive = true;
    bool active = false;
    SDL_Window* sdl = nullptr;
    unsigned long nativeId = 0; // the window system's id of the window, 0 when unknown
};

namespace plat {
namespace detail {

// Messages the window system delivers straight to the procedure (the way
// Windows sends WM_SIZE or WM_CLOSE), queued by backends during a pump.
void QueueSystemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, wchar_t ch);
// Gives a character to the newest queued key press that has none (text
// input arrives after its key event).
void AttachCharToLastKey(HWND hwnd, wchar_t ch);
void MarkPaint(HWND hwnd);
void SetWindowClientSize(HWND hwnd, int width, int height);
std::vector<HWND> LiveWindows();

// Keyboard and mouse state as the messages taken so far leave it.
WPARAM MouseKeyFlags();

// An exclusive mouse: hidden, held by the window, reporting relative motion.
void SetRelativeMouse(bool on);

// The message pump has run on this thread, now: the window thread is the
// one that pumps (LookForCloseWhileBusy).
void NoteMessagePump();

} // namespace detail

namespace sdl {
// An SDL window for GL drawing (flags are SDL window flags besides OpenGL),
// with the framebuffer the drawing device can draw into directly when the
// system has it; null when SDL cannot make one.
SDL_Window* CreateGLWindow(const char* title, int width, int height, unsigned flags);
bool CreateNativeWindow(HWND hwnd);
void DestroyNativeWindow(HWND hwnd);
void SetNativeTitle(HWND hwnd);
void SetNativeGeometry(HWND hwnd);
void ShowNative(HWND hwnd, bool show);
void RestoreNative(HWND hwnd);
void SetNativeIcon(HWND hwnd, const detail::Icon& icon);
void ShowNativeCursor(bool show);
// Loads the GL library for the windows to come; false when there is none.
bool LoadGLLibrary();
void PumpEvents();
// Moves the window system's events into SDL's queue and says whether a quit
// or the close of one of the windows is among them; takes none out.
bool CloseWaiting();
bool DisplayAvailable();
void ShowMessageBox(const char* caption, const char* text);
void SetRelativeMouse(bool on);
// The system clipboard's text as UTF-8; false when it holds none or SDL's
// video is not running.
bool GetClipboardUtf8(std::string* text);
} // namespace sdl

} // namespace plat
