// The group search that the hover, the resolve pass and the no-moves test share.
#include "game/process/BonusLevel.h"

#include "game/field/GameFieldCell.h"

namespace {

// Counts both highlight states as lit; SelectGroupAt compares this with the new selection so that
// only cells whose lit state must change are switched.
bool ShowsHighlight(const GameFieldCell& cell)
{
    return cell.mState == ECS_HIGHLIGHT_ON || cell.mState == ECS_HIGHLIGHTED;
}

} // namespace

// Depth-first flood fill from (column, row) through orthogonal neighbours inside mColumns by
// mRows, over cells of the seed's kind plus wild eggs. It fills members and returns their count.
// Example: a red seed has a red and a wild neighbour, and the wild egg touches another red, so the
// result is 4. An empty or wild seed returns 1, with only itself set.
int GameProcess::BonusLevel::FindGroup(int column, int row, SlotMask& members) const
{
    members.reset();
    const CellPtr& seed = mBoard[Slot(column, row)];
    // A wild egg joins groups but never starts one.
    if (!seed || seed->GetBonus() == EBT_REFLECT) {
        members.set(Slot(column, row));
        return 1;
    }
    const EEggType kind = seed->mKind;
    // Each visited slot pushes at most four neighbours.
    int stack[kSlots * 4 + 1];
    int top = 0;
    stack[top++] = Slot(column, row);
    int count = 0;
    while (top > 0) {
        const int slot = stack[--top];
        const CellPtr& cell = mBoard[slot];
        // A slot can be pushed more than once, and the members test drops the repeats. A cell that
        // is already going ends its branch, so a going seed returns 0.
        if (members[slot] || !cell || IsGoing(*cell))
            continue;
        members.set(slot);
        ++count;
        // Slots run row by row with stride kColumns, while the edge tests use the played size
        // mColumns by mRows.
        const int c = slot % kColumns, r = slot / kColumns;
        const auto joins = [this, kind](int neighbour) {
            const CellPtr& other = mBoard[neighbour];
            return other && (other->mKind == kind || other->GetBonus() == EBT_REFLECT);
        };
        if (c > 0 && joins(slot - 1))
            stack[top++] = slot - 1;
        if (r > 0 && joins(slot - kColumns))
            stack[top++] = slot - kColumns;
        if (c < mColumns - 1 && joins(slot + 1))
            stack[top++] = slot + 1;
        if (r < mRows - 1 && joins(slot + kColumns))
            stack[top++] = slot + kColumns;
    }
    return count;
}

int GameProcess::BonusLevel::CountGroup(int column, int row) const
{
    SlotMask members;
    return FindGroup(column, row, members);
}

// Rebuilds mSelection for the slot under the pointer. A bonus egg is selectable alone, while a
// plain egg needs a group of two or more. Highlights are then flipped only where the old lit state
// differs from the new selection.
void GameProcess::BonusLevel::SelectGroupAt(int column, int row)
{
    mSelection.reset();
    const CellPtr& seed = mBoard[Slot(column, row)];
    if (seed && seed->GetBonus() != EBT_DEFAULT)
        mSelection.set(Slot(column, row));
    SlotMask lit;
    for (int slot = 0; slot < kSlots; ++slot)
        if (mBoard[slot] && ShowsHighlight(*mBoard[slot]))
            lit.set(slot);
    SlotMask members;
    if (FindGroup(column, row, members) > 1)
        mSelection |= members;
    for (int slot = 0; slot < kSlots; ++slot) {
        const CellPtr& cell = mBoard[slot];
        if (!cell)
            continue;
        if (!lit[slot] && mSelection[slot])
            cell->SetHighlight(true);
        else if (lit[slot] && !mSelection[slot])
            cell->SetHighlight(false);
    }
}

// Stops at the first present egg that is not going and either carries a bonus or starts a group of
// at least two.
bool GameProcess::BonusLevel::HasMoves() const
{
    for (int r = 0; r < mRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            const CellPtr& cell = mBoard[Slot(c, r)];
            if (!cell || IsGoing(*cell))
                continue;
            if (cell->GetBonus() != EBT_DEFAULT || CountGroup(c, r) >= 2)
                return true;
        }
    }
    return false;
}
