/*
 * Cuts a picture into pieces along the cells that VoronoiDiagram builds around random sites, and
 * lets the mouse drag groups of joined pieces until their shared edges snap. Setup repeats TryCut
 * until a cut passes all of these checks: finite points near the unit square, exactly four corner
 * points, outlines that tile the square, pieces no larger than the picture, and convex pieces
 * only. Joins are kept as a 64-bit neighbour mask per piece; a group is every piece reachable
 * through those masks. Group moves keep each member's offset from its home.
 */
#include "game/process/AssembleImageGame.h"

#include "game/app/PrecacheTaskMakers.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/process/PictureFrame.h"
#include "game/process/Piece.h"
#include "game/process/VoronoiDiagram.h"

#include "engine/core/Log.h"
#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"
#include "engine/media/Shader.h"
#include "engine/ui/UIObject.h"

#include "platform/host/Platform.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Indexed by ESample, so the order must match ES_TAKE, ES_DROP, ES_COLORIZE, ES_COMBINE.
const char* const kSampleNames[AssembleImageGame::ES_SAMPLES] = {
    "sounds\\piece_take.sample", "sounds\\piece_drop.sample", "sounds\\image_colorize.sample",
    "sounds\\edge_combine.sample"};
const char* const kMaskShader = "textures\\locations\\paper_mask.shader";
const char* const kStripShader = "textures\\sfx\\stream_alpha.shader";
const char* const kColourSparks = "resources\\effects\\fx_colorize_image.ps";
const char* const kEdgeSparks = "resources\\effects\\fx_edge_combine.ps";

const uint32_t kPlayRandomVariant = 1;
// Within this of a side of the unit square counts as on it.
const float kBorder = 0.001f;
// Pieces tile the picture when their areas make the unit square within this.
const double kTiling = 1e-4;

float Unit()
{
    // Scaled by 32767, so a result in 0 .. 32767 maps to 0 .. 1.
    return static_cast<float>(plat::rand()) / 32767.0f;
}

bool IsCorner(float u, float v)
{
    // Near both a vertical and a horizontal side: (0.0005, 0.9995) is a corner, while (0.0005,
    // 0.5) is not.
    return (u < kBorder || u > 1.0f - kBorder) && (v < kBorder || v > 1.0f - kBorder);
}

bool IsFinite(float f)
{
    return std::isfinite(f);
}

// Twice the signed area of the triangle (a, b, c) in the unit square.
double Cross(double ax, double ay, double bx, double by, double cx, double cy)
{
    // Example: (0,0), (1,0), (0,1) gives 1, and reversing the order gives -1.
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The piece's area in the unit square when it holds its site, else -1: the
// fan from the site covers the outline exactly when the site lies inside.
double AreaHoldingSite(const std::vector<OutlinePoint>& outline, const zov::Vec2& site)
{
    // area sums the signed shoelace triangles from the origin; fan sums the unsigned triangles
    // from the site. Example with the unit square: site (0.5,0.5) gives fan 2 and area 2, so the
    // result is 1. Site (2,0.5) gives fan 4, so the result is -1.
    double area = 0.0, fan = 0.0;
    for (size_t k = 0; k < outline.size(); ++k) {
        const OutlinePoint& p = outline[k];
        // The modulo closes the outline back to its first point.
        const OutlinePoint& q = outline[(k + 1) % outline.size()];
        area += Cross(0.0, 0.0, p.u, p.v, q.u, q.v);
        fan += std::fabs(Cross(site.x, site.y, p.u, p.v, q.u, q.v));
    }
    // The absolute value makes the winding direction irrelevant.
    area = std::fabs(area);
    return std::fabs(fan - area) <= kTiling ? area / 2.0 : -1.0;
}

// Whether the outlines each hold their site and together make the picture.
bool TilesPicture(const std::vector<std::vector<OutlinePoint>>& outlines, const std::vector<zov::Vec2>& sites)
{
    double area = 0.0;
    for (size_t j = 0; j < outlines.size(); ++j) {
        // Needs at least as many sites as outlines.
        const double piece = AreaHoldingSite(outlines[j], sites[j]);
        if (piece < 0.0)
            return false;
        area += piece;
    }
    // A region left to no piece makes the sum fall short of 1.
    return std::fabs(area - 1.0) <= kTiling;
}

} // namespace

