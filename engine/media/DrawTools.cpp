/*
 * Queues debug lines, textured triangles and screen sprites during a frame and draws them with few
 * calls when flushed. Lines sit in their own array and FlushLines draws them straight from memory.
 * Triangles and sprites are copied into CPU arrays and merged by shader and constants in Join.
 * Join also records how the two kinds interleave as runs, so FlushTrisAndSprites can draw them in
 * push order. Any stage-0 texture-coordinate change of the shader is baked into the vertices at
 * push time. Init must run first: before it every capacity is 0 and each push is dropped.
 */
#include "engine/media/DrawTools.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/ProfileManager.h"
#include "engine/core/Var.h"
#include "engine/media/AnimMap.h"
#include "engine/media/Font.h"
#include "engine/media/ITexture.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

#include <boost/function.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace zov {

namespace {

// How the shader's stage-0 map moves texture coordinates: first into the
// current frame of an animated map, then through the texture's matrices.
struct StageMapping {
    bool animated;
    // The current frame's corners in texture space; set only when animated.
    float fu0, fv0, fu1, fv1;
    bool transformed;
    // Elements 0, 1, 4, 5, 8 and 9 of the combined texture matrix; set only when transformed.
    // Apply multiplies (u, v, 1) by the first three rows, so elements 8 and 9 translate.
    float m0, m1, m4, m5, m8, m9;

    void Apply(float& u, float& v) const
    {
        // A frame spanning u from 0.25 to 0.5 maps u = 0.5 to 0.375.
        if (animated) {
            u = fu0 + (fu1 - fu0) * u;
            v = fv0 + (fv1 - fv0) * v;
        }
        if (transformed) {
            const float tu = m0 * u + m4 * v + m8;
            const float tv = m1 * u + m5 * v + m9;
            u = tu;
            v = tv;
        }
    }
};

// False when the shader has nothing on stage 0 that changes coordinates.
bool GetStageMapping(const boost::shared_ptr<Shader>& shader, const boost::shared_ptr<ShaderConsts>& consts,
                     StageMapping& mapping)
{
    if (!shader)
        return false;
    const Shader::MapRecord* map = shader->GetStageRecord(0);
    if (!map)
        return false;
    // A map tiled into frames has fu or fv other than 1. Its frame is chosen with the constants,
    // so the same shader can show different frames from draw to draw.
    mapping.animated = map->fu != 1.0f || map->fv != 1.0f;
    if (mapping.animated)
        GetAnimMapFrameRect(GetAnimMapFrame(*map, consts.get()), map->fu, map->fv, mapping.fu0, mapping.fv0,
                            mapping.fu1, mapping.fv1);
    mapping.transformed = map->texture && !map->texture->IsTransformIdentity();
    if (mapping.transformed) {
        // The texture's own matrix comes first, then its animated one, in row-vector order.
        const Mat4 m = map->texture->GetTransform() * map->texture->GetAnimTransform();
        const float* e = m.Data();
        mapping.m0 = e[0];
        mapping.m1 = e[1];
        mapping.m4 = e[4];
        mapping.m5 = e[5];
        mapping.m8 = e[8];
        mapping.m9 = e[9];
    }
    return mapping.animated || mapping.transformed;
}

// A capacity from a console variable: never below 0, and not above limit
// (a warning says why).
int32_t Capacity(const Var* var, const char* name, int32_t limit, const char* why)
{
    // A null variable gives 1024. A negative value gives 0: with -5, nothing of that kind can be
    // queued and every push of it is dropped.
    const int32_t value = var ? std::max(0, var->GetInt()) : 1024;
    if (value <= limit)
        return value;
    LogWarning("%s %d is above %d, %s; using %d", name, value, limit, why, limit);
    return limit;
}

// Toward zero; also for corners far off screen, where a conversion to int
// would overflow.
float Truncate(float v)
{
    return std::trunc(v);
}

} // namespace

