/*
 * Converts interface points between frames by reading the viewport and back-buffer sizes on every
 * call, so each result follows the current video mode.
 */
#include "game/process/HudGeometry.h"

#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIProgress.h"

namespace hud {

float PixelsPerUnitX()
{
    const float w = static_cast<float>(zov::Viewport::Instance()->GetWidth());
    const unsigned bb = zov::Render::Instance()->GetPresentParams().BackBufferWidth;
    // A zero viewport size also gives 1 instead of a division by zero.
    return bb > 0 && w > 0.0f ? static_cast<float>(bb) / w : 1.0f;
}

float PixelsPerUnitY()
{
    const float h = static_cast<float>(zov::Viewport::Instance()->GetHeight());
    const unsigned bb = zov::Render::Instance()->GetPresentParams().BackBufferHeight;
    return bb > 0 && h > 0.0f ? static_cast<float>(bb) / h : 1.0f;
}

zov::Vec2 ToPixels(const zov::Vec2& viewportPoint)
{
    return zov::Vec2(viewportPoint.x * PixelsPerUnitX(), viewportPoint.y * PixelsPerUnitY());
}

zov::Vec2 CentreInViewport(const zov::UIObject& control)
{
    const zov::Viewport* viewport = zov::Viewport::Instance();
    // Moves the centred, y-up position to top-left, y-down. A control at (0, 0) on an 800 x 600
    // viewport lands at (400, 300).
    return zov::Vec2(control.GetX() + static_cast<float>(viewport->GetWidth()) * 0.5f,
                     static_cast<float>(viewport->GetHeight()) * 0.5f - control.GetY());
}

zov::Vec2 FillEnd(const zov::UIProgress& bar)
{
    const zov::Viewport* viewport = zov::Viewport::Instance();
    // Progress p maps to x + (2p - 1) * width. p = 0 gives x - width, p = 0.5 gives the bar's x
    // and p = 1 gives x + width.
    const float x = bar.GetX() + (2.0f * bar.GetProgressValue() - 1.0f) * bar.GetWidth();
    return zov::Vec2(x + static_cast<float>(viewport->GetWidth()) * 0.5f,
                     static_cast<float>(viewport->GetHeight()) * 0.5f - bar.GetY());
}

} // namespace hud
