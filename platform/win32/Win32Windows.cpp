// Window classes, windows and the message queue of the Win32 face.
//
// Retrieval order follows the original system: posted messages first, then
// the quit message, then input (with consecutive mouse moves merged into the
// newest), then paint. Messages the system "sends" (size, activation, close)
// are delivered to the procedure inside PeekMessageA, as they would be.
#include "platform/host/CloseRequest.h"
#include "platform/host/detail/InstanceRequests.h"
#include "platform/win32/detail/DisplayErrors.h"
#include "platform/win32/detail/WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// ch is the character the window system gave for this message, 0 when none; AttachCharToLastKey
// fills it for key-downs so ToUnicode can hand it out once the key is taken.
struct Queued {
    MSG msg;
    wchar_t ch;
};

// The four queues are searched in the order posted, quit, input, paint; system messages are never
// returned but go straight to the procedures. keys holds 256 virtual-key states with bit 0x80 for
// down and bit 0x01 for toggle; cursorCount is the ShowCursor display count.
struct State {
    std::recursive_mutex mutex;
    plat::WindowBackend backend = plat::WindowBackend::Sdl;
    std::map<std::string, WNDCLASSA> classes;
    std::vector<std::unique_ptr<HWND__>> windows; // kept after destruction: handles stay comparable
    std::deque<Queued> posted;
    std::deque<Queued> input;
    std::deque<MSG> system;
    std::vector<HWND> paint;
    bool quitPosted = false;
    int quitCode = 0;
    wchar_t lastKeyChar = 0;
    UINT lastKeyVk = 0;
    BYTE keys[256] = {};
    int cursorCount = 0;
};

State& S()
{
    static State* s = new State; // outlives every static destructor that may still log or post
    return *s;
}

// Destroyed windows stay in the list, so every entry point checks a handle here: it must be one of
// ours and still alive, otherwise null.
HWND Live(HWND hwnd)
{
    for (auto& w : S().windows)
        if (w.get() == hwnd && w->alive)
            return hwnd;
    return nullptr;
}

// A dead window or one without a procedure gets nothing and 0 comes back, so a message for a
// window destroyed mid-delivery is dropped.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Live(hwnd) || !hwnd->proc)
        return 0;
    return hwnd->proc(hwnd, message, wParam, lParam);
}

// pt is read from lParam as signed 16-bit halves, which only means something for mouse messages;
// lParam 0x0014FFFE gives x -2 and y 20.
MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt.x = static_cast<short>(LOWORD(lParam));
    m.pt.y = static_cast<short>(HIWORD(lParam));
    return m;
}

// Called only when a message is removed, so the state follows what the program has taken, not what
// has arrived; a press of a key already down, as in auto-repeat, leaves the toggle bit alone.
void UpdateKeyState(const MSG& m)
{
    BYTE* keys = S().keys;
    auto set = [&](int vk, bool down) {
        if (down) {
            if (!(keys[vk] & 0x80))
                keys[vk] ^= 1; // toggle bit flips on each fresh press
            keys[vk] |= 0x80;
        } else {
            keys[vk] &= ~0x80;
        }
    };
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: set(static_cast<int>(m.wParam & 0xFF), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: set(static_cast<int>(m.wParam & 0xFF), false); break;
    case WM_LBUTTONDOWN: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    default: break;
    }
}

