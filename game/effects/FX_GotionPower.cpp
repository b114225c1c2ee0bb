/*
 * Draws three stacked translucent quads centred on a point, each scrolling its texture sideways at
 * its own speed, and lives until 10000 ticks after Stop.
 */
#include "game/effects/FX_GotionPower.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

BOOST_CLASS_EXPORT_IMPLEMENT(FX_GotionPower)

namespace {

const float kHalfWidth = 25.0f;
const float kHalfHeights[3] = {45.0f, 35.0f, 20.0f};
const uint32_t kColors[3] = {0x30FFFFFF, 0x60FFFFFF, 0xA0FFFFFF};
// Negative speeds scroll u backwards; for example, the third layer at 10000 ticks starts at u =
// -0.3.
const float kSpeeds[3] = {-0.000005f, -0.00002f, -0.00003f};
const float kTextureWidth = 0.15f;

} // namespace

// With mStopTime at its maximum, Update cannot finish before Stop.
FX_GotionPower::FX_GotionPower()
    : mLocalTime(0), mStopTime(0xFFFFFFFF), mShader(zov::g_shaderCache.Get("textures\\sfx\\stream_alpha.shader"))
{
}

void FX_GotionPower::SetParams(const EffectParams& params)
{
    (void)ReadEffectParam(params, "position", mPosition);
}

void FX_GotionPower::Stop()
{
    mStopTime = mLocalTime + 10000;
}

bool FX_GotionPower::Update(uint32_t dt)
{
    mLocalTime += dt;
    return mLocalTime > mStopTime;
}

void FX_GotionPower::Render()
{
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> noConsts;
    const float left = mPosition.x - kHalfWidth, right = mPosition.x + kHalfWidth;
    for (int l = 0; l < 3; ++l) {
        // The last layer is the shortest and most opaque; v runs from 0 at the larger y to 1 at
        // the smaller.
        const float top = mPosition.y + kHalfHeights[l], bottom = mPosition.y - kHalfHeights[l];
        const float u0 = kSpeeds[l] * static_cast<float>(mLocalTime), u1 = u0 + kTextureWidth;
        const uint32_t c = kColors[l];
        // Two triangles sharing the left-bottom and right-top corners make up each quad.
        const zov::DrawTools::TriVertex quad[6] = {
            {left, top, 0.0f, c, u0, 0.0f},     {right, top, 0.0f, c, u1, 0.0f}, {left, bottom, 0.0f, c, u0, 1.0f},
            {left, bottom, 0.0f, c, u0, 1.0f}, {right, top, 0.0f, c, u1, 0.0f}, {right, bottom, 0.0f, c, u1, 1.0f}};
        tools.PushDrawTris(2, quad, mShader, noConsts);
    }
}