void DrawTools::TextGlyphSink::operator()(const float& gx, const float& gy, const float& gw, const float& gh,
                                          const float& u0, const float& v0, const float& u1, const float& v1) const
{
    // Each glyph becomes one unrotated, non-exact sprite, so its edges snap to pixels. Its box is
    // scaled by scaleX and scaleY, offset by (x, y), and drawn with the font's shader.
    tools->PushDraw2DSprite(gx * scaleX + x, gy * scaleY + y, gw * scaleX, gh * scaleY, 0, color, *shader, *consts,
                            u0, v0, u1, v1, z, rhw, false);
}

DrawTools::DrawTools()
    : mLineCount(0), mTriCount(0), mTriBatchCount(0), mSpriteCount(0), mSpriteBatchCount(0), mRunCount(0),
      mMaxLines(0), mMaxTris(0), mMaxSprites(0), mMaxTriVertices(0), mMaxSpriteVertices(0), mMaxRuns(0)
{
}

DrawTools::~DrawTools()
{
}

void DrawTools::Init()
{
    mMaxLines = Capacity(r_maxlines, "r_maxlines", kMaxLines, "the most the batched drawing holds");
    mMaxTris = Capacity(r_maxtris, "r_maxtris", kMaxTris, "the most the batched drawing holds");
    // Quad corners are 16-bit indices: 4 x 16384 vertices reach 65535.
    mMaxSprites = Capacity(r_maxsprites, "r_maxsprites", kMaxSprites, "the most 16-bit quad indices reach");
    // Within int32_t: the limits keep six times the largest below 2^31.
    mMaxTriVertices = 4 * mMaxTris;
    mMaxSpriteVertices = 4 * mMaxSprites;
    // Join opens a run only when it opens a batch, so runs never outnumber the two batch
    // capacities together.
    mMaxRuns = mMaxSprites + mMaxTris;

    mLines.assign(mMaxLines, LineVertex());
    mTris.assign(mMaxTriVertices, TriVertex());
    mTriBatches.assign(mMaxTris, Batch());
    mSprites.assign(mMaxSpriteVertices, SpriteVertex());
    mSpriteBatches.assign(mMaxSprites, Batch());
    mRuns.assign(mMaxRuns, 0);
    mLineCount = mTriCount = mTriBatchCount = mSpriteCount = mSpriteBatchCount = mRunCount = 0;

    // Without a buffer its batches are not drawn; drawing goes on.
    if (Failed(mTriBuffer.Create(sizeof(TriVertex), 6u * static_cast<unsigned>(mMaxTris), kTriFvf, true, 0)))
        LogError("Can't create the triangle vertex buffer of the batched drawing");
    if (Failed(mSpriteBuffer.Create(sizeof(SpriteVertex), mMaxSpriteVertices, kSpriteFvf, true, 0)))
        LogError("Can't create the sprite vertex buffer of the batched drawing");
    if (Failed(mQuadIndices.Create(false, 6u * static_cast<unsigned>(mMaxSprites), false)))
        LogError("Can't create the quad index buffer of the batched drawing");
    if (mMaxSprites > 0) {
        // Each quad's six indices form the triangles (0, 1, 2) and (2, 1, 3) over its four
        // vertices, matching the top-left, top-right, bottom-left, bottom-right order that
        // PushDraw2DSprite writes. Quad 2 gets 8, 9, 10, 10, 9, 11. The table is written once
        // because the pattern never changes.
        if (uint16_t* indices = static_cast<uint16_t*>(mQuadIndices.Lock(0, 6 * mMaxSprites, false))) {
            for (int32_t quad = 0; quad < mMaxSprites; ++quad) {
                const uint16_t base = static_cast<uint16_t>(4 * quad);
                uint16_t* q = indices + 6 * quad;
                q[0] = base;
                q[1] = static_cast<uint16_t>(base + 1);
                q[2] = static_cast<uint16_t>(base + 2);
                q[3] = static_cast<uint16_t>(base + 2);
                q[4] = static_cast<uint16_t>(base + 1);
                q[5] = static_cast<uint16_t>(base + 3);
            }
            mQuadIndices.Unlock();
        }
    }
}

