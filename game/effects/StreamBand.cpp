/*
 * Draws one band as a strip of three quads from the near end to the far end, widening between the
 * two half widths.
 */
#include "game/effects/StreamBand.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/ShaderConsts.h"

namespace {

// These are the cut points along the band: alpha is 0 at both ends and full between 0.3 and 0.7.
const float kCuts[4] = {0.0f, 0.3f, 0.7f, 1.0f};
const float kEdges[4] = {0.0f, 1.0f, 1.0f, 0.0f};

} // namespace

void StreamBand::Draw(const boost::shared_ptr<zov::Shader>& shader) const
{
    const zov::Vec2 nearLeft = near - normal * nearHalfWidth, nearRight = near + normal * nearHalfWidth;
    const zov::Vec2 farLeft = far - normal * farHalfWidth, farRight = far + normal * farHalfWidth;
    const float alpha = static_cast<float>(color >> 24);
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> noConsts;
    zov::DrawTools::TriVertex left[4], right[4];
    for (int k = 0; k < 4; ++k) {
        const float s = kCuts[k];
        const zov::Vec2 l = nearLeft + (farLeft - nearLeft) * s;
        const zov::Vec2 r = nearRight + (farRight - nearRight) * s;
        const uint32_t a = static_cast<uint32_t>(alpha * kEdges[k] * fades[0] * fades[1] * fades[2]);
        // The fades can exceed 1, since the swell reaches 3: an alpha of 100 swelled becomes 300
        // and is clamped to 255.
        const uint32_t c = (color & 0x00FFFFFFu) | ((a > 255 ? 255 : a) << 24);
        const float u = uStart + s * uLength;
        // u runs along the band from uStart, and v is 0 on the left edge and 1 on the right.
        left[k] = {l.x, l.y, 0.0f, c, u, 0.0f};
        right[k] = {r.x, r.y, 0.0f, c, u, 1.0f};
    }
    for (int k = 0; k < 3; ++k) {
        const zov::DrawTools::TriVertex quad[6] = {left[k], right[k], left[k + 1], left[k + 1], right[k], right[k + 1]};
        tools.PushDrawTris(2, quad, shader, noConsts);
    }
}