AssembleImageGame::AssembleImageGame()
    : mState(EAIS_ASSEMBLE), mStateTime(0), mHovered(-1), mPictureSize(kWidth, kHeight), mSetupAttempts(0)
{
    // No piece starts joined and every strip starts at zero.
    std::memset(mJoined, 0, sizeof(mJoined));
    std::memset(mStrips, 0, sizeof(mStrips));
    for (int i = 0; i < ES_SAMPLES; ++i)
        mSamples[i] = zov::g_sampleCache.Get(kSampleNames[i]);
    mMaskShader = zov::g_shaderCache.Get(kMaskShader);
    mStripShader = zov::g_shaderCache.Get(kStripShader);
}

AssembleImageGame::~AssembleImageGame()
{
    StopColourEmitters();
}

// Queues a precache task for each effect, sample and shader name the game uses.
void AssembleImageGame::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeParticlePrecacheTask(kColourSparks));
    tasks.push_back(MakeParticlePrecacheTask(kEdgeSparks));
    for (const char* sample : kSampleNames)
        tasks.push_back(MakeSamplePrecacheTask(sample));
    tasks.push_back(MakeShaderPrecacheTask(kMaskShader));
    tasks.push_back(MakeShaderPrecacheTask(kStripShader));
}

int AssembleImageGame::GetPieceCount() const
{
    return static_cast<int>(mPieces.size());
}

AssembleImageGame::Piece& AssembleImageGame::GetPiece(int index)
{
    // Not bounds checked: index must be in 0 .. GetPieceCount() - 1.
    return mPieces[index];
}

const AssembleImageGame::Piece& AssembleImageGame::GetPiece(int index) const
{
    return mPieces[index];
}

void AssembleImageGame::SetPictureSize(float width, float height)
{
    mPictureSize = zov::Vec2(width, height);
}

void AssembleImageGame::SetPictureOffset(float x, float y)
{
    mPictureOffset = zov::Vec2(x, y);
}

void AssembleImageGame::PlaySample(ESample which)
{
    if (mSamples[which])
        (void)zov::Audio::Instance()->PlaySample(mSamples[which], kPlayRandomVariant);
}

// Cutting ---------------------------------------------------------------------

void AssembleImageGame::Setup(int count)
{
    // Fewer than three sites never give four picture corners, and the
    // joined matrix holds 64 pieces: both would loop or overflow.
    const int n = std::min(std::max(count, 3), kMaxPieces);
    // Setup(2) cuts 3 pieces and Setup(100) cuts 64, each with a warning.
    if (n != count)
        zov::LogWarning("AssembleImageGame: %d pieces asked for, cutting %d", count, n);
    mSetupAttempts = 0;
    // There is no cap on attempts; the count is 1 when the first cut passes.
    do {
        ++mSetupAttempts;
    } while (!TryCut(n));
}

