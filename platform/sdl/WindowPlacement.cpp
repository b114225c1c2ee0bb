// Window placement with a z-order, and the memory report: the Win32 calls
// the render device needs beyond the window basics.
#include "platform/win32/detail/WindowSystem.h"

#include <SDL.h>

#include <sys/sysinfo.h>

// Leaves the rectangle unchanged and fails only when it is null.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD)
{
    return rect ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Only HWND_TOPMOST and HWND_NOTOPMOST change the z-order; any other insertAfter is ignored,
    // as SWP_NOZORDER is.
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        const bool top = insertAfter == HWND_TOPMOST;
        DWORD ex = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
        DWORD wanted = top ? (ex | WS_EX_TOPMOST) : (ex & ~static_cast<DWORD>(WS_EX_TOPMOST));
        if (wanted != ex)
            SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(wanted));
        // A window without a native window keeps only the style flag.
        if (hwnd->sdl)
            SDL_SetWindowAlwaysOnTop(hwnd->sdl, top ? SDL_TRUE : SDL_FALSE);
    }
    // Each value a flag excludes is taken from the window: SWP_NOMOVE with 640 by 480 gives
    // MoveWindow(hwnd, hwnd->x, hwnd->y, 640, 480).
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        const int nx = (flags & SWP_NOMOVE) ? hwnd->x : x;
        const int ny = (flags & SWP_NOMOVE) ? hwnd->y : y;
        const int nw = (flags & SWP_NOSIZE) ? hwnd->width : width;
        const int nh = (flags & SWP_NOSIZE) ? hwnd->height : height;
        MoveWindow(hwnd, nx, ny, nw, nh, TRUE);
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (!status)
        return;
    struct sysinfo info;
    // The caller's dwLength survives the reset, so a failing sysinfo leaves every other field
    // zero.
    const DWORD length = status->dwLength;
    *status = MEMORYSTATUS();
    status->dwLength = length;
    if (sysinfo(&info) != 0)
        return;
    // sysinfo counts in mem_unit bytes; a unit of 0 is read as 1.
    const uintptr_t unit = info.mem_unit ? info.mem_unit : 1;
    status->dwTotalPhys = info.totalram * unit;
    status->dwAvailPhys = (info.freeram + info.bufferram) * unit;
    status->dwTotalPageFile = info.totalswap * unit;
    status->dwAvailPageFile = info.freeswap * unit;
    status->dwTotalVirtual = status->dwTotalPhys + status->dwTotalPageFile;
    status->dwAvailVirtual = status->dwAvailPhys + status->dwAvailPageFile;
    // The share of physical memory in use, skipped when the total is 0: 8 GiB total with 2 GiB
    // available gives 100 - 25 = 75.
    if (status->dwTotalPhys)
        status->dwMemoryLoad =
            static_cast<DWORD>(100 - static_cast<uint64_t>(status->dwAvailPhys) * 100 / status->dwTotalPhys);
}
