#include "engine/media/Viewport.h"

#include "engine/core/Application.h"

namespace zov {

Viewport::Viewport() : mWidth(0), mHeight(0), mInvWidth(0), mInvHeight(0)
{
    SetSize(800, 600);
}

void Viewport::SetSize(unsigned width, unsigned height)
{
    mWidth = width;
    mHeight = height;
    mInvWidth = 1.0f / static_cast<float>(width);
    mInvHeight = 1.0f / static_cast<float>(height);
    mSizeChanged();
}

void Viewport::Render()
{
    // Frame begin and end belong to the device; until it exists the
    // application still runs its drawing code.
    GetApplication()->Render();
}

} // namespace zov