bool AssembleImageGame::TryCut(int n)
{
    const PictureFrame frame = PictureFrame::Current();
    mPieces.clear();
    // Starts as the identity. Each position j then swaps with a strictly later one, which leaves a
    // single n-cycle: for n = 3 this gives 1,2,0 or 2,0,1, never 0,2,1.
    mOrder.resize(n);
    for (int j = 0; j < n; ++j)
        mOrder[j] = j;
    // A random cycle: every piece leaves its place.
    for (int j = 0; j + 1 < n; ++j)
        std::swap(mOrder[j], mOrder[j + 1 + plat::rand() % (n - 1 - j)]);
    mLinks.clear();
    mHovered = -1;
    // Each attempt clears first, so a rejected attempt's partial pieces and links are dropped by
    // the next one.
    std::memset(mJoined, 0, sizeof(mJoined));

    std::vector<zov::Vec2> sites(n);
    for (zov::Vec2& site : sites) {
        // y is drawn before x; swapping the draws changes the cuts made from the same random
        // sequence.
        site.y = Unit();
        site.x = Unit();
    }
    // Two equal sites share one cell's edges and leave the other empty.
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (sites[a] == sites[b])
                return false;

    std::vector<VoronoiEdge> edges;
    std::vector<std::vector<int>> cells;
    // cells[j] lists indices into edges for site j. Each edge's start point belongs to its siteA
    // and its end point to the other site.
    VoronoiDiagram(sites, edges, cells);

    std::vector<std::vector<OutlinePoint>> outlines(n);
    int corners = 0;
    for (int j = 0; j < n; ++j) {
        outlines[j].reserve(cells[j].size());
        for (int k : cells[j]) {
            const VoronoiEdge& e = edges[k];
            // For an edge between sites 2 and 5 with siteA 2, piece 2 takes the start and piece 5
            // the end.
            const float u = e.siteA == j ? e.startX : e.endX;
            const float v = e.siteA == j ? e.startY : e.endY;
            // NaN passes every comparison below as false: refuse it here. A
            // corner outside the picture comes from a dividing line that
            // starts on a side (a site drawn on the border) or passes a corner:
            // the clipping leaves it outside, and the piece would show what
            // is not in the picture and miss its neighbour's edge.
            if (!IsFinite(u) || !IsFinite(v) || u < -kBorder || u > 1.0f + kBorder || v < -kBorder ||
                v > 1.0f + kBorder)
                return false;
            // Stores the offset from the site in picture units, and also the raw u, v for the area
            // test. With u 0.6 and site x 0.5, the offset is 36.
            outlines[j].push_back(OutlinePoint{(u - sites[j].x) * kWidth, (v - sites[j].y) * kHeight, u, v, true});
            // Counted over every outline, so a picture corner held by two pieces counts twice and
            // fails the test below.
            if (IsCorner(u, v))
                ++corners;
        }
    }
    // Tested before any piece is built: most cuts of a few pieces fail here.
    // Four corners are not proof: a dividing line ending near a corner counts
    // as one, while a side no line crosses is left to no piece.
    if (corners != 4 || !TilesPicture(outlines, sites))
        return false;

    mPieces.reserve(n);
    for (int j = 0; j < n; ++j) {
        // Site (0.5,0.5) in an 800 x 600 frame gives home (400,300); site (0,0) gives (220,165).
        const zov::Vec2 home((sites[j].x - 0.5f) * kWidth + frame.width / 2,
                             (sites[j].y - 0.5f) * kHeight + frame.height / 2);
        mPieces.emplace_back(home, outlines[j], mMaskShader, mStripShader);
        if (mPieces.back().GetWidth() > kWidth || mPieces.back().GetHeight() > kHeight)
            return false;
    }
    for (const VoronoiEdge& e : edges) {
        // An edge with a negative site index gives no link.
        if (e.siteA < 0 || e.siteB < 0)
            continue;
        const std::vector<int>& a = cells[e.siteA];
        const std::vector<int>& b = cells[e.siteB];
        const int k = static_cast<int>(&e - edges.data());
        // ea and eb are the edge's position in each piece's cell list, which is the matching side
        // of each outline.
        mLinks.push_back(PieceLink{e.siteA, e.siteB, static_cast<int>(std::find(a.begin(), a.end(), k) - a.begin()),
                                   static_cast<int>(std::find(b.begin(), b.end(), k) - b.begin())});
    }
    // Convexity is tested only after all pieces and links are built.
    for (const Piece& piece : mPieces)
        if (!piece.IsConvex())
            return false;
    return true;
}

void AssembleImageGame::Scatter()
{
    const PictureFrame frame = PictureFrame::Current();
    for (Piece& piece : mPieces) {
        const float ry = Unit();
        const float rx = Unit();
        // The random offset spans ±(360 - piece width)/2, so the box stays inside the picture's
        // place. A piece 100 wide with rx = 1 goes 130 right of centre.
        const zov::Vec2 centre(frame.width / 2 + (kWidth - piece.GetWidth()) * (rx - 0.5f) + mPictureOffset.x,
                               frame.height / 2 + (kHeight - piece.GetHeight()) * (ry - 0.5f) + mPictureOffset.y);
        // Positions the piece so that its box centre, not its origin, lands on the chosen point.
        piece.SetPosition(centre - piece.GetBoxCentre());
        piece.SetLit(false);
    }
    mHovered = -1;
    // Every join is undone, so a scatter starts the puzzle over.
    std::memset(mJoined, 0, sizeof(mJoined));
    mState = EAIS_ASSEMBLE;
    mStateTime = 0;
    std::memset(mStrips, 0, sizeof(mStrips));
    StopColourEmitters();
}

// Groups ----------------------------------------------------------------------

