// Host services that have no window-system shape: the C runtime's 15-bit
// random numbers, text conversions, CPU facts, and the hooks tests use to
// drive the message queue and the clock without a display.
#pragma once

#include "platform/win32/Win32.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// The one random source of the whole program: the classic C runtime
// generator with RAND_MAX 32767 (glibc's rand() has 2^31-1).
const int RAND_MAX15 = 32767;
namespace detail {
// The generator's state, and whether a test's hook answers instead. Read
// inline: particles draw thousands of numbers a frame, and a call for each
// cost more than the step itself.
extern std::atomic<uint32_t> gRandSeed;
extern std::atomic<bool> gRandHooked;
int RandFromHook();
} // namespace detail
inline int rand()
{
    if (detail::gRandHooked.load(std::memory_order_acquire))
        return detail::RandFromHook();
    // A plain load and store, no locked exchange: two threads drawing at the
    // same moment may at worst get the same number, as from any
    // unsynchronised C runtime.
    const uint32_t next = detail::gRandSeed.load(std::memory_order_relaxed) * 214013u + 2531011u;
    detail::gRandSeed.store(next, std::memory_order_relaxed);
    return static_cast<int>((next >> 16) & 0x7FFF);
}
void srand(unsigned seed);
// The generator's state, so that a test can put it back.
unsigned GetRandSeed();
// Tests: while a hook is set, rand() answers with the hook's values (taken
// as they are) and the generator stands still; an empty function restores it.
void SetRandHook(std::function<int()> hook);

// The C runtime's strtod as the "C" locale reads it, whatever locale the
// user has set: the decimal point is always '.'. end (may be null) receives
// the first character not read.
double StrToDoubleC(const char* text, const char** end = nullptr);

// Text. The 'ANSI' code page is taken as UTF-8 here; wchar_t is 32-bit,
// while files that store wide text store UTF-16 little-endian.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
// clang-format off
inline std::wstring AnsiToWide(const std::string& text) { return Utf8ToWide(text); }
inline std::string WideToAnsi(const std::wstring& text) { return WideToUtf8(text); }
// clang-format on
std::u16string WideToUtf16(const std::wstring& text);
std::wstring Utf16ToWide(const std::u16string& text);

// CPUID: registers EAX, EBX, ECX, EDX of a leaf; all zero where there is none.
void CpuId(unsigned leaf, uint32_t regs[4]);

// Which window system backs the Win32 face. SDL is the default; the null
// backend keeps windows in memory only, for tests without a display.
enum class WindowBackend { Sdl, Null };
void SetWindowBackend(WindowBackend backend);
WindowBackend GetWindowBackend();

// Queues an input message as the window system would (consecutive mouse
// moves merge into the latest). ch is the character the key produces.
void PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, wchar_t ch = 0);
// Asks a window to close as a user would (the system sends WM_CLOSE).
void RequestClose(HWND hwnd);
// Every queued message of every kind is dropped (tests start clean).
void ResetMessageQueue();

// Replaces the performance counter's source (tests); an empty function
// restores the monotonic clock.
void SetPerformanceCounterHook(std::function<int64_t()> hook);
// The performance counter (10 MHz, as QueryPerformanceCounter) at a fraction
// of its cost, for timing many short sections: read from the processor's
// time-stamp counter where that runs at a constant rate, else from the
// monotonic clock. Follows the hook like QueryPerformanceCounter.
int64_t ReadFastPerformanceCounter();

// A clipboard of the test's own in place of the window system's while set
// (null restores it): its text is what CF_UNICODETEXT reads, and it keeps
// count of the opens and closes and the last owner.
struct ClipboardDouble {
    bool hasText = false;
    std::wstring text;
    int opens = 0;
    int closes = 0;
    HWND lastOwner = nullptr;
};
void SetClipboardDouble(ClipboardDouble* clipboard);

// True when a display can show a dialog (not the offscreen or dummy driver).
bool HasDisplay();

// The program's own resources, as an executable carries them: bytes under
// a number, registered by the program before it asks for them (the data is
// not copied). Icons are PNG images.
void RegisterResource(unsigned id, const void* data, size_t size);

// Loads the OpenGL library that drawing needs, and keeps it loaded; false
// when the window system cannot load one. The null backend needs none.
bool LoadGLLibrary();

} // namespace plat