void DrawTools::Release()
{
    mTriBuffer.Release();
    mSpriteBuffer.Release();
    mQuadIndices.Release();
    // What is queued cannot be drawn without the device, and the batches'
    // shaders must not outlive it either.
    for (Batch& batch : mTriBatches)
        batch = Batch();
    for (Batch& batch : mSpriteBatches)
        batch = Batch();
    mLineCount = mTriCount = mTriBatchCount = mSpriteCount = mSpriteBatchCount = mRunCount = 0;
}

// Adds count primitives, starting at vertex first, to one kind's batches. mRuns keeps the push
// order across kinds: each entry is the triangles bit plus the number of consecutive batches of
// that kind. Returns false when the batch or run arrays are full; the caller then drops the
// primitive.
bool DrawTools::Join(std::vector<Batch>& batches, int32_t& batchCount, int32_t capacity, bool triangles,
                     const boost::shared_ptr<Shader>& shader, const boost::shared_ptr<ShaderConsts>& consts,
                     int32_t first, int32_t count)
{
    assert(count > 0 && batchCount <= capacity && mRunCount <= mMaxRuns);
    const uint32_t kind = triangles ? kRunTriangles : 0;
    // Merging needs the latest run to be of this kind. Otherwise the other kind was pushed in
    // between, and merging would draw this primitive before it. Because each kind's vertices are
    // appended in order, the last batch of a kind ends exactly at first.
    const bool sameKind = mRunCount > 0 && (mRuns[mRunCount - 1] & kRunTriangles) == kind;
    if ((mRunCount == 0 || sameKind) && batchCount > 0) {
        Batch& last = batches[batchCount - 1];
        // Shaders match by id and constants by pointer, so separate but equal constant objects
        // never merge, and neither does a null shader. Example: tri A, sprite B, then tri C with
        // one shader give runs T1, S1, T1 and two triangle batches.
        if (shader && last.shader && shader->GetId() == last.shader->GetId() && consts == last.consts) {
            last.count += count;
            return true;
        }
    }
    // A new batch; a run holds at most 15 bits' worth of them.
    const bool extendRun = sameKind && (mRuns[mRunCount - 1] & kRunCountMask) < kRunCountMask;
    if (batchCount >= capacity || (!extendRun && mRunCount >= mMaxRuns))
        return false;
    Batch& batch = batches[batchCount++];
    batch.shader = shader;
    batch.consts = consts;
    batch.first = first;
    batch.count = count;
    if (extendRun)
        ++mRuns[mRunCount - 1];
    else
        mRuns[mRunCount++] = kind | 1;
    return true;
}

void DrawTools::PushDrawLine(const Vec3& from, const Vec3& to, const ARGB& fromColor, const ARGB& toColor)
{
    ZOV_PROFILE("zov::DrawTools::PushDrawLine", "Render");
    // mLineCount counts vertices, two per line. A line is taken only while mLineCount is below
    // mMaxLines - 2, so 1024 slots hold 511 lines.
    if (mLineCount >= mMaxLines - 2)
        return;
    LineVertex* v = &mLines[mLineCount];
    v[0].x = from.x;
    v[0].y = from.y;
    v[0].z = from.z;
    v[0].color = fromColor.value;
    v[1].x = to.x;
    v[1].y = to.y;
    v[1].z = to.z;
    v[1].color = toColor.value;
    mLineCount += 2;
}

void DrawTools::PushDrawLine(const Vec3& from, const Vec3& to, const ARGB& color)
{
    PushDrawLine(from, to, color, color);
}

