/*
 * Builds and draws one picture piece from its outline. The outline is kept as offsets, and the
 * triangles and paper-edge strips are rebuilt from it only when SetPosition or CombineEdge runs.
 * CombineEdge clears an edge's paperEdge flag, launches a row of spark emitters along that edge
 * and rebuilds, so the strip for that edge disappears. SetPosition passes the new pixel position
 * to the sparks. UpdateEmitters drops emitters whose Update reports them finished. Render draws
 * the fill with the paper shader, then the mask over it if the piece is lit, then the edge strips
 * and the sparks.
 */
#include "game/process/Piece.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/process/PictureFrame.h"

#include "engine/core/FastSqrt.h"
#include "engine/core/Vec3.h"
#include "engine/media/ShaderConsts.h"

#include <algorithm>
#include <cmath>

namespace {

const uint32_t kWhite = 0xFFFFFFFF;
const uint32_t kPaperEdgeColour = 0xFF201005;
// The paper edge's half width, and the length over which its texture repeats.
const float kEdgeHalfWidth = 5.0f;
const float kEdgeTile = 150.0f;
// Within this of the unit square's side counts as on it.
const float kBorder = 0.001f;

zov::DrawTools::TriVertex Vertex(const zov::Vec2& p, uint32_t colour, float u, float v)
{
    return zov::DrawTools::TriVertex{p.x, p.y, 0.0f, colour, u, v};
}

} // namespace

AssembleImageGame::Piece::Piece(const zov::Vec2& home, const std::vector<OutlinePoint>& outline,
                                const boost::shared_ptr<zov::Shader>& maskShader,
                                const boost::shared_ptr<zov::Shader>& stripShader)
    : mHome(home), mOutline(outline), mLit(false), mWidth(0.0f), mHeight(0.0f), mMaskShader(maskShader),
      mStripShader(stripShader)
{
    // An empty outline leaves the size at zero and the box centre at its default.
    if (!mOutline.empty()) {
        float minX = mOutline[0].x, maxX = minX, minY = mOutline[0].y, maxY = minY;
        for (const OutlinePoint& p : mOutline) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        mWidth = maxX - minX;
        mHeight = maxY - minY;
        mBoxCentre = zov::Vec2((minX + maxX) / 2, (minY + maxY) / 2);
    }
    // The piece starts at (0, 0), not at home. This call builds the first geometry; there are no
    // emitters yet to move.
    SetPosition(zov::Vec2(0.0f, 0.0f));
}

const OutlinePoint& AssembleImageGame::Piece::Cyclic(int k) const
{
    const int n = static_cast<int>(mOutline.size());
    // The double modulo wraps negative indices as well: with k = -1 and n = 4 it gives 3.
    return mOutline[((k % n) + n) % n];
}

zov::Vec2 AssembleImageGame::Piece::GetPoint(int k) const
{
    const OutlinePoint& p = Cyclic(k);
    return zov::Vec2(mPosition.x + p.x, mPosition.y + p.y);
}

zov::Vec2 AssembleImageGame::Piece::GetEdgeMidpoint(int k) const
{
    return (GetPoint(k) + GetPoint(k + 1)) * 0.5f;
}

void AssembleImageGame::Piece::SetPosition(const zov::Vec2& position)
{
    mPosition = position;
    // The geometry is rebuilt before the sparks are told the new pixel position, so the sparks
    // follow the piece.
    RebuildGeometry();
    if (mEmitters.empty())
        return;
    const PictureFrame frame = PictureFrame::Current();
    const zov::Vec2 model = frame.ToPixels(mPosition);
    EffectParams params;
    params["model_position"] = zov::Vec3(model.x, model.y, 0.0f);
    for (const boost::shared_ptr<Effect>& emitter : mEmitters)
        emitter->SetParams(params);
}

void AssembleImageGame::Piece::RebuildGeometry()
{
    mFill.clear();
    mEdges.clear();
    const int n = static_cast<int>(mOutline.size());
    // Fans from corner 0, giving n - 2 triangles. Five corners give (0,1,2), (0,2,3) and (0,3,4),
    // which covers a convex outline exactly. Fewer than three corners give no fill.
    for (int k = 2; k < n; ++k) {
        for (int corner : {0, k - 1, k})
            mFill.push_back(Vertex(GetPoint(corner), kWhite, mOutline[corner].u, mOutline[corner].v));
    }
    for (int k = 0; k < n; ++k) {
        const OutlinePoint& a = mOutline[k];
        const OutlinePoint& b = Cyclic(k + 1);
        if (!a.paperEdge)
            continue;
        // The picture's own border shows no paper edge.
        if ((a.u < kBorder && b.u < kBorder) || (a.v < kBorder && b.v < kBorder) ||
            (a.u > 1.0f - kBorder && b.u > 1.0f - kBorder) || (a.v > 1.0f - kBorder && b.v > 1.0f - kBorder))
            continue;
        AddEdgeStrip(GetPoint(k), GetPoint(k + 1));
    }
}