void AssembleImageGame::CollectGroup(uint64_t& set, int a) const
{
    const int n = static_cast<int>(mPieces.size());
    // A depth-first walk at most 64 deep; a piece already in set is never entered again.
    for (int i = 0; i < n; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        if ((set & bit) == 0 && IsJoined(a, i)) {
            set |= bit;
            CollectGroup(set, i);
        }
    }
}

uint64_t AssembleImageGame::CollectGroup(int a) const
{
    // a's own bit is set first so the walk never re-enters it.
    uint64_t set = uint64_t(1) << a;
    CollectGroup(set, a);
    return set;
}

bool AssembleImageGame::CanSnap(int i, int j) const
{
    // Returns true on the first link between i and j whose edge midpoints are close.
    for (const PieceLink& link : mLinks) {
        if (!((link.a == i && link.b == j) || (link.a == j && link.b == i)))
            continue;
        const zov::Vec2 d = mPieces[link.a].GetEdgeMidpoint(link.ea) - mPieces[link.b].GetEdgeMidpoint(link.eb);
        if (d.LengthSq() < kSnapDistanceSq)
            return true;
    }
    return false;
}

void AssembleImageGame::JoinPieces(int i, int j)
{
    // Symmetric bits, so both indices must be below 64.
    mJoined[i] |= uint64_t(1) << j;
    mJoined[j] |= uint64_t(1) << i;
    // The bits are set first, so i's group is in the moved set too. Every member lands at pos_i +
    // home_m - home_i: i's side stays put and j's side lines up with it.
    MoveGroup(j, mPieces[i].GetPosition() + mPieces[j].GetHome() - mPieces[i].GetHome());
    for (const PieceLink& link : mLinks) {
        if (!((link.a == i && link.b == j) || (link.a == j && link.b == i)))
            continue;
        const zov::Vec2 d = mPieces[link.a].GetEdgeMidpoint(link.ea) - mPieces[link.b].GetEdgeMidpoint(link.eb);
        // After the move, every close link between the two gets its edge marked combined on both
        // pieces.
        if (d.LengthSq() < kSnapDistanceSq) {
            mPieces[link.a].CombineEdge(link.ea);
            mPieces[link.b].CombineEdge(link.eb);
        }
    }
}

void AssembleImageGame::MoveGroup(int a, const zov::Vec2& p)
{
    const uint64_t group = CollectGroup(a);
    const zov::Vec2 home = mPieces[a].GetHome();
    // a goes exactly to p and every other member to p + home_m - home_a, so the group keeps the
    // layout of the finished picture.
    for (int m = 0; m < static_cast<int>(mPieces.size()); ++m) {
        if (m == a)
            mPieces[m].SetPosition(p);
        else if ((group >> m) & 1u)
            mPieces[m].SetPosition(p + mPieces[m].GetHome() - home);
    }
}

void AssembleImageGame::BringGroupToTop()
{
    if (mHovered < 0)
        return;
    // mHovered is a position in the draw order; it is turned into a piece index and recomputed
    // after the reorder.
    const int hovered = mOrder[mHovered];
    const uint64_t group = CollectGroup(hovered);
    for (int m = 0; m < static_cast<int>(mPieces.size()); ++m) {
        // Members are pushed to the end in ascending piece index, whatever their earlier order.
        if (((group >> m) & 1u) == 0 || mOrder.back() == m)
            continue;
        mOrder.erase(std::find(mOrder.begin(), mOrder.end(), m));
        mOrder.push_back(m);
    }
    mHovered = static_cast<int>(std::find(mOrder.begin(), mOrder.end(), hovered) - mOrder.begin());
}

void AssembleImageGame::ClearLit()
{
    for (Piece& piece : mPieces)
        piece.SetLit(false);
}

void AssembleImageGame::LightGroup(int a)
{
    const uint64_t group = CollectGroup(a);
    for (int m = 0; m < static_cast<int>(mPieces.size()); ++m)
        if ((group >> m) & 1u)
            mPieces[m].SetLit(true);
}

// Mouse -----------------------------------------------------------------------

