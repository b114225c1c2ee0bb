#include "game/field/GameField.h"

bool GameField::IsWild(int column, int row) const
{
    const CellPtr& cell = mCells[Slot(column, row)];
    return cell && cell->GetBonus() == EBT_REFLECT;
}

// One flood fill for the four counts: depth first, through edges, over eggs
// of the seed's kind and wild eggs; stones join nothing and dying eggs are
// passed over without being visited.
int GameField::Fill(int column, int row, CellMask& visited, const FillRecord& record)
{
    const int columns = mStageConfig.columns;
    const int rows = mStageConfig.rows;
    const CellPtr& seed = mCells[Slot(column, row)];
    const CellIndex seedIndex = IndexOf(column, row);
    if (!seed || seed->GetBonus() == EBT_REFLECT || seed->GetBonus() == EBT_STONE) {
        visited.set(seedIndex);
        if (record.indices)
            record.indices->push_back(seedIndex);
        if (record.cells)
            record.cells->push_back(std::make_pair(column, row));
        return 1;
    }
    const EEggType kind = seed->mKind;
    // Each visited cell pushes at most four neighbours.
    CellIndex stack[4 * kFieldSlots + 1];
    int top = 0;
    stack[top++] = seedIndex;
    int count = 0;
    while (top > 0) {
        const CellIndex index = stack[--top];
        if (visited[index] || index > record.limit)
            continue;
        const int r = index / columns;
        const int c = index % columns;
        const GameFieldCell& cell = *mCells[Slot(c, r)];
        if (IsDying(cell))
            continue;
        visited.set(index);
        if (record.indices)
            record.indices->push_back(index);
        if (record.cells)
            record.cells->push_back(std::make_pair(c, r));
        ++count;
        const int neighbours[4][2] = {{c - 1, r}, {c, r - 1}, {c + 1, r}, {c, r + 1}};
        for (const auto& n : neighbours) {
            if (n[0] < 0 || n[0] >= columns || n[1] < 0 || n[1] >= rows)
                continue;
            const CellPtr& next = mCells[Slot(n[0], n[1])];
            if (!next || next->GetBonus() == EBT_STONE)
                continue;
            if (next->mKind == kind || next->GetBonus() == EBT_REFLECT)
                stack[top++] = IndexOf(n[0], n[1]);
        }
    }
    return count;
}

int GameField::CountGroup(int column, int row, CellMask& visited)
{
    return Fill(column, row, visited, FillRecord());
}

int GameField::CountGroupUpTo(int column, int row, CellMask& visited)
{
    FillRecord record;
    record.limit = IndexOf(column, row);
    return Fill(column, row, visited, record);
}

int GameField::CountGroupCells(int column, int row, std::vector<std::pair<int, int>>& cells,
                                            CellMask& visited)
{
    FillRecord record;
    record.cells = &cells;
    return Fill(column, row, visited, record);
}

int GameField::CountGroupIndices(int column, int row, CellMask& visited, std::vector<CellIndex>& indices)
{
    FillRecord record;
    record.indices = &indices;
    return Fill(column, row, visited, record);
}

void GameField::FindGroups(bool keepHighlights)
{
    const int rows = mStageConfig.rows;
    const int columns = mStageConfig.columns;
    CellMask lit;
    if (!keepHighlights) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (const CellPtr& cell = mCells[Slot(c, r)])
                    lit[IndexOf(c, r)] = cell->mState == ECS_HIGHLIGHT_ON || cell->mState == ECS_HIGHLIGHTED;
    }
    mDestroyMask.reset();
    CellMask visited;
    std::vector<CellIndex> indices;
    indices.reserve(kFieldSlots);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const CellPtr& cell = mCells[Slot(c, r)];
            if (!cell || cell->GetBonus() == EBT_REFLECT || visited[IndexOf(c, r)])
                continue;
            indices.clear();
            if (CountGroupIndices(c, r, visited, indices) > 2)
                for (CellIndex index : indices)
                    mDestroyMask.set(index);
            // A wild egg may complete groups of several kinds.
            for (CellIndex index : indices)
                if (IsWild(index % columns, index / columns))
                    visited.reset(index);
        }
    }
    if (keepHighlights)
        return;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const CellPtr& cell = mCells[Slot(c, r)];
            const CellIndex index = IndexOf(c, r);
            if (cell && mDestroyMask[index] != lit[index])
                cell->SetHighlight(mDestroyMask[index]);
        }
    }
}

bool GameField::CanPlaceBonus(int column, int row, const EEggBonusType& bonus)
{
    const CellPtr cell = mCells[Slot(column, row)];
    // A dying egg takes nothing: a bonus would bring it back to life and the
    // resolve would wait for it for ever.
    if (!cell || IsDying(*cell))
        return false;
    if (bonus == EBT_DEFAULT) {
        if (cell->GetBonus() != EBT_STONE)
            return true;
        (void)cell->SetBonus(EBT_DEFAULT);
        CellMask visited;
        const int count = CountGroup(column, row, visited);
        (void)cell->SetBonus(EBT_STONE);
        cell->Update(30000);
        return count <= 2;
    }
    if (bonus != EBT_REFLECT)
        return true;
    const int neighbours[4][2] = {{column, row - 1}, {column - 1, row}, {column, row + 1}, {column + 1, row}};
    for (const auto& n : neighbours) {
        if (n[0] < 0 || n[0] >= mStageConfig.columns || n[1] < 0 || n[1] >= mStageConfig.rows)
            continue;
        const CellPtr& next = mCells[Slot(n[0], n[1])];
        if (!next)
            continue;
        // Two wild eggs side by side complete a group with any egg that
        // touches them, so no fill could place one there.
        if (next->GetBonus() == EBT_REFLECT)
            return false;
        mCells[Slot(column, row)] = GameFieldCell::Create(next->mKind);
        CellMask visited;
        const int count = CountGroup(column, row, visited);
        mCells[Slot(column, row)] = cell;
        if (count > 2)
            return false;
    }
    return true;
}

void GameField::MarkForDestroy(int column, int row)
{
    if (!HoldsCellInStage(column, row))
        return;
    // A mark in the middle of a shuffle would stop rows half spun and not
    // refilled: it waits for the shuffle's end.
    if (mState == EFS_SHUFFLE) {
        mHeldMarks.emplace_back(column, row);
        return;
    }
    mTimeSinceMark = 0;
    const CellPtr& cell = mCells[Slot(column, row)];
    if (IsDying(*cell))
        return;
    RemoveCellLinks(column, row);
    mDestroyMask.set(IndexOf(column, row));
    mResolveStarted = false;
    // A late mark ends a drag or a slide-back where its lines stand, as a
    // release with marks does.
    if (mState == EFS_DRAG || mState == EFS_RELEASE) {
        EndDrag();
        StopBlockSounds();
    }
    mState = EFS_RESOLVE;
}
