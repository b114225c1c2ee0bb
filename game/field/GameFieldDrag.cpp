/*
 * Drags one row or column, together with every line linked to it, and wraps its cells round the
 * ends. UpdateDrag picks the axis from the pointer delta and turns it into mDragOffset in cells.
 * ShiftLine rotates mCells and the link ends by whole cells once the offset passes half a cell,
 * unless a lock or a seam-crossing link blocks it, and counts the net steps in mDragShift.
 * LayoutCells places the cells with the leftover fraction and puts the wrap copies in the gap;
 * UpdateRelease slides the line back until mDragShift is 0. Blocked pushes touch cells and play
 * start, loop and end sounds.
 */
#include "game/field/GameField.h"
#include "game/field/LineEdgeCut.h"

#include "game/effects/EffectsManager.h"

#include "engine/core/Vec2.h"
#include "engine/media/Audio.h"

#include "platform/bass/Bass.h"

#include <cmath>

namespace {

// Flags handed to PlaySample: the start and end sounds use the first, the loop sound the second.
const uint32_t kPlayRandomVariant = 1;
const uint32_t kPlayLooped = 0x100;

// The cell a screen coordinate lies in along one axis, kept inside the
// stage: a press on the far edge pixel lies on the boundary of the last cell.
int CellAlong(float point, float origin, float cellSize, int count)
{
    // Points before the origin clamp to cell 0; with origin 100, size 50 and 5 cells, 349.9 gives
    // 4 and 350 gives 5, which is clamped to 4.
    const int cell = static_cast<int>(std::trunc((point - origin) / cellSize));
    return cell < 0 ? 0 : cell >= count ? count - 1 : cell;
}

int Wrap(int value, int length)
{
    // C++ % keeps the sign of the dividend, so a negative remainder is lifted into range: Wrap(-1,
    // 6) is 5.
    const int r = value % length;
    return r < 0 ? r + length : r;
}

} // namespace

int GameField::LineSlot(int line, int position) const
{
    // In a column drag the line is the column and the position is its row; Slot takes the column
    // first, the row second.
    return mDragAxis == EDA_COLUMN ? Slot(line, position) : Slot(position, line);
}

void GameField::LineOf(CellIndex index, int& line, int& position) const
{
    const int columns = mStageConfig.columns;
    if (mDragAxis == EDA_COLUMN) {
        line = index % columns;
        position = index / columns;
    } else {
        line = index / columns;
        position = index % columns;
    }
}

void GameField::UpdateDrag()
{
    const ScreenFrame f = GetScreenFrame();
    // Column and row come from the press anchor, not the current pointer, so the dragged line is
    // the one that was pressed.
    const int column = CellAlong(mAnchor[0], f.left, f.cellWidth, mStageConfig.columns);
    const int row = CellAlong(mAnchor[1], f.top, f.cellHeight, mStageConfig.rows);
    const float dx = mDragDelta[0];
    const float dy = mDragDelta[1];
    // Once chosen, the axis holds for the whole drag; while it is undecided the horizontal delta
    // is tested first, so a motion past the threshold on both axes drags a row.
    if (mDragAxis == EDA_ROW || (mDragAxis == EDA_NONE && std::fabs(dx) > kDragThreshold)) {
        mDragAxis = EDA_ROW;
        mDragLines.set(row);
        // The offset is in cells: a delta of 75 pixels over 50-pixel cells is 1.5.
        mDragOffset = dx / f.cellWidth;
        SpreadDragThroughLinks(false);
        // A row drag passes the column count as the line's length, along with the horizontal
        // anchor and delta, which ShiftLine adjusts in place.
        ShiftLine(false, mStageConfig.columns, mStageConfig.rows, mAnchor[0], mDragDelta[0], f.cellWidth);
    } else if (mDragAxis == EDA_COLUMN || (mDragAxis == EDA_NONE && std::fabs(dy) > kDragThreshold)) {
        mDragAxis = EDA_COLUMN;
        mDragLines.set(column);
        mDragOffset = dy / f.cellHeight;
        SpreadDragThroughLinks(false);
        ShiftLine(false, mStageConfig.rows, mStageConfig.columns, mAnchor[1], mDragDelta[1], f.cellHeight);
    }
    // Layout runs even before an axis is chosen, which keeps every cell on its grid place.
    LayoutCells();
}

