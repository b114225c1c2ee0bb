#pragma once

#include "game/process/AssembleImageGame.h"
#include "game/process/OutlinePoint.h"

#include "engine/media/DrawTools.h"

#include <boost/shared_ptr.hpp>

#include <vector>

// One piece of the picture: a convex outline about the piece's position,
// its triangles (rebuilt only when it moves) and the sparks along the edges
// where it has been joined, which it runs and draws itself.
class AssembleImageGame::Piece {
public:
    // home: where the piece lies in the whole picture; the outline is given
    // about it. The shaders: the light over a lit piece and the paper edge.
    Piece(const zov::Vec2& home, const std::vector<OutlinePoint>& outline,
          const boost::shared_ptr<zov::Shader>& maskShader, const boost::shared_ptr<zov::Shader>& stripShader);

    const zov::Vec2& GetHome() const { return mHome; }
    const zov::Vec2& GetPosition() const { return mPosition; }
    const std::vector<OutlinePoint>& GetOutline() const { return mOutline; }
    // The outline's corner k (taken round the outline) where the piece stands now.
    zov::Vec2 GetPoint(int k) const;
    // The middle of edge k (from point k to point k + 1), where the piece stands now.
    zov::Vec2 GetEdgeMidpoint(int k) const;
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    const zov::Vec2& GetBoxCentre() const { return mBoxCentre; }
    bool IsLit() const { return mLit; }
    void SetLit(bool lit) { mLit = lit; }
    const std::vector<zov::DrawTools::TriVertex>& GetFill() const { return mFill; }
    const std::vector<zov::DrawTools::TriVertex>& GetEdgeStrips() const { return mEdges; }
    const std::vector<boost::shared_ptr<Effect>>& GetEmitters() const { return mEmitters; }

    // Moves the piece, its triangles and its sparks.
    void SetPosition(const zov::Vec2& position);
    // Whether the outline turns the same way at every corner (checked in
    // the unit square); fewer than three corners are not a piece.
    bool IsConvex() const;
    // Whether the interface point (centred, y up) lies inside the outline.
    bool Contains(float x, float y) const;
    // Edge k is joined: its paper edge goes and sparks run along it.
    void CombineEdge(int k);

    void Render(const boost::shared_ptr<zov::Shader>& paper);
    // Runs the sparks, dropping the finished ones.
    void UpdateEmitters(uint32_t dt);

private:
    void RebuildGeometry();
    void AddEdgeStrip(const zov::Vec2& start, const zov::Vec2& end);
    const OutlinePoint& Cyclic(int k) const;

    zov::Vec2 mHome;
    zov::Vec2 mPosition;
    std::vector<OutlinePoint> mOutline;
    std::vector<zov::DrawTools::TriVertex> mFill;
    std::vector<zov::DrawTools::TriVertex> mEdges;
    bool mLit;
    float mWidth, mHeight;
    zov::Vec2 mBoxCentre;
    boost::shared_ptr<zov::Shader> mMaskShader;
    boost::shared_ptr<zov::Shader> mStripShader;
    std::vector<boost::shared_ptr<Effect>> mEmitters;
};
