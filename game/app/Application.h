#pragma once

#include "engine/core/Application.h"
#include "engine/core/Singleton.h"

// The game's application. For now it opens the window, runs the engine's
// frame and shuts down in order when the window is closed.
class Application : public zov::Application, public zov::Singleton<Application> {
public:
    Application();
    ~Application() override;

    // Start-up up to the main loop; a negative result means the loop must not run.
    [[nodiscard]] zov::Result Start(const std::string& commandLine);

    void Shutdown() override;
    void Render() override;
    void Update() override;
    zov::UIInterface* GetInterface() override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};