void DrawTools::PushDrawOBB(const Primitives::OBB& box, const ARGB& color)
{
    const Vec3& o = box.mOrigin;
    // a, b and c are one edge from the origin, ab, bc and ca two edges, and abc is the far corner.
    // The twelve edges are three from the origin, two from each of a, b and c, and three into abc.
    const Vec3 a = o + box.mE0, b = o + box.mE1, c = o + box.mE2;
    const Vec3 ab = a + box.mE1, bc = b + box.mE2, ca = c + box.mE0;
    const Vec3 abc = ab + box.mE2;
    PushDrawLine(o, a, color);
    PushDrawLine(o, b, color);
    PushDrawLine(o, c, color);
    PushDrawLine(a, ab, color);
    PushDrawLine(a, ca, color);
    PushDrawLine(b, ab, color);
    PushDrawLine(b, bc, color);
    PushDrawLine(c, ca, color);
    PushDrawLine(c, bc, color);
    PushDrawLine(ab, abc, color);
    PushDrawLine(bc, abc, color);
    PushDrawLine(ca, abc, color);
}

void DrawTools::PushDrawAABB(const Primitives::AABB& box, const Mat4& transform, const ARGB& color)
{
    Primitives::OBB obb;
    obb.SetFromAABB(box);
    // The corners go through transform, while FlushLines draws with an identity world matrix, so
    // transform must lead to world space.
    obb.Transform(transform);
    PushDrawOBB(obb, color);
}

void DrawTools::PushDrawTris(const int& n, const TriVertex* vertices, const boost::shared_ptr<Shader>& shader,
                             const boost::shared_ptr<ShaderConsts>& consts)
{
    ZOV_PROFILE("zov::DrawTools::PushDrawTris", "Render");
    // The room test divides rather than computing 3 * n, which could overflow. With 4096 vertex
    // slots and 4090 used, at most 2 triangles fit, and any larger n drops the whole call.
    if (n <= 0 || !vertices || n > (mMaxTriVertices - mTriCount) / 3)
        return;
    // Join comes first: if it refuses, nothing is copied and mTriCount is unchanged.
    if (!Join(mTriBatches, mTriBatchCount, mMaxTris, true, shader, consts, mTriCount, n))
        return;
    TriVertex* out = &mTris[mTriCount];
    std::memcpy(out, vertices, sizeof(TriVertex) * 3 * n);
    StageMapping mapping;
    // The stage-0 mapping is baked into the copied vertices with the animation frame current at
    // push time.
    if (GetStageMapping(shader, consts, mapping))
        for (int i = 0; i < 3 * n; ++i)
            mapping.Apply(out[i].u, out[i].v);
    mTriCount += 3 * n;
}

