#pragma once

#include "engine/core/AABB.h"
#include "engine/core/ARGB.h"
#include "engine/core/Mat4.h"
#include "engine/core/OBB.h"
#include "engine/core/Vec3.h"
#include "engine/media/IndexBuffer.h"
#include "engine/media/VertexBuffer.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class Font;
class Shader;
class ShaderConsts;

// Collects the frame's lines, triangles, screen sprites and text and draws
// them at the end of the frame with as few draw calls as it can: pushes in a
// row with the same shader (by id) and the same constants object join one
// batch. Triangle and sprite batches keep their push order as runs of
// batches of one kind. A push that does not fit is dropped without a word.
class DrawTools : private boost::noncopyable {
public:
    // The vertex buffers' layouts.
    struct LineVertex {
        float x, y, z;
        uint32_t color;
    };
    struct TriVertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    struct SpriteVertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    static constexpr DWORD kLineFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    static constexpr DWORD kTriFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    static constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    // One draw call: count triangles (triangle batch) or quads (sprite batch)
    // from the first vertex on.
    struct Batch {
        boost::shared_ptr<Shader> shader;
        boost::shared_ptr<ShaderConsts> consts;
        int32_t first;
        int32_t count;
    };
    // Bits 0-14: consecutive batches of one kind; bit 16: triangle batches.
    typedef uint32_t BatchRun;
    static constexpr uint32_t kRunCountMask = 0x7FFF;
    static constexpr uint32_t kRunTriangles = 0x10000;

    // The most quads the 16-bit quad indices reach.
    static constexpr int32_t kMaxSprites = 16384;
    // Far beyond any frame's need, and within the 0xFFFFF primitives one
    // draw call takes (all lines go in one call, a triangle batch in one);
    // config.ini values above them are lowered with a warning.
    static constexpr int32_t kMaxLines = 1 << 20;
    static constexpr int32_t kMaxTris = 1 << 18;

    // Glyph callback of PushDraw2DText: one sprite per glyph.
    struct TextGlyphSink {
        DrawTools* tools;
        const boost::shared_ptr<Shader>* shader;
        const boost::shared_ptr<ShaderConsts>* consts;
        float x, y, scaleX, scaleY, z, rhw;
        ARGB color;

        void operator()(const float& gx, const float& gy, const float& gw, const float& gh, const float& u0,
                        const float& v0, const float& u1, const float& v1) const;
    };

    DrawTools();
    ~DrawTools();

    // Sizes the arrays from "r_maxsprites", "r_maxtris" and "r_maxlines" and
    // creates the buffers; the device must exist.
    void Init();
    void Release();

    void PushDrawLine(const Vec3& from, const Vec3& to, const ARGB& fromColor, const ARGB& toColor);
    void PushDrawLine(const Vec3& from, const Vec3& to, const ARGB& color);
    void PushDrawOBB(const Primitives::OBB& box, const ARGB& color);
    void PushDrawAABB(const Primitives::AABB& box, const Mat4& transform, const ARGB& color);
    // n triangles from 3n vertices.
    void PushDrawTris(const int& n, const TriVertex* vertices, const boost::shared_ptr<Shader>& shader,
                      const boost::shared_ptr<ShaderConsts>& consts);
    // A screen quad centred on (x, y) in pixels, rotated by angle (1/65536
    // turn, 0: not rotated). Without exact the corners land on pixel edges.
    void PushDraw2DSprite(const float& x, const float& y, const float& width, const float& height,
                          const int32_t& angle, const ARGB& color, const boost::shared_ptr<Shader>& shader,
                          const boost::shared_ptr<ShaderConsts>& consts, const float& u0, const float& v0,
                          const float& u1, const float& v1, const float& z, const float& rhw, const bool& exact);
    // A quad facing the screen at a world position; half extents in world units.
    void PushDraw3DSprite(const Vec3& position, const float& halfWidth, const float& halfHeight,
                          const int32_t& angle, const ARGB& color, const boost::shared_ptr<Shader>& shader,
                          const boost::shared_ptr<ShaderConsts>& consts, const float& u0, const float& v0,
                          const float& u1, const float& v1);
    void PushDraw3DSprite(const Vec3& position, const float& halfSize, const int32_t& angle, const ARGB& color,
                          const boost::shared_ptr<Shader>& shader, const boost::shared_ptr<ShaderConsts>& consts,
                          const float& u0, const float& v0, const float& u1, const float& v1);
    // A text with its top-left corner at (x, y), in the font's shader.
    void PushDraw2DText(const Font& font, const float& x, const float& y, const float& scaleX, const float& scaleY,
                        const std::wstring& text, const ARGB& color, const boost::shared_ptr<ShaderConsts>& consts,
                        const float& z, const float& rhw);

    void FlushLines();
    void FlushTrisAndSprites();

    // What is queued, for tests and tools.
    int32_t GetLineVertexCount() const { return mLineCount; }
    int32_t GetTriVertexCount() const { return mTriCount; }
    int32_t GetSpriteVertexCount() const { return mSpriteCount; }
    int32_t GetTriBatchCount() const { return mTriBatchCount; }
    int32_t GetSpriteBatchCount() const { return mSpriteBatchCount; }
    int32_t GetRunCount() const { return mRunCount; }
    const BatchRun* GetRuns() const { return mRuns.data(); }
    const Batch* GetTriBatches() const { return mTriBatches.data(); }
    const Batch* GetSpriteBatches() const { return mSpriteBatches.data(); }
    const LineVertex* GetLineVertices() const { return mLines.data(); }
    const TriVertex* GetTriVertices() const { return mTris.data(); }
    const SpriteVertex* GetSpriteVertices() const { return mSprites.data(); }
    int32_t GetMaxSprites() const { return mMaxSprites; }
    int32_t GetMaxTris() const { return mMaxTris; }
    int32_t GetMaxLines() const { return mMaxLines; }
    VertexBuffer& GetTriBuffer() { return mTriBuffer; }
    VertexBuffer& GetSpriteBuffer() { return mSpriteBuffer; }
    IndexBuffer& GetQuadIndices() { return mQuadIndices; }

private:
    // Joins the last batch of the kind or starts a new one; false when the
    // batch array or the run list is full.
    bool Join(std::vector<Batch>& batches, int32_t& batchCount, int32_t capacity, bool triangles,
              const boost::shared_ptr<Shader>& shader, const boost::shared_ptr<ShaderConsts>& consts,
              int32_t first, int32_t count);
    void DrawBatches(bool triangles, const Batch* batches, int32_t count);

    std::vector<LineVertex> mLines;
    std::vector<TriVertex> mTris;
    std::vector<Batch> mTriBatches;
    std::vector<SpriteVertex> mSprites;
    std::vector<Batch> mSpriteBatches;
    std::vector<BatchRun> mRuns;

    int32_t mLineCount;
    int32_t mTriCount;
    int32_t mTriBatchCount;
    int32_t mSpriteCount;
    int32_t mSpriteBatchCount;
    int32_t mRunCount;

    int32_t mMaxLines;
    int32_t mMaxTris;
    int32_t mMaxSprites;
    int32_t mMaxTriVertices;
    int32_t mMaxSpriteVertices;
    int32_t mMaxRuns;

    VertexBuffer mTriBuffer;
    VertexBuffer mSpriteBuffer;
    IndexBuffer mQuadIndices;
};

} // namespace zov
