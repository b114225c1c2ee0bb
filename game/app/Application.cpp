#include "game/app/Application.h"

#include "engine/core/Cmd.h"
#include "engine/core/Log.h"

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