void DrawTools::PushDraw2DSprite(const float& x, const float& y, const float& width, const float& height,
                                 const int32_t& angle, const ARGB& color, const boost::shared_ptr<Shader>& shader,
                                 const boost::shared_ptr<ShaderConsts>& consts, const float& u0, const float& v0,
                                 const float& u1, const float& v1, const float& z, const float& rhw,
                                 const bool& exact)
{
    ZOV_PROFILE("zov::DrawTools::PushDraw2DSprite", "Render");
    // Like lines, a sprite is accepted only while mSpriteCount + 4 is below mMaxSpriteVertices.
    if (mSpriteCount + 4 >= mMaxSpriteVertices)
        return;
    if (!Join(mSpriteBatches, mSpriteBatchCount, mMaxSprites, false, shader, consts, mSpriteCount, 1))
        return;

    // Only the two opposite corners are mapped, then spread over the four vertices.
    float tu0 = u0, tv0 = v0, tu1 = u1, tv1 = v1;
    StageMapping mapping;
    if (GetStageMapping(shader, consts, mapping)) {
        mapping.Apply(tu0, tv0);
        mapping.Apply(tu1, tv1);
    }

    SpriteVertex* v = &mSprites[mSpriteCount];
    for (int i = 0; i < 4; ++i) {
        v[i].z = z;
        v[i].rhw = rhw;
        v[i].color = color.value;
    }
    // Vertex order is 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, the order the quad
    // index table expects.
    v[0].u = tu0;
    v[0].v = tv0;
    v[1].u = tu1;
    v[1].v = tv0;
    v[2].u = tu0;
    v[2].v = tv1;
    v[3].u = tu1;
    v[3].v = tv1;

    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    if (angle == 0) {
        // (x, y) is the centre. Non-exact example: x = 10.7 and width 4 give a left edge of 8.7,
        // which becomes 7.5, and a right edge of 12.7, which becomes 11.5.
        float left = x - hw, right = x + hw, top = y - hh, bottom = y + hh;
        if (!exact) {
            // Pre-transformed vertices sample texel centres on pixel edges.
            left = Truncate(left) - 0.5f;
            right = Truncate(right) - 0.5f;
            top = Truncate(top) - 0.5f;
            bottom = Truncate(bottom) - 0.5f;
        }
        v[0].x = left;
        v[0].y = top;
        v[1].x = right;
        v[1].y = top;
        v[2].x = left;
        v[2].y = bottom;
        v[3].x = right;
        v[3].y = bottom;
    } else {
        const float c = Math::Instance()->Cos(angle);
        const float s = Math::Instance()->Sin(angle);
        float a, b, d, e;
        if (exact) {
            a = hw * c;
            b = hh * s;
            d = -hw * s;
            e = hh * c;
        } else {
            // Corner 0 here is (-hw, -hh) rotated by angle about (x, y): x - hw c + hh s, y - hw s
            // - hh c. The other corners flip the signs of a and d, or of b and e. Each result is
            // then truncated and moved half a pixel.
            a = hw * c;
            b = hw * s;
            d = -hh * s;
            e = hh * c;
        }
        v[0].x = Truncate(x - a - d) + 0.5f;
        v[0].y = Truncate(y - b - e) + 0.5f;
        v[1].x = Truncate(x + a - d) + 0.5f;
        v[1].y = Truncate(y + b - e) + 0.5f;
        v[2].x = Truncate(x - a + d) + 0.5f;
        v[2].y = Truncate(y - b + e) + 0.5f;
        v[3].x = Truncate(x + a + d) + 0.5f;
        v[3].y = Truncate(y + b + e) + 0.5f;
    }
    mSpriteCount += 4;
}

void DrawTools::PushDraw3DSprite(const Vec3& position, const float& halfWidth, const float& halfHeight,
                                 const int32_t& angle, const ARGB& color, const boost::shared_ptr<Shader>& shader,
                                 const boost::shared_ptr<ShaderConsts>& consts, const float& u0, const float& v0,
                                 const float& u1, const float& v1)
{
    Render* render = Render::Instance();
    IDirect3DDevice8* device = render->GetDevice();
    if (!device)
        return;
    const Mat4& vp = render->GetViewProjection();
    const float px = position.x, py = position.y, pz = position.z;
    // The view-projection is row-vector: column 3 gives clip w, so rhw is 1 / w, and column 2
    // gives clip z, so depth is z / w.
    const float rhw = 1.0f / (px * vp.m[0][3] + py * vp.m[1][3] + pz * vp.m[2][3] + vp.m[3][3]);
    const float depth = (px * vp.m[0][2] + py * vp.m[1][2] + pz * vp.m[2][2] + vp.m[3][2]) * rhw;
    // A point behind the camera, at or past the far plane, or yielding a NaN is dropped.
    if (!(depth >= 0.0f && depth < 1.0f))
        return;
    D3DVIEWPORT8 viewport;
    D3DMATRIX projection;
    if (Failed(device->GetViewport(&viewport)) || Failed(device->GetTransform(D3DTS_PROJECTION, &projection)))
        return;
    const float w = static_cast<float>(viewport.Width);
    const float h = static_cast<float>(viewport.Height);
    // Clip x and y become pixels: x runs from -1..1 to the viewport's left..right, and y is
    // flipped so that +1 is the top.
    const float sx = ((px * vp.m[0][0] + py * vp.m[1][0] + pz * vp.m[2][0] + vp.m[3][0]) * rhw + 1.0f) * w * 0.5f +
                     static_cast<float>(viewport.X);
    const float sy = (1.0f - (px * vp.m[0][1] + py * vp.m[1][1] + pz * vp.m[2][1] + vp.m[3][1]) * rhw) * h * 0.5f +
                     static_cast<float>(viewport.Y);
    // Pixels per world unit at this depth. With a width of 800, a projection x scale of 1.5 and w
    // = 10 this is 60, so a halfWidth of 0.5 gives a sprite 60 pixels wide.
    const float s = w * 0.5f * rhw * (projection.m[0][0] + projection.m[3][0]);
    // depth and rhw travel with the sprite so that it sits at the point's depth.
    PushDraw2DSprite(sx, sy, 2.0f * halfWidth * s, 2.0f * halfHeight * s, angle, color, shader, consts, u0, v0, u1,
                     v1, depth, rhw, false);
}