void GameField::UpdateRelease(uint32_t dt)
{
    // A release that never chose an axis returns the field to idle with nothing to undo.
    if (mDragAxis == EDA_NONE) {
        mState = EFS_IDLE;
        return;
    }
    // The line slides until its cells are back in the order they had at the
    // press, whichever edge the pointer left by.
    if (mDragShift == 0) {
        // mDragShift is the net count of whole-cell steps ShiftLine has taken; at 0 the press
        // order is back.
        EndDrag();
        LayoutCells();
        return;
    }
    const ScreenFrame f = GetScreenFrame();
    // Never more than the way back in one frame, so a long frame cannot
    // overshoot the press order and swing to and fro.
    const float cells = std::fmin(kCellsPerTick * static_cast<float>(dt), static_cast<float>(std::abs(mDragShift)));
    // The delta moves against the sign of mDragShift: a line taken two cells right is pulled left.
    const float direction = mDragShift > 0 ? -1.0f : 1.0f;
    if (mDragAxis == EDA_ROW)
        mDragDelta[0] += direction * cells * f.cellWidth;
    else
        mDragDelta[1] += direction * cells * f.cellHeight;
    UpdateDrag();
}

void GameField::SpreadDragThroughLinks(bool testMode)
{
    EffectParams glow;
    glow["rotation_glow"] = true;
    // Passes repeat until one adds no line, so a chain of links from A to B to C drags all three
    // lines; a link with both ends on one line adds nothing.
    bool added = true;
    while (added) {
        added = false;
        for (const CellLink& link : mLinks) {
            int a, b, position;
            LineOf(link.first, a, position);
            LineOf(link.second, b, position);
            if (mDragLines[a] != mDragLines[b]) {
                mDragLines.set(mDragLines[a] ? b : a);
                added = true;
            }
            // Every pass lights the links it finds on dragged lines.
            if (!testMode && link.effect && (mDragLines[a] || mDragLines[b]))
                link.effect->SetParams(glow);
        }
    }
}

void GameField::UpdateWrapCells(int length)
{
    // At zero offset no gap shows, and any copies made earlier stay as they are.
    if (mDragOffset == 0.0f)
        return;
    // A line moving toward higher positions opens its gap at position 0, which shows a copy of the
    // last cell; moving the other way, a copy of the first cell fills the far end.
    const int position = mDragOffset > 0.0f ? length - 1 : 0;
    for (int line = 0; line < kFieldMaxColumns; ++line) {
        if (!mDragLines[line])
            continue;
        const CellPtr& source = mCells[LineSlot(line, position)];
        if (!source)
            continue;
        CellPtr& wrap = mWrapCells[line];
        // A copy of the same kind and bonus is kept, so a new cell is not built every frame.
        if (wrap && wrap->mKind == source->mKind && wrap->GetBonus() == source->GetBonus())
            continue;
        // The copy takes the source's bonus only if its kind accepts it; the result of SetBonus is
        // dropped.
        wrap = GameFieldCell::Create(source->mKind);
        (void)wrap->SetBonus(source->GetBonus());
        wrap->Update(100000);
    }
}

