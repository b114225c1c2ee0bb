// The picture game on an 800 x 600 screen of interface units, with no
// device: window pixels are interface units from the top-left corner, so a
// mouse point is a picture point. The game's sounds are written down.
#pragma once

#include "game/effects/EffectsManager.h"
#include "game/process/AssembleImageGame.h"
#include "game/process/Piece.h"

#include "support/SavedState.h"

#include "engine/core/Caches.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {

class RecordingPictureGame : public AssembleImageGame {
public:
    std::vector<ESample> played;

protected:
    void PlaySample(ESample which) override { played.push_back(which); }
};

class PictureGameTest : public RestoringTest {
public:
    static constexpr float kW = 800.0f, kH = 600.0f;

    void SetUp() override
    {
        zov::Viewport* viewport = zov::Viewport::Instance();
        mOldWidth = viewport->GetWidth();
        mOldHeight = viewport->GetHeight();
        viewport->SetSize(800, 600);
        plat::srand(7);
    }

    void TearDown() override
    {
        EffectsManager::Instance()->Clear();
        zov::Caches::Instance()->ClearAll();
        zov::Viewport::Instance()->SetSize(mOldWidth, mOldHeight);
    }

    // The mean of the piece's corners where it stands: inside, as it is convex.
    static zov::Vec2 Inside(const AssembleImageGame::Piece& piece)
    {
        zov::Vec2 sum;
        const int n = static_cast<int>(piece.GetOutline().size());
        for (int k = 0; k < n; ++k)
            sum += piece.GetPoint(k);
        return sum / static_cast<float>(n);
    }

    // Joins every piece along every shared edge: the picture is whole.
    static void JoinAll(AssembleImageGame& game)
    {
        for (const PieceLink& link : game.GetLinks())
            game.JoinPieces(link.a, link.b);
    }

    // Pieces other than the ones kept are moved far out of the way.
    static void ClearAround(AssembleImageGame& game, std::vector<int> kept)
    {
        for (int m = 0; m < game.GetPieceCount(); ++m)
            if (std::find(kept.begin(), kept.end(), m) == kept.end())
                game.MoveGroup(m, game.GetPiece(m).GetHome() + zov::Vec2(3000.0f, 3000.0f));
    }

protected:
    void Mouse(AssembleImageGame& game, unsigned message, const zov::Vec2& p, bool held)
    {
        (void)game.OnMouse(p.x, p.y, message, held ? MK_LBUTTON : 0);
    }

    SavedRand mRand;

private:
    unsigned mOldWidth = 0, mOldHeight = 0;
};

} // namespace test
