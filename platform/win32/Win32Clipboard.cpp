// The clipboard of the Win32 face: the window system's text (UTF-8) read
// as wide text, or a test's double.
#include "platform/host/Platform.h"
#include "platform/win32/detail/WindowSystem.h"

#include <mutex>
#include <string>

namespace {

// What a data handle points to: the text taken when the data was asked for.
struct ClipboardData {
    std::wstring text;
};

struct ClipboardState {
    std::mutex mutex;
    bool open = false;
    plat::ClipboardDouble* testDouble = nullptr;
    ClipboardData data;
    bool hasData = false;
};

ClipboardState& C()
{
    static ClipboardState* s = new ClipboardState; // outlives every static destructor
    return *s;
}

} // namespace

namespace plat {

void SetClipboardDouble(ClipboardDouble* clipboard)
{
    std::lock_guard<std::mutex> lock(C().mutex);
    C().testDouble = clipboard;
}

} // namespace plat

BOOL OpenClipboard(HWND owner)
{
    std::lock_guard<std::mutex> lock(C().mutex);
    if (C().open)
        return FALSE;
    C().open = true;
    if (C().testDouble) {
        ++C().testDouble->opens;
        C().testDouble->lastOwner = owner;
    }
    return TRUE;
}

BOOL CloseClipboard()
{
    std::lock_guard<std::mutex> lock(C().mutex);
    if (!C().open)
        return FALSE;
    C().open = false;
    C().hasData = false;
    C().data.text.clear();
    if (C().testDouble)
        ++C().testDouble->closes;
    return TRUE;
}

HANDLE GetClipboardData(UINT format)
{
    std::lock_guard<std::mutex> lock(C().mutex);
    if (!C().open || format != CF_UNICODETEXT)
        return nullptr;
    if (C().testDouble) {
        if (!C().testDouble->hasText)
            return nullptr;
        C().data.text = C().testDouble->text;
    } else {
        std::string utf8;
        if (plat::GetWindowBackend() != plat::WindowBackend::Sdl || !plat::sdl::GetClipboardUtf8(&utf8))
            return nullptr;
        C().data.text = plat::Utf8ToWide(utf8);
    }
    C().hasData = true;
    return &C().data;
}

void* GlobalLock(HGLOBAL memory)
{
    std::lock_guard<std::mutex> lock(C().mutex);
    if (!memory || memory != &C().data || !C().hasData)
        return nullptr;
    return const_cast<wchar_t*>(C().data.text.c_str());
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    return memory ? TRUE : FALSE;
}