void GameField::ShiftLine(bool testMode, int length, int count, float& anchor, float& delta,
                                       float cellSize)
{
    (void)count;
    if (!testMode)
        UpdateWrapCells(length);
    // Within half a cell no step is taken and nothing presses on a block, so any lock or link
    // sound ends.
    if (std::fabs(mDragOffset) <= 0.5f) {
        if (!testMode)
            StopBlockSounds();
        return;
    }
    const int direction = mDragOffset > 0.5f ? 1 : -1;
    // steps is the offset rounded to the nearest whole cell and is always positive: 1.7 gives 2;
    // -1.7 gives direction -1 and trunc(-2.2) × -1 = 2; 0.6 gives 1.
    const int steps = direction * static_cast<int>(std::trunc(mDragOffset + direction * 0.5f));

    // Locks hold their line; a link end that would cross the wrap seam holds
    // the lines it joins.
    bool blocked = false;
    std::vector<CellPtr> locks;
    std::vector<CellPtr> links;
    // Any lock on any dragged line blocks the whole shift, not only the line it sits on.
    for (int line = 0; line < kFieldMaxColumns; ++line) {
        if (!mDragLines[line])
            continue;
        for (int p = 0; p < length; ++p) {
            const CellPtr& cell = mCells[LineSlot(line, p)];
            if (cell && cell->GetBonus() == EBT_LOCK) {
                blocked = true;
                if (!testMode)
                    locks.push_back(cell);
            }
        }
        for (const CellLink& link : mLinks) {
            for (CellIndex end : {link.first, link.second}) {
                int endLine, p;
                LineOf(end, endLine, p);
                if (endLine != line)
                    continue;
                // A link end crosses the seam when it lies within steps of the leading end: with
                // length 6 and one step right, only position 5 does. The cell touched is the one
                // in the line's leading slot, which may be empty.
                if (direction > 0 ? p > length - steps - 1 : p < steps) {
                    blocked = true;
                    if (!testMode)
                        links.push_back(mCells[LineSlot(line, direction > 0 ? length - 1 : 0)]);
                }
            }
        }
    }
    // Feedback runs on every frame past half a cell; empty lists end the matching sounds.
    if (!testMode)
        PlayBlockFeedback(locks, links, steps);
    if (blocked) {
        // The pull keeps the line at half a cell; the anchor stays.
        mDragOffset = mDragOffset > 0.5f ? 0.5f : -0.5f;
        // Because anchor and delta stay as they are, the next UpdateDrag computes the same offset
        // and clamps it again, so the touch and the loop sound go on while the pointer pulls.
        return;
    }

    // A move back is a rotation forward by the rest of the length: one step left on 6 cells is a
    // shift of 5.
    const int shift = Wrap(direction * steps, length);
    // Link ends on dragged lines move with their eggs, ahead of the cells; ends on other lines
    // keep their indices.
    for (CellLink& link : mLinks) {
        for (CellIndex* end : {&link.first, &link.second}) {
            int line, p;
            LineOf(*end, line, p);
            if (!mDragLines[line])
                continue;
            const int moved = (p + shift) % length;
            *end = mDragAxis == EDA_COLUMN ? IndexOf(line, moved) : IndexOf(moved, line);
        }
    }
    // The line is copied out first, since rotating it in place would overwrite cells not yet
    // moved.
    CellPtr line[kFieldMaxColumns];
    for (int l = 0; l < kFieldMaxColumns; ++l) {
        if (!mDragLines[l])
            continue;
        for (int p = 0; p < length; ++p)
            line[p] = mCells[LineSlot(l, p)];
        for (int p = 0; p < length; ++p)
            mCells[LineSlot(l, (p + shift) % length)] = line[p];
    }
    // The leftover stays: an offset of 1.7 after 2 steps becomes -0.3, so the line is still drawn
    // under the pointer.
    mDragOffset -= static_cast<float>(direction * steps);
    if (!testMode) {
        // The anchor follows the line, so the line stays under the pointer.
        anchor += static_cast<float>(direction * steps) * cellSize;
        // The delta drops by the same pixels the anchor gains: a delta of 85 over 50-pixel cells
        // takes 2 steps, leaving a delta of -15 and an offset of -0.3 on the next update.
        delta -= static_cast<float>(direction * steps) * cellSize;
        // Only real drags count steps; testMode shifts leave mDragShift, the anchor and the delta
        // untouched.
        mDragShift += direction * steps;
    }
    // Groups are searched in the new order after each committed shift, in testMode as well.
    FindGroups(testMode);
}

void GameField::PlayBlockFeedback(const std::vector<CellPtr>& locks, const std::vector<CellPtr>& links,
                                               int steps)
{
    // Every lock on the dragged lines is touched; when there are none, the lock sound ends.
    if (!locks.empty()) {
        for (const CellPtr& cell : locks)
            cell->OnLockTouch();
        StartBlockSound(mLockChannel, mLockStart, mLockLoop);
    } else {
        EndBlockSound(mLockChannel, mLockEnd);
    }
    if (!links.empty()) {
        // A multi-step push that also hits a lock gives only lock feedback; the link sound then
        // neither starts nor ends.
        if (steps == 1 || locks.empty()) {
            for (const CellPtr& cell : links)
                if (cell)
                    cell->OnLinkTouch();
            StartBlockSound(mLinkChannel, mLinkStart, mLinkLoop);
        }
    } else {
        EndBlockSound(mLinkChannel, mLinkEnd);
    }
}

