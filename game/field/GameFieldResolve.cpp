/*
 * Carries a turn from marked eggs to a settled field. It pops the marked groups with sounds,
 * trophy signals and an optional power egg, fires marked bonus eggs, and starts destroy
 * animations. It then drops the eggs above each gap and refills from the top. ResolveMatches runs
 * SignalGroups, FireBonuses and DestroyMarked once, then waits for every marked egg to die and for
 * kMarkWait to pass before ShiftColumns hands over to the fall state. UpdateFall brings the fall
 * offsets down to zero, then either cascades on new groups or ends the turn; mDestroyMask,
 * mResolveStarted and mDestroyedCount carry state between these calls.
 */
#include "game/field/GameField.h"

#include "game/effects/EffectsManager.h"

#include "engine/core/LuaCall.h"
#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"

namespace {

const uint32_t kPlayRandomVariant = 1;
// Trophies: a group of this many eggs, this many locks in one group.
const int kBigGroup = 8;
const int kLockMasterLocks = 3;
// These help message values line up with the HelpTopicKeys entries trophy_8_eggs,
// trophy_lock_master and trophy_half_more_eggs.
const EHelpMessageType kTrophyBigGroup = static_cast<EHelpMessageType>(22);
const EHelpMessageType kTrophyLockMaster = static_cast<EHelpMessageType>(23);
const EHelpMessageType kTrophyHalfField = static_cast<EHelpMessageType>(30);

} // namespace

void GameField::ResolveMatches()
{
    // DestroyMarked sets mResolveStarted, so the signal, fire and destroy steps run once per
    // resolve and later calls only wait.
    if (!mResolveStarted) {
        if (mDestroyMask.any())
            SignalGroups();
        FireBonuses();
        DestroyMarked();
    }

    // Wait for the last destroy animation and for marks that effects still
    // deliver: each mark restarts the wait.
    const int columns = mStageConfig.columns;
    // Marks are row-major: with 8 columns, index 19 is column 3 of row 2.
    for (int index = 0; index < columns * mStageConfig.rows; ++index) {
        if (!mDestroyMask[index])
            continue;
        const CellPtr& cell = mCells[Slot(index % columns, index / columns)];
        if (cell && cell->mState != ECS_DEAD)
            return;
    }
    if (mTimeSinceMark <= kMarkWait)
        return;

    ShiftColumns();
    mResolveStarted = false;
    mState = EFS_FALL;
    mDestroyMask.reset();
    // More than half the field in one resolve: on an 8 by 8 field that means at least 33 eggs.
    if (mDestroyedCount > mStageConfig.rows * mStageConfig.columns / 2)
        mHelpMessageSignal(kTrophyHalfField);
    mDestroyedCount = 0;
}

void GameField::SignalGroups()
{
    const int rows = mStageConfig.rows;
    const int columns = mStageConfig.columns;
    const ScreenFrame f = GetScreenFrame();
    CellMask processed;
    int total = 0;
    std::vector<std::pair<int, int>> cells;
    // Wild eggs seed last, and only those no group took in: a wild egg
    // first in row order would otherwise be a group of one of its own.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const CellIndex index = IndexOf(c, r);
                const CellPtr& seed = mCells[Slot(c, r)];
                if (!mDestroyMask[index] || processed[index] || !seed || IsDying(*seed))
                    continue;
                if ((seed->GetBonus() == EBT_REFLECT) != (pass == 1))
                    continue;
                cells.clear();
                CellMask visited;
                // filled is the count CountGroupCells returns; size below counts only the group's
                // marked eggs, and only filled decides whether a power egg is made.
                const int filled = CountGroupCells(c, r, cells, visited);
                processed |= visited;

                int size = 0;
                int locks = 0;
                float x = 0.0f, y = 0.0f;
                for (const auto& cell : cells) {
                    if (!mDestroyMask[IndexOf(cell.first, cell.second)])
                        continue;
                    const GameFieldCell& egg = *mCells[Slot(cell.first, cell.second)];
                    ++size;
                    locks += egg.GetBonus() == EBT_LOCK;
                    x += egg.GetScreenCenterX();
                    y += egg.GetScreenCenterY();
                }
                if (size >= kBigGroup)
                    mHelpMessageSignal(kTrophyBigGroup);
                if (locks >= kLockMasterLocks)
                    mHelpMessageSignal(kTrophyLockMaster);
                // The reported centre is the mean of the marked eggs' screen centres, divided by
                // the frame's kx and ky.
                mGroupDestroyedSignal(size, x / size / f.kx, y / size / f.ky);
                total += size;
                if (mStageConfig.bonus_config.allow_power_egg && filled > 3)
                    (void)MakePowerEgg(cells);
            }
        }
    }
    if (total > 0 && mTimeSincePop > kPopInterval) {
        mTimeSincePop = 0;
        // Picks one of three pop sounds by the total: 1 to 3 eggs use the first, 4 to 6 the
        // second, 7 or more the third; the mTimeSincePop gate keeps pops from stacking.
        const int pop = total <= 3 ? 0 : total <= 6 ? 1 : 2;
        (void)zov::Audio::Instance()->PlaySample(mPopSamples[pop], kPlayRandomVariant);
    }
}

