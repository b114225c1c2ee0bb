// A window thread held up far from its message pump (a script that never
// returns) still hears the window system's close: the script check looks
// for one and turns it into a close request, which stops the script.
#include "platform/host/CloseRequest.h"
#include "platform/win32/detail/DisplayErrors.h"
#include "platform/win32/detail/WindowSystem.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {

// Named: the unity build puts this file beside others with the same helpers.
namespace busyclose {

std::atomic<std::thread::id> gPumpThread{std::thread::id()};
std::atomic<long long> gLastPumpMs{0};
// Read and written on the window thread only.
long long gLastLookMs = 0;

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A window the window system destroyed says nothing by itself: only a
// request naming it fails (the pump then serves that failure as its loss).
bool AnyWindowGone()
{
    for (HWND w : detail::LiveWindows())
        if (w->nativeId != 0 && detail::NativeWindowGone(w->nativeId))
            return true;
    return false;
}

} // namespace busyclose

namespace detail {

void NoteMessagePump()
{
    busyclose::gPumpThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    busyclose::gLastPumpMs.store(busyclose::NowMs(), std::memory_order_relaxed);
}

} // namespace detail

void LookForCloseWhileBusy()
{
    if (busyclose::gPumpThread.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    const long long now = busyclose::NowMs();
    if (now - busyclose::gLastPumpMs.load(std::memory_order_relaxed) < kBusyLookMilliseconds ||
        now - busyclose::gLastLookMs < kBusyLookMilliseconds)
        return;
    busyclose::gLastLookMs = now;
    if (IsCloseRequestPending())
        return;
    const bool sdl = GetWindowBackend() == WindowBackend::Sdl;
    if ((sdl && sdl::CloseWaiting()) || busyclose::AnyWindowGone())
        RaiseCloseRequest();
}

} // namespace plat