// A null window matches any window and lo and hi both 0 match any message; otherwise the range is
// inclusive at both ends.
bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi)
{
    if (hwnd && m.hwnd != hwnd)
        return false;
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

// One message is taken per turn and the lock is released before the procedure runs, so a procedure
// may queue more and this same loop delivers them.
void DeliverSystemMessages()
{
    for (;;) {
        MSG m;
        {
            std::lock_guard<std::recursive_mutex> lock(S().mutex);
            if (S().system.empty())
                return;
            m = S().system.front();
            S().system.pop_front();
        }
        // The stored size changes before the procedure sees WM_SIZE, so GetClientRect inside the
        // handler already gives the new size.
        if (m.message == WM_SIZE && Live(m.hwnd)) {
            m.hwnd->width = LOWORD(m.lParam);
            m.hwnd->height = HIWORD(m.lParam);
        }
        if (m.message == WM_ACTIVATE && Live(m.hwnd)) {
            bool active = LOWORD(m.wParam) != WA_INACTIVE;
            // Activation is passed on only when it changes, followed by the matching focus
            // message; a repeat of the current state is dropped.
            if (active == m.hwnd->active)
                continue;
            m.hwnd->active = active;
            CallProc(m.hwnd, WM_ACTIVATE, m.wParam, m.lParam);
            CallProc(m.hwnd, active ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
            continue;
        }
        CallProc(m.hwnd, m.message, m.wParam, m.lParam);
    }
}

// Another start asked for the windows of these classes: shown, restored,
// raised, and told.
void ServeRestoreRequests()
{
    for (const std::string& className : plat::detail::TakePendingRestores()) {
        for (HWND w : plat::detail::LiveWindows()) {
            if (w->className != className)
                continue;
            ShowWindow(w, SW_RESTORE);
            SetForegroundWindow(w);
            CallProc(w, WM_INSTANCERESTORE, 0, 0);
        }
    }
}

// A close request from outside (SIGTERM) closes every window, as the
// window's own close does.
void ServeCloseRequests()
{
    // The WM_CLOSE messages are queued rather than sent, and PeekMessageA delivers them right
    // after this in DeliverSystemMessages.
    if (!plat::TakeCloseRequestForWindows())
        return;
    for (HWND w : plat::detail::LiveWindows())
        plat::detail::QueueSystemMessage(w, WM_CLOSE, 0, 0);
}

} // namespace

namespace plat {

void SetWindowBackend(WindowBackend backend)
{
    S().backend = backend;
}

WindowBackend GetWindowBackend()
{
    return S().backend;
}

// Queues, the quit flag and key state are cleared; windows, classes, the last key character and
// the cursor count stay.
void ResetMessageQueue()
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().posted.clear();
    S().input.clear();
    S().system.clear();
    S().paint.clear();
    S().quitPosted = false;
    S().quitCode = 0;
    std::memset(S().keys, 0, sizeof(S().keys));
}

void PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, wchar_t ch)
{
    detail::QueueInput(hwnd, message, wParam, lParam, ch);
}

void RequestClose(HWND hwnd)
{
    detail::QueueSystemMessage(hwnd, WM_CLOSE, 0, 0);
}

bool HasDisplay()
{
    return S().backend == WindowBackend::Sdl && sdl::DisplayAvailable();
}

// The Null backend needs no library, so this always succeeds there.
bool LoadGLLibrary()
{
    return S().backend == WindowBackend::Null || sdl::LoadGLLibrary();
}

namespace detail {

void QueueSystemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().system.push_back(Make(hwnd, message, wParam, lParam));
}

// Only a move landing right behind another move of the same window replaces it, taking the newest
// time and position: move, move, click, move leaves three entries.
void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, wchar_t ch)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    auto& q = S().input;
    if (message == WM_MOUSEMOVE && !q.empty() && q.back().msg.message == WM_MOUSEMOVE &&
        q.back().msg.hwnd == hwnd) {
        q.back().msg = Make(hwnd, message, wParam, lParam);
        return;
    }
    q.push_back(Queued{Make(hwnd, message, wParam, lParam), ch});
}

// The newest queued key-down of this window gets the character unless it has one already; the
// search stops there either way, and with no key-down still queued the character is dropped.
void AttachCharToLastKey(HWND hwnd, wchar_t ch)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    auto& q = S().input;
    for (auto it = q.rbegin(); it != q.rend(); ++it) {
        if (it->msg.hwnd == hwnd && (it->msg.message == WM_KEYDOWN || it->msg.message == WM_SYSKEYDOWN)) {
            if (it->ch == 0)
                it->ch = ch;
            return;
        }
    }
}

// A window is listed at most once, however often it is marked; the entry goes when a paint is
// taken with PM_REMOVE.
void MarkPaint(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    auto& p = S().paint;
    if (std::find(p.begin(), p.end(), hwnd) == p.end())
        p.push_back(hwnd);
}