bool GameField::MakePowerEgg(const std::vector<std::pair<int, int>>& cells)
{
    // Goes through the group in the order CountGroupCells listed it, so at most one egg per group
    // becomes a power egg: the first that qualifies.
    for (const auto& place : cells) {
        const CellPtr& cell = mCells[Slot(place.first, place.second)];
        const EEggType kind = cell->mKind;
        // A kind outside 0..MAX_EGGS-1 gets power 0 and is skipped before disabled_power_eggs is
        // read.
        const int power = kind >= 0 && kind < MAX_EGGS ? mStageConfig.bonus_config.power_egg_bonus[kind] : 0;
        if (power == 0 || cell->GetBonus() != EBT_DEFAULT || mStageConfig.disabled_power_eggs[kind])
            continue;
        // A kind that refuses its own power bonus leaves the choice to the next egg.
        if (!cell->SetBonus(static_cast<EEggBonusType>(power)))
            continue;
        // Unmarking the new power egg lets it survive DestroyMarked while the rest of its group
        // goes.
        mDestroyMask.reset(IndexOf(place.first, place.second));
        zov::CallLua("OnNewCellBonus", static_cast<int>(kind), power);
        Burst("resources\\effects\\fx_power_egg.ps", *cell, "emitter_position");
        (void)zov::Audio::Instance()->PlaySample(mPowerSample, kPlayRandomVariant);
        return true;
    }
    return false;
}

void GameField::FireBonuses()
{
    const int rows = mStageConfig.rows;
    const int columns = mStageConfig.columns;
    CellMask fired;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const CellIndex index = IndexOf(c, r);
            const CellPtr& cell = mCells[Slot(c, r)];
            // The mask is read afresh: an action may mark cells on the way.
            if (!mDestroyMask[index] || fired[index] || !cell || IsDying(*cell))
                continue;
            // fired keeps an egg from acting twice; the scan goes row by row, so an action that
            // marks an egg already passed does not fire that egg in this call.
            fired.set(index);
            switch (cell->GetBonus()) {
            case EBT_BOMB:
            case EBT_RECOLOR:
            case EBT_LIGHTING:
            case EBT_ROW_DESTROY:
            case EBT_COL_DESTROY:
            case EBT_LINK_DESTROY:
            case EBT_STONE_DESTROY:
            case EBT_LOCK_DESTROY:
                FireBonusAction(c, r, cell->GetBonus());
                break;
            default:
                break;
            }
        }
    }
}

void GameField::DestroyMarked()
{
    // Set here so that the following ResolveMatches calls skip straight to waiting.
    mResolveStarted = true;
    for (CellPtr& wrap : mWrapCells)
        wrap.reset();
    // A drag that ended with marks snaps into its slots.
    LayoutCells();
    for (int r = 0; r < mStageConfig.rows; ++r) {
        for (int c = 0; c < mStageConfig.columns; ++c) {
            const CellPtr cell = mCells[Slot(c, r)];
            if (!mDestroyMask[IndexOf(c, r)] || !cell || IsDying(*cell))
                continue;
            RemoveCellLinks(c, r);
            mCellDestroyedSignal(cell.get());
            cell->StartDestroy();
            ++mDestroyedCount;
        }
    }
}

void GameField::ShiftColumns()
{
    const int columns = mStageConfig.columns;
    const int cells = columns * mStageConfig.rows;
    // Top row first, so every later mark keeps its place; an egg that falls
    // past several gaps collects a cell of fall per gap.
    for (int index = 0; index < cells; ++index) {
        if (!mDestroyMask[index])
            continue;
        const int r = index / columns;
        const int c = index % columns;
        // Working from the gap upward moves each link end once: an end moved from rr-1 to rr is
        // not looked at again, because rr is already done.
        for (int rr = r; rr >= 0; --rr) {
            const CellIndex from = IndexOf(c, rr);
            for (CellLink& link : mLinks) {
                if (link.first == from)
                    link.first = IndexOf(c, rr + 1);
                if (link.second == from)
                    link.second = IndexOf(c, rr + 1);
            }
            if (rr > 0) {
                mCells[Slot(c, rr)] = mCells[Slot(c, rr - 1)];
                mFallingCells.insert(from);
                // With marks at rows 2 and 4 of one column, the eggs from rows 0 and 1 and both
                // new eggs end with offset 2, and the egg from row 3 ends with offset 1.
                mFallOffsets[from] = mFallOffsets[IndexOf(c, rr - 1)] + 1.0f;
            }
        }
        CreateCell(c, 0);
        mFallingCells.insert(IndexOf(c, 0));
        // The new egg is added to whatever offset row 0 already holds, so it starts one cell
        // behind the eggs that are already dropping.
        mFallOffsets[IndexOf(c, 0)] += 1.0f;
    }
}

void GameField::UpdateFall(uint32_t dt)
{
    for (auto it = mFallingCells.begin(); it != mFallingCells.end();) {
        float& offset = mFallOffsets[*it];
        offset -= kCellsPerTick * static_cast<float>(dt);
        if (offset <= 0.0f) {
            offset = 0.0f;
            it = mFallingCells.erase(it);
        } else {
            ++it;
        }
    }
    if (mFallingCells.empty()) {
        // Clearing every offset, and not only those that were in the set, leaves none stale when
        // FindGroups starts the next step.
        for (float& offset : mFallOffsets)
            offset = 0.0f;
        FindGroups(false);
        if (mDestroyMask.any()) {
            mState = EFS_RESOLVE;
            mResolveStarted = false;
            mCascadeSignal();
        } else {
            mState = EFS_IDLE;
            EndTurn();
        }
    }
    LayoutCells();
}
