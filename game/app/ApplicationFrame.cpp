// One frame of the game: the loading frames behind the logo screen, the
// screens, the effects and the cursor effect afterwards, the debug overlays,
// and the window messages that pause the game and move the cursor effect.
#include "game/app/Application.h"
#include "game/app/CrashReport.h"

#include "game/base/GameConsole.h"
#include "game/base/MusicManager.h"
#include "game/base/StateManager.h"
#include "game/effects/EffectsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProfileManager.h"
#include "engine/core/Var.h"
#include "engine/core/Vec3.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UIStandardConsole.h"

#include "platform/bass/Bass.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A loading frame shorter than this is followed by a rest for the loading thread.
const int32_t kShortLoadingFrame = 250;
const DWORD kLoadingRestMs = 20;
// Loading ends only once the first task has appended the others.
const uint32_t kFirstTaskAlone = 10;
// The cursor effect goes once the mouse has been still this long: the idle
// factor (ticks x this) passes 1.
const float kCursorIdleScale = 0.0003f;

const uint32_t kOverlayColor = 0xFF00FF00;

// The overlays' texts begin below the log lines the engine's console shows
// in the same corner, so that neither overprints the other: pixels from
// the top.
float OverlayTop()
{
    const boost::shared_ptr<zov::UIStandardConsole> console =
        boost::dynamic_pointer_cast<zov::UIStandardConsole>(zov::Engine::Instance()->GetConsole());
    float bottom = 0.0f;
    if (!console || !console->GetMiniConsoleBottom(bottom))
        return 0.0f;
    const float units = static_cast<float>(zov::Viewport::Instance()->GetHeight());
    const float pixels = static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferHeight);
    if (units <= 0.0f)
        return 0.0f;
    return std::max(0.0f, (units / 2 - bottom) * pixels / units);
}

// Video frames go through the engine's screenshot writer, uncompressed.
void WriteVideoFrame(const std::string& path)
{
    if (zov::Failed(zov::Render::Instance()->SaveScreenshot(path, false)))
        zov::LogWarning("Can't write the video frame %s", path.c_str());
}

std::wstring Widen(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

} // namespace

void Application::Update()
{
    ZOV_PROFILE("Application::Update", "General");
    uint32_t dt = mTimer.mDelta > 0 ? static_cast<uint32_t>(mTimer.mDelta) : 0;
    StateManager* states = StateManager::Instance();

    if (mLoading) {
        if (mProgressBar && mTasks.GetCount() > 0)
            mProgressBar->SetProgressValue(mTasks.GetProgress());
        if (mLogo) {
            mLogo->Update(dt);
            mLogo->UpdateInterface(dt);
            if (mTimer.mDelta < kShortLoadingFrame)
                Sleep(kLoadingRestMs);
            if (LoadingMayEnd())
                FinishLoading();
        }
    }

    if (mVideoCaptureStep != 0) {
        CaptureVideoFrame();
        dt = mVideoCaptureStep;
    }

    if (!mPaused) {
        if (!mLoading && states->GetCurrent())
            states->GetCurrent()->Update(dt);
        EffectsManager::Instance()->Update(dt);
    }
    UpdateCursorEffect(dt);
    if (states->GetCurrent())
        states->GetCurrent()->UpdateInterface(dt);
    // Nothing switches while loading: a request made meanwhile (the start
    // script's, say) waits for the end of loading, and by the request rule
    // keeps the main menu's out.
    if (!mLoading)
        states->Update();
    MusicManager::Instance()->Update(dt);
    mTimer.Update();
}

bool Application::LoadingMayEnd() const
{
    const uint32_t count = mTasks.GetCount();
    return count > kFirstTaskAlone && mTasks.GetDone() >= count && mTasks.HasEnded() &&
           mLogo->CanLeave(EGS_MAIN_MENU);
}

void Application::FinishLoading()
{
    StateManager::Instance()->RequestState(EGS_MAIN_MENU, 0);
    (void)mTasks.Clear(); // the thread has ended: the end test asked
    mLogo.reset();
    mLoading = false;
    RunTestCommands("RUNNING");
}

void Application::CaptureVideoFrame()
{
    char name[32];
    std::snprintf(name, sizeof name, "\\frame_%08u.tga", mVideoFrameCounter);
    WriteVideoFrame(mVideoCaptureFolder + name);
    ++mVideoFrameCounter;
}

void Application::UpdateCursorEffect(uint32_t dt)
{
    if (!mCursorEffect)
        return;
    const float idle = static_cast<float>(static_cast<uint32_t>(mTimer.mTotal) - mLastMouseTime) * kCursorIdleScale;
    if (!mCursorEffectEnabled || idle > 1.0f) {
        // Its particles finish in the manager.
        EffectsManager::Instance()->Add(mCursorEffect);
        mCursorEffect->Stop();
        mCursorEffect.reset();
    } else if (mCursorEffect->Update(dt)) {
        mCursorEffect.reset();
    }
}