void GameField::StartBlockSound(DWORD& channel, const boost::shared_ptr<const zov::Sample>& start,
                                             const boost::shared_ptr<const zov::Sample>& loop)
{
    zov::Audio* audio = zov::Audio::Instance();
    // A zero channel means no sound: the start sample plays first, and once BASS reports it
    // stopped, the looped sample replaces it; while either is active nothing changes.
    if (channel == 0)
        channel = audio->PlaySample(start, kPlayRandomVariant);
    else if (BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED)
        channel = audio->PlaySample(loop, kPlayLooped);
}

void GameField::EndBlockSound(DWORD& channel, const boost::shared_ptr<const zov::Sample>& end)
{
    // The end is heard only after a start or loop was.
    if (channel == 0)
        return;
    (void)zov::Audio::Instance()->StopChannel(channel);
    // Zeroing the channel makes the next StartBlockSound begin with the start sample again.
    channel = 0;
    (void)zov::Audio::Instance()->PlaySample(end, kPlayRandomVariant);
}

void GameField::StopBlockSounds()
{
    EndBlockSound(mLockChannel, mLockEnd);
    EndBlockSound(mLinkChannel, mLinkEnd);
}

void GameField::PlaceCell(GameFieldCell& cell, float x, float y, float width, float height, float u1,
                                       float v1, float u2, float v2)
{
    cell.SetGeometry(x, y, width, height, u1, v1, u2, v2);
}

void GameField::LayoutCells()
{
    const ScreenFrame f = GetScreenFrame();
    const float cw = f.cellWidth;
    const float ch = f.cellHeight;
    const int rows = mStageConfig.rows;
    const int columns = mStageConfig.columns;
    const float offset = mDragOffset;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const CellPtr& cell = mCells[Slot(c, r)];
            if (!cell)
                continue;
            // Cells are placed by their centres: column c sits at left + cw × (c + 0.5).
            float x = f.left + cw * (c + 0.5f), y = f.top + ch * (r + 0.5f), w = cw, h = ch;
            float u1 = 0.0f, v1 = 0.0f, u2 = 1.0f, v2 = 1.0f;
            if (mDragAxis == EDA_ROW && mDragLines[r]) {
                x += cw * offset;
                // The ends are cut where they leave the field.
                CutLineCellAtFieldEdge(c == 0, c == columns - 1, offset, cw, x, w, u1, u2);
            } else if (mDragAxis == EDA_COLUMN && mDragLines[c]) {
                y += ch * offset;
                CutLineCellAtFieldEdge(r == 0, r == rows - 1, offset, ch, y, h, v1, v2);
            }
            // While falling, a cell is raised by its fall offset in cell heights, dragged or not.
            if (mState == EFS_FALL)
                y -= ch * mFallOffsets[IndexOf(c, r)];
            PlaceCell(*cell, x, y, w, h, u1, v1, u2, v2);
        }
    }

    // Without a drag axis the wrap copies are dropped, so the next drag builds fresh ones.
    if (mDragAxis == EDA_NONE) {
        for (CellPtr& wrap : mWrapCells)
            wrap.reset();
    } else {
        // The copies fill the gap the line leaves at its other end.
        for (int i = 0; i < kFieldMaxColumns; ++i) {
            // Copies are indexed by line: by row in a row drag, by column in a column drag.
            const CellPtr& wrap = mWrapCells[i];
            if (!wrap)
                continue;
            if (mDragAxis == EDA_ROW) {
                const float y = f.top + ch * (i + 0.5f);
                // With offset 0.3 and 50-pixel cells, the copy is a 15-pixel strip centred 7.5
                // pixels from the left edge that shows the last egg's right 30% (u 0.7 to 1); a
                // negative offset puts the first egg's left part at the far edge.
                if (offset > 0.0f) {
                    const float w = cw * offset;
                    PlaceCell(*wrap, f.left + cw * (offset - 0.5f) + (cw - w) / 2, y, w, ch, 1.0f - offset, 0.0f,
                              1.0f, 1.0f);
                } else {
                    const float w = cw * -offset;
                    PlaceCell(*wrap, f.left + cw * (columns + offset + 0.5f) - (cw - w) / 2, y, w, ch, 0.0f, 0.0f,
                              -offset, 1.0f);
                }
            } else {
                const float x = f.left + cw * (i + 0.5f);
                if (offset > 0.0f) {
                    const float h = ch * offset;
                    PlaceCell(*wrap, x, f.top + ch * (offset - 0.5f) + (ch - h) / 2, cw, h, 0.0f, 1.0f - offset,
                              1.0f, 1.0f);
                } else {
                    const float h = ch * -offset;
                    PlaceCell(*wrap, x, f.top + ch * (rows + offset + 0.5f) - (ch - h) / 2, cw, h, 0.0f, 0.0f,
                              1.0f, -offset);
                }
            }
        }
    }
    PlaceLinks();
}

