// The window system's errors, noted inside its error callback and served to
// the windows by the message pump.
#include "platform/win32/detail/DisplayErrors.h"
#include "platform/win32/detail/WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace plat {
namespace detail {

namespace {

// A slot is claimed by the callback (empty -> writing -> full) and given
// back by the pump (full -> empty): no lock, so that a callback on any
// thread can never wait for one.
enum SlotState { kEmpty, kWriting, kFull };

struct Slot {
    std::atomic<int> state{kEmpty};
    unsigned long ticket = 0; // the order the errors came in
    DisplayError error;
};

const unsigned kSlots = 64;
Slot gSlots[kSlots];
std::atomic<unsigned long> gNextTicket{0};
std::atomic<unsigned long> gDropped{0};

// Past this many reports a run reports no more: a request that fails every
// frame would fill the log.
const unsigned kMostReports = 20;
unsigned gReports = 0;
unsigned long gDroppedReported = 0;

std::mutex gCheckMutex;
std::function<bool(unsigned long)> gCheck;

std::vector<DisplayError> TakeErrors()
{
    std::vector<std::pair<unsigned long, DisplayError>> taken;
    for (Slot& slot : gSlots) {
        if (slot.state.load(std::memory_order_acquire) != kFull)
            continue;
        taken.emplace_back(slot.ticket, slot.error);
        slot.state.store(kEmpty, std::memory_order_release);
    }
    std::sort(taken.begin(), taken.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DisplayError> errors;
    for (const auto& t : taken)
        errors.push_back(t.second);
    return errors;
}

HWND WindowOf(unsigned long id)
{
    if (id == 0)
        return nullptr;
    for (HWND w : LiveWindows())
        if (w->nativeId == id)
            return w;
    return nullptr;
}

// To every live window; with none left, to the error output.
void Report(const std::string& text)
{
    if (gReports >= kMostReports)
        return;
    ++gReports;
    const std::string line =
        gReports < kMostReports ? text : text + "; further errors of the window system are not reported";
    const std::vector<HWND> windows = LiveWindows();
    if (windows.empty())
        std::fprintf(stderr, "Window system error: %s\n", line.c_str());
    for (HWND w : windows)
        SendMessageA(w, WM_DISPLAYERROR, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
}

void Lose(HWND window, const std::string& text)
{
    SendMessageA(window, WM_DISPLAYERROR, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    DestroyWindow(window);
}

const char* const kCoreErrorNames[] = {
    "Success",   "BadRequest", "BadValue",  "BadWindow",         "BadPixmap",      "BadAtom",
    "BadCursor", "BadFont",    "BadMatch",  "BadDrawable",       "BadAccess",      "BadAlloc",
    "BadColor",  "BadGC",      "BadIDChoice", "BadName",         "BadLength",      "BadImplementation",
};

} // namespace

void NoteDisplayError(const DisplayError& error) noexcept
{
    const unsigned long ticket = gNextTicket.fetch_add(1, std::memory_order_relaxed);
    Slot& slot = gSlots[ticket % kSlots];
    int expected = kEmpty;
    if (!slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) {
        gDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    slot.ticket = ticket;
    slot.error = error;
    slot.state.store(kFull, std::memory_order_release);
}

void SetNativeWindowCheck(std::function<bool(unsigned long)> check)
{
    std::lock_guard<std::mutex> lock(gCheckMutex);
    gCheck = std::move(check);
}

bool NativeWindowGone(unsigned long id)
{
    std::lock_guard<std::mutex> lock(gCheckMutex);
    return gCheck && !gCheck(id);
}

void ServeDisplayErrors()
{
    for (const DisplayError& error : TakeErrors()) {
        const std::string text = DescribeDisplayError(error);
        // Any error that names a window of ours may be its loss (a swap
        // into a destroyed window fails with one of several codes); whether
        // it is, only the window system can say.
        HWND window = WindowOf(error.resource);
        if (window && NativeWindowGone(error.resource))
            Lose(window, text);
        else
            Report(text);
    }
    const unsigned long dropped = gDropped.load(std::memory_order_relaxed);
    if (dropped != gDroppedReported) {
        Report(std::to_string(dropped - gDroppedReported) + " more errors came faster than they could be noted");
        gDroppedReported = dropped;
    }
}

std::string DescribeDisplayError(const DisplayError& error)
{
    const int names = static_cast<int>(sizeof(kCoreErrorNames) / sizeof(kCoreErrorNames[0]));
    const std::string name = error.code >= 0 && error.code < names ? kCoreErrorNames[error.code]
                                                                    : "error " + std::to_string(error.code);
    char tail[96];
    std::snprintf(tail, sizeof tail, " (request %d.%d, serial %lu) on 0x%lX", error.request, error.minor,
                  error.serial, error.resource);
    return name + tail;
}

} // namespace detail
} // namespace plat
