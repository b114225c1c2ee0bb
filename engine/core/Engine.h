#pragma once

#include "engine/core/Console.h"
#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

#include "platform/win32/Win32.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <mutex>
#include <string>

namespace zov {

class Log;

extern std::string EngineVersion;

// Starts and stops the engine's services, routes log lines and handles the
// window messages that the engine itself answers.
class Engine : public Singleton<Engine> {
public:
    Engine();
    ~Engine();

    [[nodiscard]] Result Init(HWND hwnd);
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Always ZOV_OK: nothing in the shut-down can fail.
    Result Shutdown();

    void Log(const int& level, const std::string& text);
    void PrintToConsole(const int& level, const std::wstring& text);
    bool IsConsoleOpen();

    void SetConsole(const boost::shared_ptr<Console>& console);
    const boost::shared_ptr<Console>& GetConsole() const { return mConsole; }

    HWND GetWindow() const { return mWindow; }
    DWORD GetSavedStyle() const { return mSavedStyle; }
    DWORD GetSavedExStyle() const { return mSavedExStyle; }

private:
    zov::Log* mLog;
    HWND mWindow;
    DWORD mSavedStyle;
    DWORD mSavedExStyle;
    boost::shared_ptr<Console> mConsole;
    // One log line is one step: the main and the loading thread both log.
    std::recursive_mutex mLogMutex;
};

} // namespace zov