void GameField::PlaceLinks()
{
    const int columns = mStageConfig.columns;
    for (const CellLink& link : mLinks) {
        if (!link.effect)
            continue;
        // Link ends are field indices, so slots are found by column and row; a link with an empty
        // end slot keeps its last position.
        const CellPtr& a = mCells[Slot(link.first % columns, link.first / columns)];
        const CellPtr& b = mCells[Slot(link.second % columns, link.second / columns)];
        if (!a || !b)
            continue;
        EffectParams params;
        params["first_pos"] = zov::Vec2(a->GetScreenCenterX(), a->GetScreenCenterY());
        params["second_pos"] = zov::Vec2(b->GetScreenCenterX(), b->GetScreenCenterY());
        link.effect->SetParams(params);
    }
}

bool GameField::AddLink(CellIndex first, CellIndex second)
{
    const int columns = mStageConfig.columns;
    const int cells = columns * mStageConfig.rows;
    // Out-of-range or identical ends are refused, and nothing is created.
    if (first < 0 || first >= cells || second < 0 || second >= cells || first == second)
        return false;
    const CellPtr& a = mCells[Slot(first % columns, first / columns)];
    const CellPtr& b = mCells[Slot(second % columns, second / columns)];
    // A dying egg is no end: its slot is about to be taken by the egg above.
    if (!a || !b || IsDying(*a) || IsDying(*b))
        return false;
    CellLink link;
    link.first = first;
    link.second = second;
    link.effect = EffectsManager::Instance()->Create("fx_link");
    // If no effect is made, the link is still stored, without a drawing.
    if (link.effect) {
        EffectParams params;
        params["first_pos"] = zov::Vec2(a->GetScreenCenterX(), a->GetScreenCenterY());
        params["second_pos"] = zov::Vec2(b->GetScreenCenterX(), b->GetScreenCenterY());
        link.effect->Init(params);
        link.effect->SetParams(params);
    }
    mLinks.push_back(link);
    return true;
}

void GameField::RemoveCellLinks(int column, int row)
{
    const CellIndex index = IndexOf(column, row);
    const int columns = mStageConfig.columns;
    // i advances only past kept links, since erase moves the next link into slot i; every link
    // with either end on the cell is removed.
    for (size_t i = 0; i < mLinks.size();) {
        CellLink& link = mLinks[i];
        if (link.first != index && link.second != index) {
            ++i;
            continue;
        }
        const CellPtr& owner = mCells[Slot(link.first % columns, link.first / columns)];
        // Only the first end's egg loses its link bonus; the second end keeps whatever bonus it
        // has.
        if (owner && owner->GetBonus() == EBT_LINK)
            (void)owner->SetBonus(EBT_DEFAULT);
        if (link.effect) {
            link.effect->Stop();
            EffectsManager::Instance()->Add(link.effect);
        }
        mLinks.erase(mLinks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GameField::ClearLinks()
{
    for (CellLink& link : mLinks) {
        if (link.effect) {
            link.effect->Stop();
            EffectsManager::Instance()->Add(link.effect);
        }
    }
    mLinks.clear();
    // Once no links remain, every egg still carrying the link bonus goes back to the default
    // bonus.
    for (int r = 0; r < mStageConfig.rows; ++r) {
        for (int c = 0; c < mStageConfig.columns; ++c) {
            const CellPtr& cell = mCells[Slot(c, r)];
            if (cell && cell->GetBonus() == EBT_LINK) {
                (void)cell->SetBonus(EBT_DEFAULT);
                cell->Update(300000);
            }
        }
    }
}