void SetWindowClientSize(HWND hwnd, int width, int height)
{
    if (!Live(hwnd))
        return;
    // Queued rather than sent, so the stored size and the procedure's WM_SIZE both arrive inside
    // PeekMessageA.
    QueueSystemMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

// Built from the taken key state, so shift and control count only when messages with VK_SHIFT or
// VK_CONTROL themselves were taken.
WPARAM MouseKeyFlags()
{
    const BYTE* k = S().keys;
    WPARAM f = 0;
    if (k[VK_LBUTTON] & 0x80)
        f |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        f |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        f |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80)
        f |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80)
        f |= MK_CONTROL;
    return f;
}

void SetRelativeMouse(bool on)
{
    if (S().backend == plat::WindowBackend::Sdl)
        plat::sdl::SetRelativeMouse(on);
}

std::vector<HWND> LiveWindows()
{
    // A copy, so callers may destroy windows while walking it.
    std::vector<HWND> out;
    for (auto& w : S().windows)
        if (w->alive)
            out.push_back(w.get());
    return out;
}

} // namespace detail
} // namespace plat

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (S().classes.count(wc->lpszClassName))
        return 0;
    S().classes[wc->lpszClassName] = *wc;
    // The atom is the class count after insertion: the first class gets 1, the second 2; 0 means a
    // missing field or a name already registered.
    return static_cast<ATOM>(S().classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    if (!className)
        return FALSE;
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    for (auto& w : S().windows)
        if (w->alive && w->className == className)
            return FALSE; // a class in use stays registered
    return S().classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, void*)
{
    // The class is copied out under the lock, so the window keeps the procedure it had at
    // creation.
    WNDCLASSA wc;
    {
        std::lock_guard<std::recursive_mutex> lock(S().mutex);
        auto it = S().classes.find(className ? className : "");
        if (it == S().classes.end())
            return nullptr;
        wc = it->second;
    }
    auto w = std::make_unique<HWND__>();
    w->className = className;
    w->title = title ? title : "";
    w->proc = wc.lpfnWndProc;
    w->style = style;
    w->exStyle = exStyle;
    w->x = x == CW_USEDEFAULT ? 0 : x;
    w->y = y == CW_USEDEFAULT ? 0 : y;
    w->width = width == CW_USEDEFAULT ? 640 : width;
    w->height = height == CW_USEDEFAULT ? 480 : height;
    HWND hwnd = w.get();
    // The native window is made before the window joins the list, so on failure nothing is left
    // registered.
    if (S().backend == plat::WindowBackend::Sdl && !plat::sdl::CreateNativeWindow(hwnd))
        return nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(S().mutex);
        // The window must be in the list before WM_CREATE, since CallProc delivers only to live
        // windows; a reply of -1 destroys it again.
        S().windows.push_back(std::move(w));
    }
    if (CallProc(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // These first messages are sent straight to the procedure; a visible window is marked active
    // first, so a later queued activation with the same state is dropped.
    CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(hwnd->width, hwnd->height));
    if (style & WS_VISIBLE) {
        CallProc(hwnd, WM_SHOWWINDOW, TRUE, 0);
        hwnd->active = true;
        CallProc(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
        CallProc(hwnd, WM_SETFOCUS, 0, 0);
    }
    // Live returns null when the procedure destroyed the window during these calls.
    return Live(hwnd);
}

BOOL DestroyWindow(HWND hwnd)
{
    if (!Live(hwnd))
        return FALSE;
    // Both messages arrive while the window is still live; after that it is marked dead and every
    // queued message naming it is removed, so nothing reaches it later.
    CallProc(hwnd, WM_DESTROY, 0, 0);
    CallProc(hwnd, WM_NCDESTROY, 0, 0);
    if (hwnd->sdl)
        plat::sdl::DestroyNativeWindow(hwnd);
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    hwnd->alive = false;
    auto drop = [hwnd](auto& q) {
        q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const auto& e) { return e.msg.hwnd == hwnd; }), q.end());
    };
    drop(S().posted);
    drop(S().input);
    // The system queue holds bare MSG values, not Queued, so it cannot share the drop lambda.
    S().system.erase(std::remove_if(S().system.begin(), S().system.end(),
                                    [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                     S().system.end());
    S().paint.erase(std::remove(S().paint.begin(), S().paint.end(), hwnd), S().paint.end());
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return Live(hwnd) ? TRUE : FALSE;
}

// A null class or title matches any; the first live match in creation order wins.
HWND FindWindowA(const char* className, const char* title)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    for (auto& w : S().windows) {
        if (!w->alive)
            continue;
        if (className && w->className != className)
            continue;
        if (title && w->title != title)
            continue;
        return w.get();
    }
    return nullptr;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (!Live(hwnd) || !rect)
        return FALSE;
    rect->left = 0;
    rect->top = 0;
    rect->right = hwnd->width;
    rect->bottom = hwnd->height;
    return TRUE;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    if (!Live(hwnd))
        return 0;
    if (index == GWL_STYLE)
        return static_cast<LONG>(hwnd->style);
    if (index == GWL_EXSTYLE)
        return static_cast<LONG>(hwnd->exStyle);
    return 0;
}