bool AssembleImageGame::OnMouse(float x, float y, unsigned message, unsigned wparam)
{
    const PictureFrame frame = PictureFrame::Current();
    unsigned wp = 0, hp = 0;
    zov::Render::Instance()->GetViewportSize(wp, hp);
    // Without a device or a window, a window pixel is an interface unit.
    const float sw = wp > 0 ? static_cast<float>(wp) : frame.width;
    const float sh = hp > 0 ? static_cast<float>(hp) : frame.height;
    // Window pixel to centred units, with y flipped: x = sw/2 gives 0, and y = 0 gives
    // +frame.height/2.
    const zov::Vec2 point((x / sw - 0.5f) * frame.width, (0.5f - y / sh) * frame.height);
    const zov::Vec2 cursor = frame.FromInterface(point);

    switch (mState) {
    case EAIS_FINISHED:
        // The control gets messages only after mStateTime exceeds 33333; this state takes every
        // message.
        if (static_cast<float>(mStateTime) * 0.00003f > 1.0f && mShowImage)
            (void)mShowImage->OnMouse(point.x, point.y, message, wparam);
        return true;
    // During the colour phases no message is taken.
    case EAIS_COLORIZE:
    case EAIS_WIPE:
        return false;
    case EAIS_ASSEMBLE:
        break;
    }
    switch (message) {
    case WM_MOUSEMOVE:
        // Without the left button this is a hover test, which uses the unconverted point; with it,
        // it is a drag, which uses the cursor.
        if ((wparam & MK_LBUTTON) == 0) {
            bool found = false;
            OnHover(point, cursor, found);
            return found;
        }
        OnDrag(cursor);
        return false;
    case WM_LBUTTONDOWN:
        OnPress(cursor);
        return false;
    case WM_LBUTTONUP:
        OnRelease(cursor);
        return false;
    default:
        return false;
    }
}

void AssembleImageGame::OnHover(const zov::Vec2& point, const zov::Vec2& cursor, bool& found)
{
    mHovered = -1;
    // Walks from the top of the draw order down, so the topmost piece containing the point wins
    // and every other piece is unlit.
    for (int pos = static_cast<int>(mOrder.size()) - 1; pos >= 0; --pos) {
        Piece& piece = mPieces[mOrder[pos]];
        if (!found && piece.Contains(point.x, point.y)) {
            found = true;
            piece.SetLit(true);
            mHovered = pos;
            mGrabOffset = piece.GetPosition() - cursor;
        } else {
            piece.SetLit(false);
        }
    }
    if (found)
        LightGroup(mOrder[mHovered]);
}

void AssembleImageGame::OnDrag(const zov::Vec2& cursor)
{
    if (mHovered < 0)
        return;
    const int dragged = mOrder[mHovered];
    // The group follows the cursor by the grab offset. It is then lit along with every outside
    // group that has a snappable edge.
    MoveGroup(dragged, cursor + mGrabOffset);
    ClearLit();
    const uint64_t group = CollectGroup(dragged);
    const int n = static_cast<int>(mPieces.size());
    for (int i = 0; i < n; ++i) {
        if (((group >> i) & 1u) == 0)
            continue;
        mPieces[i].SetLit(true);
        for (int j = 0; j < n; ++j)
            if (((group >> j) & 1u) == 0 && CanSnap(i, j))
                LightGroup(j);
    }
}

void AssembleImageGame::OnPress(const zov::Vec2& cursor)
{
    // Nothing happens with no hovered piece or when it is already on top; then no take sound
    // plays.
    if (mHovered < 0 || mHovered == static_cast<int>(mOrder.size()) - 1)
        return;
    BringGroupToTop();
    mGrabOffset = mPieces[mOrder[mHovered]].GetPosition() - cursor;
    PlaySample(ES_TAKE);
}

void AssembleImageGame::OnRelease(const zov::Vec2& cursor)
{
    if (mHovered < 0)
        return;
    PlaySample(ES_DROP);
    // The group is taken once, before joining, so only its original members are tested against the
    // other pieces.
    const uint64_t group = CollectGroup(mOrder[mHovered]);
    const int n = static_cast<int>(mPieces.size());
    for (int i = 0; i < n; ++i) {
        if (((group >> i) & 1u) == 0)
            continue;
        for (int j = 0; j < n; ++j)
            if (((group >> j) & 1u) == 0 && CanSnap(i, j))
                JoinPieces(i, j);
    }
    // Played on every release, whether or not anything joined.
    PlaySample(ES_COMBINE);
    BringGroupToTop();
    // Recomputed because joining can move the hovered piece.
    mGrabOffset = mPieces[mOrder[mHovered]].GetPosition() - cursor;
}
