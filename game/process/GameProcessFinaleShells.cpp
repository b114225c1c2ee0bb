// A stand-in for the screen-wide gates until the play screen's drawing
// lands; the lead removes this file then.
#include "game/process/GameProcess.h"

#include "game/process/HudGeometry.h"

#include "engine/core/ARGB.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

// The sprite's left edge stays at w / 2 - 320 units and its width grows with closed. The texture
// shown runs from 1 - closed to 1: at closed 0.5 the sprite is 320 units wide and shows the right
// half of the gate picture. At 1 it is 640 wide and centred.
void GameProcess::DrawBigGates(float closed)
{
    if (!mBigGatesShader)
        return;
    const float sx = hud::PixelsPerUnitX();
    const float sy = hud::PixelsPerUnitY();
    const float w = static_cast<float>(zov::Viewport::Instance()->GetWidth());
    const float h = static_cast<float>(zov::Viewport::Instance()->GetHeight());
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite((320.0f * closed - 320.0f + w / 2.0f) * sx,
                                                             h / 2.0f * sy, 640.0f * closed * sx, 480.0f * sy, 0,
                                                             zov::ARGB(0xFFFFFFFFu), mBigGatesShader,
                                                             boost::shared_ptr<zov::ShaderConsts>(), 1.0f - closed,
                                                             0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
}