void DrawTools::PushDraw3DSprite(const Vec3& position, const float& halfSize, const int32_t& angle,
                                 const ARGB& color, const boost::shared_ptr<Shader>& shader,
                                 const boost::shared_ptr<ShaderConsts>& consts, const float& u0, const float& v0,
                                 const float& u1, const float& v1)
{
    PushDraw3DSprite(position, halfSize, halfSize, angle, color, shader, consts, u0, v0, u1, v1);
}

void DrawTools::PushDraw2DText(const Font& font, const float& x, const float& y, const float& scaleX,
                               const float& scaleY, const std::wstring& text, const ARGB& color,
                               const boost::shared_ptr<ShaderConsts>& consts, const float& z, const float& rhw)
{
    ZOV_PROFILE("zov::DrawTools::PushDraw2DText", "Render");
    if (!font.GetShader())
        return;
    // The sink keeps pointers to the font's shader and to consts; it is used only inside the
    // FormatString call below.
    TextGlyphSink sink = {this, &font.GetShader(), &consts, x, y, scaleX, scaleY, z, rhw, color};
    (void)font.FormatString(text, text.size(), sink, -1.0f); // fails only without a shader, tested above
}

void DrawTools::FlushLines()
{
    ZOV_PROFILE("zov::DrawTools::FlushLines", "Render");
    if (mLineCount == 0)
        return;
    Render* render = Render::Instance();
    if (IDirect3DDevice8* device = render->GetDevice()) {
        // The four states changed below are saved first and restored after the draw.
        const DWORD blend = render->GetRenderState(RS_ALPHABLENDENABLE);
        const DWORD src = render->GetRenderState(RS_SRCBLEND);
        const DWORD dest = render->GetRenderState(RS_DESTBLEND);
        const DWORD lighting = render->GetRenderState(RS_LIGHTING);
        render->SetRenderState(RS_ALPHABLENDENABLE, TRUE);
        render->SetRenderState(RS_SRCBLEND, D3DBLEND_SRCALPHA);
        render->SetRenderState(RS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        render->SetRenderState(RS_LIGHTING, FALSE);
        render->SetTexture(boost::shared_ptr<ITexture>(), 0);
        render->SetTransform(D3DTS_WORLD, Mat4());
        render->SetVertexShader(kLineFvf);
        // Drawn from the CPU array without a vertex buffer; the primitive count is lines, half the
        // vertex count.
        device->DrawPrimitiveUP(D3DPT_LINELIST, mLineCount / 2, mLines.data(), sizeof(LineVertex));
        render->SetRenderState(RS_ALPHABLENDENABLE, blend);
        render->SetRenderState(RS_SRCBLEND, src);
        render->SetRenderState(RS_DESTBLEND, dest);
        render->SetRenderState(RS_LIGHTING, lighting);
        render->GetStatistics().lines += mLineCount / 2;
    }
    // The count restarts even without a device, so queued lines are dropped rather than kept for
    // the next frame.
    mLineCount = 0;
}

void DrawTools::DrawBatches(bool triangles, const Batch* batches, int32_t count)
{
    // Used when a batch carries no constants.
    static const ShaderConsts kNoConsts;
    Render* render = Render::Instance();
    IDirect3DDevice8* device = render->GetDevice();
    FrameStatistics& stats = render->GetStatistics();
    for (int32_t i = 0; i < count; ++i) {
        const Batch& batch = batches[i];
        // DrawWithShader decides when draw runs. batch and stats are captured by reference for
        // that call. batches and triangles count each time draw runs, while userTriangles and
        // sprites count once per batch.
        boost::function0<void> draw;
        if (triangles) {
            draw = [device, &batch, &stats] {
                // batch.first is the starting vertex and batch.count the number of triangles.
                device->DrawPrimitive(D3DPT_TRIANGLELIST, batch.first, batch.count);
                ++stats.batches;
                stats.triangles += batch.count;
            };
        } else {
            draw = [device, &batch, &stats] {
                // Sprite batches index the shared quad table. first is a vertex index, 4 per
                // sprite, so the start index is first / 4 * 6, written as first / 2 * 3: the third
                // sprite (first = 8) starts at index 12. Each sprite is two triangles.
                device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, batch.first, 4 * batch.count, batch.first / 2 * 3,
                                             2 * batch.count);
                ++stats.batches;
                stats.triangles += 2 * batch.count;
            };
        }
        render->DrawWithShader(batch.shader, batch.consts ? *batch.consts : kNoConsts, draw);
        if (triangles)
            stats.userTriangles += batch.count;
        else
            stats.sprites += batch.count;
    }
}