void Application::Render()
{
    ZOV_PROFILE("Application::Render", "General");
    if (mLoading) {
        if (mLogo) {
            mLogo->Render();
            mLogo->RenderInterface();
        }
    } else {
        const boost::shared_ptr<GameState> state = StateManager::Instance()->GetCurrent();
        EffectsManager* effects = EffectsManager::Instance();
        if (state)
            state->Render();
        effects->Render(false);
        if (state)
            state->RenderInterface();
        effects->Render(true);
        if (mCursorEffect)
            mCursorEffect->Render();
        if (state)
            state->RenderPost();
    }
    RenderOverlays();
}

void Application::RenderOverlays()
{
    if (!mSystemFont)
        return;
    zov::Render* render = zov::Render::Instance();
    zov::DrawTools& draw = render->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> none;
    const float line = static_cast<float>(mSystemFont->GetLineHeight());
    float y = OverlayTop();
    auto text = [&](const char* s) {
        draw.PushDraw2DText(*mSystemFont, 0.0f, y, 1.0f, 1.0f, Widen(s), zov::ARGB(kOverlayColor), none, 0.0f,
                            1.0f);
        y += line;
    };

    if (g_draw_performance && g_draw_performance->GetInt() != 0)
        zov::ProfileManager::Instance()->Draw(*mSystemFont, mWhiteShader);
    char buffer[64];
    if (g_draw_fps && g_draw_fps->GetInt() != 0 && mTimer.mDelta > 0) {
        std::snprintf(buffer, sizeof buffer, "FPS: %d", static_cast<int>(zov::Timer::kTicksPerSecond / mTimer.mDelta));
        text(buffer);
    }
    if (g_draw_time && g_draw_time->GetInt() != 0) {
        const uint32_t total = static_cast<uint32_t>(mTimer.mTotal);
        std::snprintf(buffer, sizeof buffer, "Time: %02u:%02u:%02u.%03u", total / 36000000 % 24, total / 600000 % 60,
                      total / 10000 % 60, total / 10 % 1000);
        text(buffer);
    }
    if (g_draw_effects_count && g_draw_effects_count->GetInt() != 0) {
        std::snprintf(buffer, sizeof buffer, "Effects: %u", EffectsManager::Instance()->GetCount());
        text(buffer);
    }
    if (g_draw_frame_stat && g_draw_frame_stat->GetInt() != 0) {
        draw.FlushLines();
        draw.FlushTrisAndSprites();
        render->DrawStatistics(mSystemFont, mWhiteShader);
    }
}

zov::UIInterface* Application::GetInterface()
{
    const boost::shared_ptr<GameState>& state = StateManager::Instance()->GetCurrent();
    return state ? state->GetInterface() : nullptr;
}

LRESULT Application::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != 0)
            ResumeAudio();
        else
            Deactivate();
        break;
    case WM_SETFOCUS: ResumeAudio(); break;
    case WM_KILLFOCUS: Deactivate(); break;
    case WM_INSTANCERESTORE: zov::LogInfo("Another start of the game asked for this window: restored"); break;
    default:
        if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL)
            OnMouse(message, wParam, lParam);
        break;
    }
    return zov::Application::WndProc(hwnd, message, wParam, lParam);
}

void Application::Deactivate()
{
    if (mDeactivated)
        return;
    BASS_Pause();
    mPausedBeforeDeactivation = mPaused;
    mPaused = true;
    mDeactivated = true;
}

void Application::ResumeAudio()
{
    // Before the sound starts this fails quietly: nothing to resume.
    BASS_Start();
    mDeactivated = false;
    if (!mPausedBeforeDeactivation)
        mPaused = false;
}

void Application::OnMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    const float x = static_cast<float>(LOWORD(lParam));
    const float y = static_cast<float>(HIWORD(lParam));
    if (const boost::shared_ptr<GameState> state = StateManager::Instance()->GetCurrent())
        (void)state->OnMouse(x, y, message, wParam);
    if (mCursorEffectEnabled) {
        if (!mCursorEffect) {
            mCursorEffect = EffectsManager::Instance()->Create("fx_particle_system");
            if (mCursorEffect) {
                EffectParams params;
                params["ps_file"] = std::string("resources\\effects\\fx_mouse_cursor.ps");
                params["post_interface_render"] = true;
                mCursorEffect->Init(params);
            }
        }
        if (mCursorEffect) {
            EffectParams params;
            params["emitter_position"] = zov::Vec3(x, y, 0.0f);
            params["post_interface_render"] = true;
            mCursorEffect->SetParams(params);
        }
    }
    mLastMouseTime = static_cast<uint32_t>(mTimer.mTotal);
}
