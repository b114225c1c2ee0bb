#include "game/app/Application.h"

#include "engine/core/Cmd.h"
#include "engine/core/Log.h"
#include "engine/media/Input.h"

zov::Application* zov::GetApplication()
{
    return ::Application::Instance();
}

Application::Application()
{
}

Application::~Application()
{
}

zov::Result Application::Start(const std::string& commandLine)
{
    zov::Result r = Init(nullptr, commandLine, "QMR_LNF_Lanternfall", "Quenmoor. Lanternfall.");
    if (zov::Failed(r))
        return r;
    zov::Cmd::Instance()->Execute("exec config.ini");
    r = InitRender();
    if (zov::Failed(r))
        return r;
    // Until a loading thread registers the game's commands, key bindings
    // start as soon as the window and the device are up.
    zov::Input::Instance()->EnableBindings(true);
    // Prime the frame timer so that the first frame's delta is meaningful.
    mTimer.Update();
    return zov::ZOV_OK;
}

void Application::Shutdown()
{
    zov::Application::Shutdown();
}

void Application::Render()
{
}

void Application::Update()
{
    mTimer.Update();
}

zov::UIInterface* Application::GetInterface()
{
    return nullptr;
}

LRESULT Application::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return zov::Application::WndProc(hwnd, message, wParam, lParam);
}
