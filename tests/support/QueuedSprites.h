// The sprites a frame has queued on the drawing tools, read back as the
// centre, size, angle, colour, texture window and shader each was given.
#pragma once

#include "engine/core/ARGB.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"

#include <cmath>
#include <vector>

namespace test {

struct QueuedQuad {
    float x, y, width, height;
    int angle; // 65536 to the turn
    zov::ARGB color;
    float u1, v1, u2, v2; // texture window, top-left and bottom-right
    const zov::Shader* shader;
};

// Every sprite queued since the last flush, in order; the queue is then flushed.
inline std::vector<QueuedQuad> TakeQueuedQuads()
{
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    std::vector<QueuedQuad> quads;
    const zov::DrawTools::SpriteVertex* v = tools.GetSpriteVertices();
    const zov::DrawTools::Batch* batches = tools.GetSpriteBatches();
    for (int b = 0; b < tools.GetSpriteBatchCount(); ++b)
        for (int q = 0; q < batches[b].count; ++q) {
            const zov::DrawTools::SpriteVertex* c = v + batches[b].first + 4 * q;
            QueuedQuad s;
            // Corners land on pixel edges, half a pixel off.
            s.x = (c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f + 0.5f;
            s.y = (c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f + 0.5f;
            s.width = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
            s.height = std::hypot(c[2].x - c[0].x, c[2].y - c[0].y);
            s.angle = static_cast<int>(
                std::lround(std::atan2(c[1].y - c[0].y, c[1].x - c[0].x) * 32768.0 / 3.14159265358979));
            s.color = zov::ARGB(c[0].color);
            s.u1 = c[0].u;
            s.v1 = c[0].v;
            s.u2 = c[3].u;
            s.v2 = c[3].v;
            s.shader = batches[b].shader.get();
            quads.push_back(s);
        }
    tools.FlushTrisAndSprites();
    return quads;
}

// How many sprites are queued so far.
inline int QueuedQuadCount()
{
    return zov::Render::Instance()->GetDrawTools().GetSpriteVertexCount() / 4;
}

} // namespace test