void AssembleImageGame::Piece::AddEdgeStrip(const zov::Vec2& p, const zov::Vec2& q)
{
    // Always from the lower end up, so the strip's texture runs the same way
    // on both pieces of a shared edge.
    const zov::Vec2 start = p.y > q.y ? p : q;
    const zov::Vec2 end = p.y > q.y ? q : p;
    const zov::Vec2 along = end - start;
    const float length = along.Length();
    const zov::Vec2 d = along.GetNormalized();
    // The normal is perpendicular to the unit direction and scaled by the half width, so the strip
    // is 10 units wide.
    const zov::Vec2 normal = zov::Vec2(d.y, -d.x) * kEdgeHalfWidth;
    // A 300-unit edge repeats the texture twice along the strip.
    const float repeat = length / kEdgeTile;
    const auto a = Vertex(start - normal, kPaperEdgeColour, 0.0f, 0.0f);
    const auto b = Vertex(start + normal, kPaperEdgeColour, 0.0f, 1.0f);
    const auto c = Vertex(end - normal, kPaperEdgeColour, repeat, 0.0f);
    const auto e = Vertex(end + normal, kPaperEdgeColour, repeat, 1.0f);
    // The two triangles (a, b, c) and (c, b, e) make up the quad.
    mEdges.insert(mEdges.end(), {a, b, c, c, b, e});
}

bool AssembleImageGame::Piece::IsConvex() const
{
    const int n = static_cast<int>(mOutline.size());
    if (n < 3)
        return false;
    for (int k = 0; k < n; ++k) {
        const OutlinePoint& p = mOutline[k];
        const OutlinePoint& r = Cyclic(k + 1);
        const OutlinePoint& s = Cyclic(k + 2);
        // This is the z of the cross product of two consecutive edges in texture space. Every
        // corner must stay at or below 0.001, so slightly positive turns from nearly straight
        // corners still pass.
        const float cross = (r.u - p.u) * (s.v - r.v) - (r.v - p.v) * (s.u - r.u);
        // A NaN corner fails too.
        if (!(cross <= 0.001f))
            return false;
    }
    return true;
}

bool AssembleImageGame::Piece::Contains(float x, float y) const
{
    // The outline points are in picture coordinates, so the query point is converted to them
    // first.
    const zov::Vec2 p = PictureFrame::Current().FromInterface(zov::Vec2(x, y));
    const int n = static_cast<int>(mOutline.size());
    int crossings = 0;
    for (int k = 0; k < n; ++k) {
        const zov::Vec2 a = GetPoint(k), b = GetPoint(k + 1);
        // Nearly horizontal edges are skipped, which avoids dividing by a near-zero height.
        if (std::fabs(b.y - a.y) < 0.01f)
            continue;
        const float t = (p.y - a.y) / (b.y - a.y);
        // Counts the edges crossed by a ray from p towards +x. An odd count means p is inside; a
        // point inside a square crosses only the right side.
        if (t >= 0.0f && t <= 1.0f && a.x + t * (b.x - a.x) >= p.x)
            ++crossings;
    }
    return (crossings & 1) != 0;
}

void AssembleImageGame::Piece::CombineEdge(int k)
{
    const int n = static_cast<int>(mOutline.size());
    // Wraps k the same way Cyclic does, so the flag is cleared on the edge that is drawn.
    k = ((k % n) + n) % n;
    mOutline[k].paperEdge = false;
    const zov::Vec2 from(mOutline[k].x, mOutline[k].y);
    const zov::Vec2 to(Cyclic(k + 1).x, Cyclic(k + 1).y);
    const float length = zov::FastSqrt((to - from).LengthSq());
    // Places one emitter per two units of edge length, with at least two so that count - 1 never
    // reaches zero. A 100-unit edge gets 50 emitters spaced 100/49 apart.
    const int count = std::max(2, static_cast<int>(length * 0.5f));
    const PictureFrame frame = PictureFrame::Current();
    const zov::Vec2 model = frame.ToPixels(mPosition);
    const zov::Vec2 step = (to - from) / static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i) {
        const boost::shared_ptr<Effect> emitter = EffectsManager::Instance()->Create("fx_particle_system");
        // If an effect cannot be created, it is skipped and the edge gets fewer sparks.
        if (!emitter)
            continue;
        const zov::Vec2 at = frame.ToPixels(from + step * static_cast<float>(i));
        EffectParams params;
        params["ps_file"] = std::string("resources\\effects\\fx_edge_combine.ps");
        params["post_interface_render"] = true;
        params["emitter_position"] = zov::Vec3(at.x, at.y, 0.0f);
        params["model_position"] = zov::Vec3(model.x, model.y, 0.0f);
        emitter->Init(params);
        emitter->SetParams(params);
        mEmitters.push_back(emitter);
    }
    // Rebuilding removes this edge's strip, because its paperEdge flag is now false.
    RebuildGeometry();
}

void AssembleImageGame::Piece::Render(const boost::shared_ptr<zov::Shader>& paper)
{
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    // The same empty constants pointer is passed to every draw.
    const boost::shared_ptr<zov::ShaderConsts> consts;
    // Vertex counts become triangle counts: three vertices per triangle.
    const int fill = static_cast<int>(mFill.size() / 3);
    if (fill > 0) {
        tools.PushDrawTris(fill, mFill.data(), paper, consts);
        // A lit piece draws its fill a second time with the mask shader over the paper.
        if (mLit)
            tools.PushDrawTris(fill, mFill.data(), mMaskShader, consts);
    }
    if (!mEdges.empty())
        tools.PushDrawTris(static_cast<int>(mEdges.size() / 3), mEdges.data(), mStripShader, consts);
    for (const boost::shared_ptr<Effect>& emitter : mEmitters)
        emitter->Render();
}

void AssembleImageGame::Piece::UpdateEmitters(uint32_t dt)
{
    // An emitter is erased when its Update returns true.
    mEmitters.erase(std::remove_if(mEmitters.begin(), mEmitters.end(),
                                   [dt](const boost::shared_ptr<Effect>& e) { return e->Update(dt); }),
                    mEmitters.end());
}
