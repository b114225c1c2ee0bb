#pragma once

#include "engine/core/Vec2.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

// The screen as the picture game measures it: the viewport in interface
// units and the back buffer's pixels per unit. Read on every use, so a new
// video mode counts from the next frame; without a back buffer a unit is a
// pixel.
struct PictureFrame {
    float width, height;
    float kx, ky;

    static PictureFrame Current()
    {
        const zov::Viewport* viewport = zov::Viewport::Instance();
        PictureFrame f;
        f.width = static_cast<float>(viewport->GetWidth());
        f.height = static_cast<float>(viewport->GetHeight());
        const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        f.kx = pp.BackBufferWidth > 0 && f.width > 0.0f ? static_cast<float>(pp.BackBufferWidth) / f.width : 1.0f;
        f.ky = pp.BackBufferHeight > 0 && f.height > 0.0f ? static_cast<float>(pp.BackBufferHeight) / f.height
                                                           : 1.0f;
        return f;
    }

    zov::Vec2 ToPixels(const zov::Vec2& p) const { return zov::Vec2(p.x * kx, p.y * ky); }
    // An interface point (centred, y up) in picture coordinates.
    zov::Vec2 FromInterface(const zov::Vec2& p) const { return zov::Vec2(p.x + width / 2, height / 2 - p.y); }
};
