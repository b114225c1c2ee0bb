#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/LuaSMManager.h"
#include "engine/core/ProfileManager.h"
#include "engine/media/Audio.h"
#include "engine/media/Input.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIConsoleOverlay.h"

#include "platform/host/CloseRequest.h"

#include <cstdio>

namespace zov {

namespace {

// How long the shut-down may take before the process is ended: more than
// the game's own bound on its loading thread, several times what the rest
// takes on a slow, busy machine.
const int kShutdownGraceMs = 15000;

} // namespace

Application::Application() : mWindow(nullptr), mInstance(nullptr)
{
}

Application::~Application()
{
}

LRESULT Application::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GetApplication()->WndProc(hwnd, message, wParam, lParam);
}

Result Application::Init(HINSTANCE instance, const std::string& commandLine, const std::string& className,
                         const std::string& title)
{
    mInstance = instance;
    mCommandLine = commandLine;
    mClassName = className;
    mTitle = title;

    WNDCLASSA wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Application::StaticWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = mClassName.c_str();
    // A class left registered by an earlier start is fine: window creation decides.
    RegisterClassA(&wc);

    mWindow = CreateWindowExA(0, mClassName.c_str(), mTitle.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
    Result result;
    if (!mWindow) {
        // Without a window nothing could ever end the main loop.
        std::fprintf(stderr, "The window \"%s\" could not be created.\n", mTitle.c_str());
        result = ZOV_E_INVALID;
    } else {
        result = Engine::Instance()->Init(mWindow);
    }
    if (Failed(result))
        MessageBoxA(nullptr, "Engine initialization failed. See log file for more information.", "Error", MB_OK);
    return result;
}

Result Application::InitRender()
{
    return zov::Render::Instance()->Init();
}

Result Application::InitAudio()
{
    return Audio::Instance()->Init();
}

void Application::Shutdown()
{
    Engine::Instance()->Shutdown();
    UnregisterClassA(mClassName.c_str(), mInstance);
}

bool Application::RunFrame(MSG& msg)
{
    static const uint32_t mainLoopId =
        ProfileManager::Instance()->Register("zov::Application::MainLoop", "General");
    static const uint32_t messageLoopId =
        ProfileManager::Instance()->Register("zov::Application::MessageLoop", "General");
    ProfileManager* profiler = ProfileManager::Instance();

    profiler->Begin(mainLoopId);
    Input::Instance()->RetrieveData();
    Update();
    Engine::Instance()->GetConsoleOverlay().Update(mTimer.mDelta);
    LuaSMManager::Instance()->Update(mTimer.mDelta);
    Audio::Instance()->Update(mTimer.mDelta);
    if (mWindow)
        Viewport::Instance()->Render();

    profiler->Begin(messageLoopId);
    MSG taken;
    if (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        msg = taken;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    profiler->End();
    profiler->End();
    profiler->EndFrame();

    const int32_t rate = g_profile_frame_rate->GetInt();
    profiler->SetFrameWeight(rate > 0 ? static_cast<int32_t>(Timer::kTicksPerSecond / rate) : mTimer.mDelta);
    return msg.message != WM_QUIT;
}

void Application::MainLoop()
{
    MSG msg;
    msg.hwnd = nullptr;
    msg.message = WM_NULL;
    msg.wParam = 0;
    msg.lParam = 0;
    while (RunFrame(msg)) {
    }
    // Whatever ended the loop, a close request is answered: the shut-down's
    // scripts run to their end. The shut-down itself is bounded: a player's
    // close must end the game whatever a thread is stuck in.
    plat::CloseRequestTaken();
    plat::WatchShutdown(kShutdownGraceMs);
}

void Application::Render()
{
}

void Application::Update()
{
}

UIInterface* Application::GetInterface()
{
    return nullptr;
}

LRESULT Application::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DISPLAYERROR) {
        const char* what = reinterpret_cast<const char*>(lParam);
        if (wParam)
            LogError("The window was destroyed by the window system (%s): closing", what);
        else
            LogError("Window system error: %s", what);
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        mWindow = nullptr;
    }
    return Engine::Instance()->WndProc(hwnd, message, wParam, lParam);
}

} // namespace zov