// The old value comes back; the native geometry is pushed even for an index that changes nothing.
LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    if (!Live(hwnd))
        return 0;
    LONG old = GetWindowLongA(hwnd, index);
    if (index == GWL_STYLE)
        hwnd->style = static_cast<DWORD>(value);
    else if (index == GWL_EXSTYLE)
        hwnd->exStyle = static_cast<DWORD>(value);
    if (hwnd->sdl)
        plat::sdl::SetNativeGeometry(hwnd);
    return old;
}

BOOL SetWindowTextA(HWND hwnd, const char* text)
{
    if (!Live(hwnd))
        return FALSE;
    hwnd->title = text ? text : "";
    if (hwnd->sdl)
        plat::sdl::SetNativeTitle(hwnd);
    return TRUE;
}

// Every command but SW_HIDE shows the window; the result says whether it was visible before, not
// whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmd)
{
    if (!Live(hwnd))
        return FALSE;
    bool wasVisible = (hwnd->style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    if (show)
        hwnd->style |= WS_VISIBLE;
    else
        hwnd->style &= ~WS_VISIBLE;
    if (cmd == SW_RESTORE)
        hwnd->style &= ~static_cast<DWORD>(WS_MINIMIZE);
    if (hwnd->sdl) {
        plat::sdl::ShowNative(hwnd, show);
        if (cmd == SW_RESTORE)
            plat::sdl::RestoreNative(hwnd);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!Live(hwnd))
        return FALSE;
    if (hwnd->sdl)
        plat::sdl::ShowNative(hwnd, true);
    return TRUE;
}

// WM_SIZE is sent directly, after the native geometry is set, and only when the size really
// changed; the repaint flag is ignored.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    if (!Live(hwnd))
        return FALSE;
    hwnd->x = x;
    hwnd->y = y;
    bool resized = hwnd->width != width || hwnd->height != height;
    hwnd->width = width;
    hwnd->height = height;
    if (hwnd->sdl)
        plat::sdl::SetNativeGeometry(hwnd);
    if (resized)
        CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return TRUE;
}

HICON LoadIconA(HINSTANCE, const char*)
{
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, const char*)
{
    return nullptr;
}