void DrawTools::FlushTrisAndSprites()
{
    ZOV_PROFILE("zov::DrawTools::FlushTrisAndSprites", "Render");
    Render* render = Render::Instance();
    // A kind whose vertices could not be uploaded is not drawn this frame:
    // its buffer would hold stale or no vertices.
    bool trisReady = false, spritesReady = false;
    if (render->GetDevice()) {
        if (mTriCount > 0) {
            // Locked with discard, so the upload gets fresh memory instead of waiting on earlier
            // draws.
            if (void* data = mTriBuffer.Lock(0, mTriCount, true)) {
                std::memcpy(data, mTris.data(), sizeof(TriVertex) * mTriCount);
                render->SetTransform(D3DTS_WORLD, Mat4());
                mTriBuffer.Unlock();
                trisReady = true;
            }
        }
        if (mSpriteCount > 0) {
            if (void* data = mSpriteBuffer.Lock(0, mSpriteCount, true)) {
                std::memcpy(data, mSprites.data(), sizeof(SpriteVertex) * mSpriteCount);
                mQuadIndices.Set();
                mSpriteBuffer.Unlock();
                // Sprites also need the quad indices; without that buffer they are not drawn.
                spritesReady = mQuadIndices.GetBuffer() != nullptr;
            }
        }
    }

    int32_t triBatch = 0, spriteBatch = 0;
    // Runs replay push order across the two kinds. Each kind's cursor advances even when that kind
    // is not ready, so later runs still find their own batches.
    for (int32_t r = 0; r < mRunCount; ++r) {
        const int32_t count = static_cast<int32_t>(mRuns[r] & kRunCountMask);
        if (mRuns[r] & kRunTriangles) {
            if (trisReady) {
                // Rebound for every run, since a run of the other kind may have bound its own
                // buffer in between.
                mTriBuffer.Set(0);
                DrawBatches(true, &mTriBatches[triBatch], count);
            }
            triBatch += count;
        } else {
            if (spritesReady) {
                mSpriteBuffer.Set(0);
                DrawBatches(false, &mSpriteBatches[spriteBatch], count);
            }
            spriteBatch += count;
        }
    }

    // All counts restart whether or not anything was drawn; the batches' shader pointers stay
    // until they are overwritten or Release clears them.
    mRunCount = 0;
    mTriCount = 0;
    mTriBatchCount = 0;
    mSpriteCount = 0;
    mSpriteBatchCount = 0;
}

} // namespace zov
