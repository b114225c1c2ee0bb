// The finale's drawing: the play interface while the gates close, the big
// gates, then the land and battle pictures shown inside the burning ring
// and, once it has left the screen, the battle zooming away over the land.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/process/HudGeometry.h"

#include "engine/core/ARGB.h"
#include "engine/core/Math.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"

namespace {

constexpr uint32_t kRingStartTime = 20000;
constexpr uint32_t kGateCloseTime = 20000;
constexpr uint32_t kZoomTime = 50000;
constexpr int kBurnLayers = 5;
constexpr int kQuarters = 4;
constexpr int kSteps = GameProcess::kBurnPoints * kQuarters;
// The pictures' size in interface units.
constexpr float kPictureWidth = 640.0f;
constexpr float kPictureHeight = 480.0f;

float ViewportWidth()
{
    return static_cast<float>(zov::Viewport::Instance()->GetWidth());
}

float ViewportHeight()
{
    return static_cast<float>(zov::Viewport::Instance()->GetHeight());
}

// The picture zoomed by scale about its centre, over the whole screen.
void DrawZoomedPicture(const boost::shared_ptr<zov::Shader>& shader, float scale, zov::ARGB color)
{
    if (!shader)
        return;
    const float sx = hud::PixelsPerUnitX();
    const float sy = hud::PixelsPerUnitY();
    const float lo = 0.5f - 0.5f / scale;
    const float hi = 0.5f + 0.5f / scale;
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(ViewportWidth() / 2.0f * sx,
                                                             ViewportHeight() / 2.0f * sy, kPictureWidth * sx,
                                                             kPictureHeight * sy, 0, color, shader,
                                                             boost::shared_ptr<zov::ShaderConsts>(), lo, lo, hi,
                                                             hi, 0.0f, 1.0f, false);
}

} // namespace

void GameProcess::RenderFinale()
{
    const uint32_t t = mStateTime;
    if (t < kGateCloseTime)
        mInterface.Render(zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));

    // The gates close over the bonus board and stay closed behind the pictures.
    const float u = static_cast<float>(t) / static_cast<float>(kGateCloseTime);
    const float v = u <= 0.75f ? u * 1.3333f : 1.0f;
    DrawBigGates(1.0f - (1.0f - v) * (1.0f - v));

    if (t <= kRingStartTime)
        return;
    if (mBurnDone) {
        RenderFinaleZoom();
        return;
    }
    zov::Vec2 curve[kBurnPoints][5];
    BuildBurnCurve(curve);
    RenderBurnFans(curve, mLandShader);
    RenderBurnEmitters();
    RenderBurnFans(curve, mFightShader);
    RenderBurnEmitters();
}

void GameProcess::RenderBurnFans(const zov::Vec2 curve[kBurnPoints][5],
                                 const boost::shared_ptr<zov::Shader>& shader) const
{
    if (!shader)
        return;
    const float w = ViewportWidth();
    const float h = ViewportHeight();
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> none;
    // The picture lies over the whole viewport and shows inside the curve only.
    const auto vertex = [w, h](const zov::Vec2& p) {
        return zov::DrawTools::TriVertex{p.x, p.y, 0.0f, 0xFFFFFFFFu, p.x / w, p.y / h};
    };
    for (int s = 0; s < kSteps; ++s) {
        const int i = s / kQuarters;
        const int k = s % kQuarters;
        const zov::DrawTools::TriVertex fan[3] = {
            zov::DrawTools::TriVertex{w / 2.0f, h / 2.0f, 0.0f, 0xFFFFFFFFu, 0.5f, 0.5f},
            vertex(curve[i][k]),
            vertex(curve[i][k + 1]),
        };
        tools.PushDrawTris(1, fan, shader, none);
    }
}

void GameProcess::RenderBurnEmitters() const
{
    for (int layer = 0; layer < kBurnLayers; ++layer)
        for (int s = 0; s < kSteps; ++s)
            for (const boost::shared_ptr<Effect>& emitter : mBurnEmitters[kBurnLayers * s + layer])
                if (emitter)
                    emitter->Render();
}

void GameProcess::RenderFinaleZoom() const
{
    const uint32_t since = mStateTime - mBurnDoneTime;
    // The zoom's end holds from 5 s on: the land alone, at its last scale.
    const float w = since < kZoomTime ? static_cast<float>(since) / static_cast<float>(kZoomTime) : 1.0f;
    const int32_t angle = static_cast<int32_t>(8191.75f * w + 49150.5f);
    const float a = zov::Math::Instance()->Sin(angle);
    DrawZoomedPicture(mLandShader, 3.0f * (a + 1.0f) + 1.0f, zov::ARGB(0xFFFFFFFFu));
    if (since < kZoomTime) {
        const uint32_t alpha = static_cast<uint32_t>(255.0f * (1.0f - w));
        DrawZoomedPicture(mFightShader, 30.0f * (a + 1.0f) + 1.0f, zov::ARGB((alpha << 24) | 0x00FFFFFFu));
    }
}
