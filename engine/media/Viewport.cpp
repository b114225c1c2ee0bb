/*
 * Holds the logical screen size with its cached reciprocals and announces each change through
 * mSizeChanged. Render draws one frame under the render lock, in wireframe while asked, with the
 * console over the application, and then lets the device settle outside the lock.
 */
#include "engine/media/Viewport.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/ProfileManager.h"
#include "engine/media/Render.h"
#include "engine/ui/UIConsoleOverlay.h"

namespace zov {

Viewport::Viewport() : mWidth(0), mHeight(0), mInvWidth(0), mInvHeight(0)
{
    SetSize(800, 600);
}

void Viewport::SetSize(unsigned width, unsigned height)
{
    mWidth = width;
    mHeight = height;
    // The reciprocals spare divisions in callers: a width of 800 gives 0.00125.
    mInvWidth = 1.0f / static_cast<float>(width);
    mInvHeight = 1.0f / static_cast<float>(height);
    mSizeChanged();
}

void Viewport::Render()
{
    ZOV_PROFILE("zov::Viewport::Render", "Render");
    zov::Render* render = zov::Render::Instance();
    {
        // The lock ends at the brace, so SettleDevice runs without it.
        boost::recursive_try_mutex::scoped_lock lock(render->GetLock());
        Draw(render);
    }
    render->SettleDevice();
}

void Viewport::Draw(zov::Render* render)
{
    render->BeginFrame();
    const bool wireframe = r_wireframe->GetInt() != 0;
    DWORD fill = 0;
    if (wireframe) {
        // The previous fill mode is kept so that it can be restored after the frame.
        fill = render->GetRenderState(RS_FILLMODE);
        render->SetRenderState(RS_FILLMODE, D3DFILL_WIREFRAME);
    }
    GetApplication()->Render();
    // The engine's console lies over everything the application draws.
    Engine::Instance()->GetConsoleOverlay().Render();
    if (wireframe)
        render->SetRenderState(RS_FILLMODE, fill);
    render->EndFrame();
}

} // namespace zov
