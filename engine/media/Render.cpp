#include "engine/media/Render.h"

#include "engine/core/Engine.h"

#include "platform/Win32.h"

namespace zov {

Result Render::Init()
{
    return 0;
}

void Render::Resize(int, int)
{
}

void Render::ReleaseDevice()
{
}

void Render::GetViewportSize(unsigned& width, unsigned& height)
{
    RECT rc = {0, 0, 0, 0};
    GetClientRect(Engine::Instance()->GetWindow(), &rc);
    width = static_cast<unsigned>(rc.right - rc.left);
    height = static_cast<unsigned>(rc.bottom - rc.top);
}

} // namespace zov
