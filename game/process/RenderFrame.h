// The sizes every drawing pass of the play screen reads afresh: the
// viewport in interface units, the back buffer, and pixels per unit.
#pragma once

#include "engine/core/ARGB.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {
class Shader;
class ShaderConsts;
} // namespace zov

struct RenderFrame {
    unsigned viewportWidth;
    unsigned viewportHeight;
    float w, h;   // the viewport in interface units
    float sx, sy; // back-buffer pixels per unit

    static RenderFrame Current()
    {
        const zov::Viewport* viewport = zov::Viewport::Instance();
        const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        RenderFrame f;
        f.viewportWidth = viewport->GetWidth();
        f.viewportHeight = viewport->GetHeight();
        f.w = static_cast<float>(f.viewportWidth);
        f.h = static_cast<float>(f.viewportHeight);
        f.sx = static_cast<float>(pp.BackBufferWidth) * viewport->GetInvWidth();
        f.sy = static_cast<float>(pp.BackBufferHeight) * viewport->GetInvHeight();
        return f;
    }

    // One screen quad in window pixels, texture window (u0, v0)-(u1, v1).
    static void Sprite(float x, float y, float width, float height, int32_t angle, const zov::ARGB& color,
                       const boost::shared_ptr<zov::Shader>& shader, float u0 = 0.0f, float v0 = 0.0f,
                       float u1 = 1.0f, float v1 = 1.0f)
    {
        static const boost::shared_ptr<zov::ShaderConsts> noConstants;
        zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(x, y, width, height, angle, color, shader,
                                                                 noConstants, u0, v0, u1, v1, 0.0f, 1.0f, false);
    }
};
