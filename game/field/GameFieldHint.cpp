/*
 * Searches the field for a move that would form a group, trying shifts on the live grid and
 * undoing each one, and turns the move it finds into a screen point. FindMove saves the drag
 * state, destroy marks, cells and links. It then tries every row and then every column through
 * TryShift, and RestoreCells puts the saved grid back after each try. The found move is stored in
 * mHintAxis, mHintLine and mHintOffset for GetHintPosition to read, and mHintAxis stays EDA_NONE
 * when no shift forms a group.
 */
#include "game/field/GameField.h"

void GameField::RestoreCells(const CellGrid& cells, const std::vector<CellLink>& links)
{
    // Only the tried lines moved: compare before touching the counts.
    for (int slot = 0; slot < kFieldSlots; ++slot)
        if (mCells[slot] != cells[slot])
            mCells[slot] = cells[slot];
    // A different link count means the try added or removed links, so the whole vector is
    // replaced; otherwise only the ends are copied in place.
    if (mLinks.size() != links.size()) {
        mLinks = links;
        return;
    }
    for (size_t i = 0; i < links.size(); ++i) {
        mLinks[i].first = links[i].first;
        mLinks[i].second = links[i].second;
    }
}

bool GameField::TryShift(EDragAxis axis, int offset, const CellGrid& cells,
                                      const std::vector<CellLink>& links)
{
    // For a row drag a line runs across the columns and there are as many lines as rows; a column
    // drag swaps the two.
    const int length = axis == EDA_ROW ? mStageConfig.columns : mStageConfig.rows;
    const int count = axis == EDA_ROW ? mStageConfig.rows : mStageConfig.columns;
    mDragOffset = static_cast<float>(offset);
    float anchor = 0.0f;
    float delta = 0.0f;
    // The anchor and delta outputs are discarded: only the marks ShiftLine leaves in mDestroyMask
    // decide the result.
    ShiftLine(true, length, count, anchor, delta, 1.0f);
    RestoreCells(cells, links);
    return mDestroyMask.any();
}

bool GameField::FindMove()
{
    const EDragAxis axis = mDragAxis;
    const std::bitset<kFieldMaxColumns> lines = mDragLines;
    const float offset = mDragOffset;
    const CellMask mask = mDestroyMask;
    // Cleared first so that a search that finds nothing leaves no earlier hint for
    // GetHintPosition.
    mHintAxis = EDA_NONE;
    const CellGrid cells = mCells;
    const std::vector<CellLink> links = mLinks;

    // The search starts from no marks, so only a shift that forms a group counts.
    mDestroyMask.reset();
    bool found = false;
    for (EDragAxis tried : {EDA_ROW, EDA_COLUMN}) {
        mDragAxis = tried;
        const int count = tried == EDA_ROW ? mStageConfig.rows : mStageConfig.columns;
        const int length = tried == EDA_ROW ? mStageConfig.columns : mStageConfig.rows;
        for (int line = 0; line < count && !found; ++line) {
            mDragLines.reset();
            mDragLines.set(line);
            SpreadDragThroughLinks(true);
            // 0, +1, -1, +2, -2, ...: smaller shifts first, +k before -k.
            for (int j = 1; j <= 2 * length - 1 && !found; ++j) {
                // j runs to 2*length-1, so k spans -(length-1) to length-1; for a line of 6 cells
                // the last pair tried is +5 and -5.
                const int k = (j % 2 == 1) ? -(j / 2) : j / 2;
                if (TryShift(tried, k, cells, links)) {
                    found = true;
                    mHintAxis = tried;
                    mHintLine = line;
                    mHintOffset = k;
                }
            }
        }
        if (found)
            break;
    }

    // Every field the tries changed is put back, so the search leaves nothing behind except the
    // hint fields.
    mDragAxis = axis;
    mDragLines = lines;
    mDragOffset = offset;
    mDestroyMask = mask;
    RestoreCells(cells, links);
    return found;
}

bool GameField::GetHintPosition(float& x, float& y)
{
    if (mHintAxis == EDA_NONE)
        return false;
    const ScreenFrame f = GetScreenFrame();
    const int rows = mStageConfig.rows;
    const int columns = mStageConfig.columns;
    const CellPtr* across;
    const CellPtr* along;
    if (mHintAxis == EDA_ROW) {
        across = &mCells[Slot(0, mHintLine)];
        // Column 1 for an offset of 1 or more, else columns-2: with 8 columns, both offset 0 and
        // offset -3 read column 6.
        along = &mCells[Slot(mHintOffset >= 1 ? 1 : columns - 2, mHintLine)];
        if (!*across || !*along)
            return false;
        y = (*across)->GetScreenCenterY() / f.ky;
        x = (*along)->GetScreenCenterX() / f.kx;
    } else {
        across = &mCells[Slot(mHintLine, 0)];
        along = &mCells[Slot(mHintLine, mHintOffset >= 1 ? 1 : rows - 2)];
        if (!*across || !*along)
            return false;
        x = (*across)->GetScreenCenterX() / f.kx;
        y = (*along)->GetScreenCenterY() / f.ky;
    }
    return true;
}