// Pumping, error serving, restore and close requests and system delivery all run before the lock
// on every call, PM_NOREMOVE included; the error serving comes after the pump as explained below.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT remove)
{
    plat::detail::NoteMessagePump();
    if (S().backend == plat::WindowBackend::Sdl)
        plat::sdl::PumpEvents();
    // After the pump: the window system's events (a destroyed window's
    // unmapping among them) are taken before a lost window is destroyed.
    plat::detail::ServeDisplayErrors();
    ServeRestoreRequests();
    ServeCloseRequests();
    DeliverSystemMessages();

    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    State& s = S();
    auto take = [&](std::deque<Queued>& q) -> bool {
        for (auto it = q.begin(); it != q.end(); ++it) {
            if (!Matches(it->msg, hwnd, lo, hi))
                continue;
            *msg = it->msg;
            if (remove & PM_REMOVE) {
                if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
                    // Kept so that ToUnicode for the same virtual key can return the character
                    // that came with this key-down.
                    s.lastKeyChar = it->ch;
                    s.lastKeyVk = static_cast<UINT>(msg->wParam);
                }
                UpdateKeyState(*msg);
                q.erase(it);
            }
            return true;
        }
        return false;
    };
    if (take(s.posted))
        return TRUE;
    // WM_QUIT is returned only to an unfiltered query; a filter on a window or a message range
    // never sees it.
    if (s.quitPosted && hwnd == nullptr && (lo == 0 && hi == 0)) {
        *msg = Make(nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0);
        if (remove & PM_REMOVE)
            s.quitPosted = false;
        return TRUE;
    }
    if (take(s.input))
        return TRUE;
    for (auto it = s.paint.begin(); it != s.paint.end(); ++it) {
        // Paint messages are built when taken, so their time is the moment of retrieval.
        MSG m = Make(*it, WM_PAINT, 0, 0);
        if (!Matches(m, hwnd, lo, hi))
            continue;
        *msg = m;
        if (remove & PM_REMOVE)
            s.paint.erase(it);
        return TRUE;
    }
    return FALSE;
}

// No WM_CHAR is queued; the result only says whether the message was a key-down.
BOOL TranslateMessage(const MSG* msg)
{
    // Characters are produced by ToUnicode from the key message itself.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

// Messages without a window, WM_QUIT and posts with a null window among them, are not dispatched
// and give 0.
LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallProc(hwnd, message, wParam, lParam);
}

// A null window posts a message to the thread; a dead window is refused.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (hwnd && !Live(hwnd))
        return FALSE;
    S().posted.push_back(Queued{Make(hwnd, message, wParam, lParam), 0});
    return TRUE;
}

// A flag, not a queue entry: a second call only replaces the code, and one WM_QUIT is returned.
void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().quitPosted = true;
    S().quitCode = exitCode;
}

// Only WM_CLOSE does anything here: it destroys the window.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(hwnd);
    return 0;
}

BOOL GetKeyboardState(BYTE* keyState)
{
    if (!keyState)
        return FALSE;
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    std::memcpy(keyState, S().keys, 256);
    // The generic modifier keys follow either side.
    return TRUE;
}

// The character recorded when the matching key-down was taken comes first, then Ctrl with a
// letter, then a fixed table: VK_RETURN gives 13 and any other key gives 0 characters. Only
// buffer[0] is written.
int ToUnicode(UINT virtualKey, UINT, const BYTE* keyState, wchar_t* buffer, int bufferSize, UINT)
{
    if (!buffer || bufferSize < 1)
        return 0;
    wchar_t ch = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(S().mutex);
        if (S().lastKeyVk == virtualKey)
            ch = S().lastKeyChar;
    }
    // Ctrl with a letter gives its control character (Ctrl+A is 1); the
    // window system produces no text for it.
    if (ch == 0 && keyState && (keyState[VK_CONTROL] & 0x80) && virtualKey >= 'A' && virtualKey <= 'Z')
        ch = static_cast<wchar_t>(virtualKey - 'A' + 1);
    if (ch == 0) {
        switch (virtualKey) {
        case VK_BACK: ch = 8; break;
        case VK_TAB: ch = 9; break;
        case VK_RETURN: ch = 13; break;
        case VK_ESCAPE: ch = 27; break;
        case VK_SPACE: ch = L' '; break;
        default: return 0;
        }
    }
    buffer[0] = ch;
    return 1;
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT)
{
    // The text always goes to the error output; a native box appears only with a display, and IDOK
    // comes back whatever buttons were asked for.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    if (plat::HasDisplay())
        plat::sdl::ShowMessageBox(caption ? caption : "", text ? text : "");
    return IDOK;
}

int ShowCursor(BOOL show)
{
    int count;
    {
        std::lock_guard<std::recursive_mutex> lock(S().mutex);
        // The count starts at 0, so a first ShowCursor(FALSE) gives -1 and hides the cursor; it
        // shows again only when the count is back at 0 or more, so two hides need two shows.
        count = S().cursorCount += show ? 1 : -1;
    }
    if (S().backend == plat::WindowBackend::Sdl)
        plat::sdl::ShowNativeCursor(count >= 0);
    return count;
}
