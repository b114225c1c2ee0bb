#pragma once

#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

namespace zov {

// From interface units (origin at the screen centre, y up) to back-buffer
// pixels (origin top-left, y down), as the controls draw: scale first, then
// the unscaled offset.
struct UIPixels {
    float kx, ky;                // pixels per unit
    float halfWidth, halfHeight; // of the viewport, in units

    static UIPixels Current()
    {
        Viewport* viewport = Viewport::Instance();
        const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        UIPixels p;
        p.kx = static_cast<float>(pp.BackBufferWidth) * viewport->GetInvWidth();
        p.ky = static_cast<float>(pp.BackBufferHeight) * viewport->GetInvHeight();
        p.halfWidth = static_cast<float>(viewport->GetWidth()) / 2;
        p.halfHeight = static_cast<float>(viewport->GetHeight()) / 2;
        return p;
    }

    float X(float x, float scale, float offset) const { return kx * (x * scale + halfWidth + offset); }
    float Y(float y, float scale, float offset) const { return ky * (halfHeight - y * scale - offset); }
};

} // namespace zov
