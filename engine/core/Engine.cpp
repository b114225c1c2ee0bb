/*
 * Sets the engine up on a window: it sizes the viewport from the client area, opens the log, logs
 * host and CPU details, then starts Input and LuaScript, and Shutdown stops them in reverse. Log
 * filters lines by g_log_level and, under mLogMutex, writes them to the log file and to the
 * console if one is set; the same mutex guards replacing either. WndProc turns key and mouse
 * messages into UIInterface calls, with keys going to the console overlay while it holds the
 * keyboard.
 */
#include "engine/core/Engine.h"

#include "engine/core/Application.h"
#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"
#include "engine/media/Input.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIBindings.h"
#include "engine/ui/UIConsoleOverlay.h"
#include "engine/ui/UIInterface.h"

#include "platform/host/Platform.h"

#include <cstring>

namespace zov {

std::string EngineVersion = "1.0";

Engine::Engine() : mLog(nullptr), mWindow(nullptr), mSavedStyle(0), mSavedExStyle(0)
{
}

Engine::~Engine()
{
    // Taken so that no thread is printing to the console or the log while they are destroyed.
    std::lock_guard<std::recursive_mutex> lock(mLogMutex);
    mConsole.reset();
    mConsoleOverlay.reset();
    delete mLog;
    mLog = nullptr;
}

Result Engine::Init(HWND hwnd)
{
    mWindow = hwnd;
    RECT rc = {0, 0, 0, 0};
    GetClientRect(hwnd, &rc);
    Viewport::Instance()->SetSize(static_cast<unsigned>(rc.right - rc.left),
                                  static_cast<unsigned>(rc.bottom - rc.top));

    {
        std::lock_guard<std::recursive_mutex> lock(mLogMutex);
        zov::Log* old = mLog;
        mLog = nullptr;
        delete old;
        // The log path is read here only; the new Log opens its file with "w+", so the file starts
        // empty.
        mLog = new zov::Log(g_logfile->GetValue());
    }

    LogInfo("Initializing zov:");
    LogInfo("...engine version: %s", EngineVersion.c_str());
    LogInfo("...window handle: 0x%X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd)));
    LogInfo("%s", "");
    LogInfo("OS information:");
    OSVERSIONINFOA os;
    std::memset(&os, 0, sizeof(os));
    os.dwOSVersionInfoSize = sizeof(os);
    GetVersionExA(&os);
    LogInfo("...platform: %s", os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? "Win32" : "WinNT");
    // On the Windows 9x family the build number's high word holds the version, so only the low
    // word is kept.
    LogInfo("...version number: %u.%u.%u", os.dwMajorVersion, os.dwMinorVersion, os.dwBuildNumber & 0xFFFF);
    LogInfo("...additional info: %s", os.szCSDVersion);
    LogInfo("%s", "");
    LogInfo("CPU information:");
    uint32_t regs[4];
    plat::CpuId(0, regs);
    char vendor[13];
    // Leaf 0 spreads the 12-character vendor string over three registers, taken in the order
    // regs[1], regs[3], regs[2]; the 13th byte ends it.
    std::memcpy(vendor + 0, &regs[1], 4);
    std::memcpy(vendor + 4, &regs[3], 4);
    std::memcpy(vendor + 8, &regs[2], 4);
    vendor[12] = 0;
    LogInfo("...vendorID: %s", vendor);
    plat::CpuId(1, regs);
    // Family is bits 8 to 11 and model bits 4 to 7 of the first register; the extended fields are
    // not added.
    LogInfo("...family: %u", (regs[0] >> 8) & 0xF);
    LogInfo("...model: %u", (regs[0] >> 4) & 0xF);

    Result r = Input::Instance()->Init();
    // A failed start returns its code at once, and the saved window styles then stay 0.
    if (Failed(r))
        return r;
    LuaScript::SetUIRegistrar(&RegisterUIClasses);
    r = LuaScript::Instance()->Init();
    if (Failed(r))
        return r;

    LogInfo("Initialization zov was successfully completed!");
    LogInfo("%s", "");

    mSavedStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    mSavedExStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    return ZOV_OK;
}

LRESULT Engine::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        RECT rc = {0, 0, 0, 0};
        GetClientRect(hwnd, &rc);
        // A failed reset leaves the device lost: the next frame tries again.
        const Result r = Render::Instance()->Resize(rc.right, rc.bottom);
        if (Failed(r))
            LogError("Can't resize the device to %dx%d (hr == 0x%X)", static_cast<int>(rc.right),
                     static_cast<int>(rc.bottom), static_cast<unsigned>(r));
        return 0;
    }
    case WM_PAINT: return 0;
    case WM_KEYDOWN: {
        // The engine's own console holds the keyboard from the start of its
        // slide open: what is typed before it is fully open goes nowhere.
        UIInterface* ui =
            mConsoleOverlay && mConsoleOverlay->HoldsKeyboard() ? mConsoleOverlay->GetInterface() : nullptr;
        if (!ui)
            ui = GetApplication()->GetInterface();
        if (!ui)
            return 0;
        BYTE state[256];
        if (!GetKeyboardState(state))
            return 0;
        wchar_t ch = 0;
        // Bits 16 to 23 of lParam are the scan code; keys with no character and dead keys return 0
        // or less and are dropped.
        if (ToUnicode(static_cast<UINT>(wParam), (static_cast<UINT>(lParam) >> 16) & 0xFF, state, &ch, 1, 0) <= 0)
            return 0;
        // With the console open, the toggle key's own character is dropped rather than typed into
        // the prompt.
        if (IsConsoleOpen() && IsConsoleToggleKey(lParam))
            return 0;
        ui->ProcessKey(ch);
        return 0;
    }
    default: break;
    }
    // Pixels become viewport units with 0,0 at the centre and y up: in an 800x600 view, pixel
    // (600,150) gives x = 0.25 of the viewport width and y = 0.25 of its height.
    if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) {
        UIInterface* ui = GetApplication()->GetInterface();
        if (!ui)
            return 0;
        unsigned pixelWidth = 0, pixelHeight = 0;
        Render::Instance()->GetViewportSize(pixelWidth, pixelHeight);
        if (pixelWidth == 0 || pixelHeight == 0)
            return 0;
        Viewport* vp = Viewport::Instance();
        float px = static_cast<float>(LOWORD(lParam));
        float py = static_cast<float>(HIWORD(lParam));
        float x = (px / pixelWidth - 0.5f) * vp->GetWidth();
        float y = (0.5f - py / pixelHeight) * vp->GetHeight();
        ui->ProcessMouse(x, y, message, static_cast<unsigned>(wParam));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

Result Engine::Shutdown()
{
    // The console holds fonts and shaders: they go with the other resources.
    if (mConsoleOverlay)
        mConsoleOverlay->Unload();
    Caches::Instance()->ClearAll();
    // Lua and Input stop in reverse of the order Init started them; the device goes last, after
    // the closing log lines.
    LuaScript::Instance()->Shutdown();
    Input::Instance()->Shutdown();
    LogInfo("%s", "");
    LogInfo("Shutting down zov.");
    Render::Instance()->ReleaseDevice();
    return ZOV_OK;
}

void Engine::Log(const int& level, const std::string& text)
{
    // Levels above g_log_level are dropped before any lock is taken: with 1 only levels 0 and 1
    // pass, with -1 none, and while the variable is not yet set every line passes.
    if (g_log_level && level > g_log_level->GetInt())
        return;
    std::lock_guard<std::recursive_mutex> lock(mLogMutex);
    if (mLog)
        mLog->Print(level, text);
    // The wide copy is only made for a console that shows it.
    if (mConsole)
        mConsole->Print(level, plat::AnsiToWide(text));
}

void Engine::PrintToConsole(const int& level, const std::wstring& text)
{
    std::lock_guard<std::recursive_mutex> lock(mLogMutex);
    if (mConsole)
        mConsole->Print(level, text);
}

bool Engine::IsConsoleOpen()
{
    return mConsole ? mConsole->IsOpen() : false;
}

UIConsoleOverlay& Engine::GetConsoleOverlay()
{
    if (!mConsoleOverlay)
        mConsoleOverlay.reset(new UIConsoleOverlay);
    return *mConsoleOverlay;
}

bool Engine::IsConsoleToggleKey(LPARAM lParam) const
{
    // The key's own message comes before the frame that reads the key as
    // down, so its character would land in the prompt: it is known by its
    // scan code (extended keys carry 0x80, as the input codes do).
    Input* input = Input::Instance();
    const int key = input->GetKeyCode("console_toggle");
    if (key == Input::kNoKey)
        return false;
    // Bits 16 to 22 hold the scan code and bit 24 the extended flag: scan 0x1C with the flag set
    // gives 0x9C.
    const int scan = static_cast<int>((static_cast<uintptr_t>(lParam) >> 16) & 0x7F);
    const int extended = (static_cast<uintptr_t>(lParam) >> 24) & 1 ? 0x80 : 0;
    return input->IsKeyDown(key) || key == (scan | extended);
}

void Engine::SetConsole(const boost::shared_ptr<Console>& console)
{
    // Under the log lock, so a line logged by the other thread never meets a half-replaced
    // console.
    std::lock_guard<std::recursive_mutex> lock(mLogMutex);
    mConsole = console;
}

} // namespace zov
