#pragma once

#include "engine/core/Result.h"
#include "engine/core/Timer.h"

#include "platform/win32/Win32.h"

#include <string>

namespace zov {

class UIInterface;

// The base of the game's application: window, engine start, main loop.
// Init, InitRender, InitAudio and MainLoop are always the engine's.
class Application {
public:
    Application();
    virtual ~Application();

    [[nodiscard]] virtual Result Init(HINSTANCE instance, const std::string& commandLine,
                                      const std::string& className, const std::string& title);
    [[nodiscard]] virtual Result InitRender();
    [[nodiscard]] virtual Result InitAudio();
    virtual void Shutdown();
    virtual void MainLoop();
    virtual void Render();
    virtual void Update();
    virtual UIInterface* GetInterface();
    virtual LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    static LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetWindow() const { return mWindow; }
    HINSTANCE GetInstance() const { return mInstance; }
    Timer& GetTimer() { return mTimer; }
    const std::string& GetCommandLine() const { return mCommandLine; }

protected:
    // One frame of the main loop; returns false once WM_QUIT was taken.
    bool RunFrame(MSG& msg);

    HWND mWindow;
    HINSTANCE mInstance;
    std::string mCommandLine;
    std::string mClassName;
    std::string mTitle;
    Timer mTimer;
};

// Defined by the game: its application object, built on the first call.
Application* GetApplication();

} // namespace zov
