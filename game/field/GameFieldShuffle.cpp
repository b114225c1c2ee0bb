#include "game/field/GameField.h"
#include "game/field/LineEdgeCut.h"

#include "game/effects/EffectMath.h"

#include "platform/host/Platform.h"

#include <cstdlib>

bool GameField::Shuffle(int row)
{
    mDragOffset = 0.0f;
    mState = EFS_SHUFFLE;
    mShuffleTime = 0;
    mShuffleRow = row;
    mShuffleSeed = plat::rand();
    for (float& offset : mShuffleOffsets)
        offset = 0.0f;
    ClearLinks();
    ClearLocks();
    StripBonuses();
    return true;
}

void GameField::ClearLocks()
{
    for (int r = 0; r < mStageConfig.rows; ++r) {
        for (int c = 0; c < mStageConfig.columns; ++c) {
            const CellPtr& cell = mCells[Slot(c, r)];
            if (cell && cell->GetBonus() == EBT_LOCK) {
                (void)cell->SetBonus(EBT_DEFAULT);
                cell->Update(300000);
            }
        }
    }
}

void GameField::StripBonuses()
{
    for (int r = 0; r < mStageConfig.rows; ++r) {
        for (int c = 0; c < mStageConfig.columns; ++c) {
            CellPtr& cell = mCells[Slot(c, r)];
            if (cell && cell->GetBonus() != EBT_DEFAULT && cell->GetBonus() != EBT_STONE)
                cell = GameFieldCell::Create(cell->mKind);
        }
    }
    LayoutCells();
}

void GameField::UpdateShuffle(uint32_t dt)
{
    // Progress is counted in whole ticks: a row's start and end fall on
    // exact frames, whatever float rounding would make of tenths of a row.
    const int64_t now = mShuffleTime + dt;
    const int64_t before = mShuffleTime;
    const int64_t length = mShuffleRowTime;
    mShuffleTime += dt;
    mDragAxis = EDA_ROW;
    const ScreenFrame f = GetScreenFrame();
    bool finished = true;
    for (int r = 0; r < mStageConfig.rows; ++r) {
        const int64_t delay = std::abs(r - mShuffleRow) * length / 10;
        const int64_t elapsed = now - delay;
        if (elapsed < 0)
            continue;
        if (elapsed >= length) {
            mShuffleOffsets[r] = 0.0f;
        } else {
            finished = false;
            const float q = static_cast<float>(elapsed) / static_cast<float>(length);
            // Once per frame: how far a row spins depends on the frame rate.
            mShuffleOffsets[r] += effect_math::Sin16(q * 32767.0f);
        }
        if (before - delay < length / 2 && elapsed >= length / 2)
            RefillRow(r);
        mDragLines.reset();
        mDragLines.set(r);
        mDragOffset = mShuffleOffsets[r];
        if (mDragOffset > 0.5f) {
            float anchor = 0.0f, delta = 0.0f;
            ShiftLine(true, mStageConfig.columns, mStageConfig.rows, anchor, delta, f.cellWidth);
            mShuffleOffsets[r] = mDragOffset;
        }
        PlaceShuffledRow(r, f);
    }
    if (finished)
        EndShuffle();
}

void GameField::PlaceShuffledRow(int row, const ScreenFrame& f)
{
    const float cw = f.cellWidth;
    const float offset = mShuffleOffsets[row];
    const int columns = mStageConfig.columns;
    const float y = f.top + f.cellHeight * (static_cast<float>(row) + 0.5f);
    for (int c = 0; c < columns; ++c) {
        const CellPtr& cell = mCells[Slot(c, row)];
        if (!cell)
            continue;
        float x = f.left + cw * (static_cast<float>(c) + 0.5f + offset), w = cw;
        float u1 = 0.0f, u2 = 1.0f;
        // The ends are cut where they leave the field; no copy fills the gap.
        CutLineCellAtFieldEdge(c == 0, c == columns - 1, offset, cw, x, w, u1, u2);
        PlaceCell(*cell, x, y, w, f.cellHeight, u1, 0.0f, u2, 1.0f);
    }
}

void GameField::EndShuffle()
{
    mDragOffset = 0.0f;
    mShuffleTime = 0;
    mState = EFS_IDLE;
    mDragAxis = EDA_NONE;
    mDragLines.reset();
    LayoutCells();
    // Rows refilled after the last rotation may have broken or made groups:
    // what resolves is what stands now.
    FindGroups(true);
    // Marks that came during the wave land on whatever egg now holds their slot.
    std::vector<std::pair<int, int>> held;
    held.swap(mHeldMarks);
    for (const auto& mark : held)
        MarkForDestroy(mark.first, mark.second);
}
