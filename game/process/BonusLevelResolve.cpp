// Resolve passes over the selection, then the fall and the closing of empty columns.
#include "game/process/BonusLevel.h"

#include "game/field/GameFieldCell.h"

#include "engine/media/Audio.h"

#include <algorithm>
#include <vector>

namespace {

const uint32_t kPlayRandomVariant = 1;
// Falling and closing move a cell per 2000 ticks.
const float kSlidePerTick = 0.0005f;

// Lessens every offset of the set by the frame's slide; offsets that arrive
// leave the set. True when the set is empty afterwards.
bool Slide(std::set<int>& moving, float* offsets, uint32_t dt)
{
    for (auto it = moving.begin(); it != moving.end();) {
        // Example: an offset of 1.0 with dt 1500 drops to 0.25. A following frame of 600 ticks
        // would take it below zero, so it is clamped to 0 and the slot leaves the set.
        offsets[*it] -= static_cast<float>(dt) * kSlidePerTick;
        if (offsets[*it] <= 0.0f) {
            offsets[*it] = 0.0f;
            it = moving.erase(it);
        } else {
            ++it;
        }
    }
    return moving.empty();
}

} // namespace

// Runs every resolve frame. It fires bonuses and starts destruction once per pass, then closes the
// pass when PassDone allows. A MarkCell from a landing strike clears mPassDone, so the next frame
// fires again for the newly marked eggs.
void GameProcess::BonusLevel::ResolveGroup()
{
    float sx = 1.0f, sy = 1.0f;
    BoardScale(sx, sy);
    if (!mPassDone)
        FirePass(sx, sy);
    if (PassDone())
        ClosePass();
}

void GameProcess::BonusLevel::FirePass(float sx, float sy)
{
    // Groups are reported before DestroySelected while FindGroup still sees the eggs; once they
    // are going, FindGroup skips them.
    ReportGroups(sx, sy);
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c) {
            const CellPtr& cell = mBoard[Slot(c, r)];
            if (mSelection[Slot(c, r)] && cell && !IsGoing(*cell))
                FireBonus(c, r, sx, sy);
        }
    mPassDone = true;
    Layout();
    DestroySelected();
}

void GameProcess::BonusLevel::ReportGroups(float sx, float sy)
{
    if (mSelection.none())
        return;
    // covered stops a group from being reported twice when several selected eggs belong to it.
    SlotMask covered;
    int total = 0;
    for (int r = 0; r < mRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            const int slot = Slot(c, r);
            const CellPtr& cell = mBoard[slot];
            if (!mSelection[slot] || covered[slot] || !cell || IsGoing(*cell))
                continue;
            // A wild egg inside the selection goes with its neighbours' group.
            if (cell->GetBonus() == EBT_REFLECT) {
                const bool left = c > 0 && mSelection[slot - 1];
                const bool right = c != mActiveColumns - 1 && c + 1 < kColumns && mSelection[slot + 1];
                const bool up = r > 0 && mSelection[slot - kColumns];
                const bool down = r != kRows - 1 && mSelection[slot + kColumns];
                if (left || right || up || down)
                    continue;
            }
            // Only members that are selected and present count. n such eggs give one report at
            // their mean screen centre scaled by sx and sy, and total adds every group up for the
            // pop sound.
            SlotMask members;
            FindGroup(c, r, members);
            covered |= members;
            int n = 0;
            float x = 0.0f, y = 0.0f;
            for (int m = 0; m < kSlots; ++m) {
                if (!members[m] || !mSelection[m] || !mBoard[m])
                    continue;
                ++n;
                x += mBoard[m]->GetScreenCenterX();
                y += mBoard[m]->GetScreenCenterY();
            }
            if (n == 0)
                continue;
            x /= static_cast<float>(n);
            y /= static_cast<float>(n);
            mGroupRemoved(n, x * sx, y * sy);
            total += n;
        }
    }
    PlayPopSound(total);
}

// Uses the same thresholds as PlayPopSound: 1 to 3 eggs, 4 to 6, then 7 or more. Below one there
// is no sample.
const char* GameProcess::BonusLevel::PopSampleName(int total)
{
    if (total < 1)
        return nullptr;
    return total <= 3   ? "sounds\\egg_pop3.sample"
           : total <= 6 ? "sounds\\egg_pop6.sample"
                        : "sounds\\egg_popN.sample";
}

void GameProcess::BonusLevel::PlayPopSound(int total) const
{
    if (total < 1)
        return;
    const boost::shared_ptr<const zov::Sample>& sample = total <= 3 ? mPop3 : total <= 6 ? mPop6 : mPopN;
    (void)zov::Audio::Instance()->PlaySample(sample, kPlayRandomVariant);
}

// Each selected egg that is not yet going starts its destruction and lowers mRemaining once. The
// IsGoing test keeps re-marked eggs from being counted twice.
void GameProcess::BonusLevel::DestroySelected()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        const CellPtr& cell = mBoard[slot];
        if (!mSelection[slot] || !cell || IsGoing(*cell))
            continue;
        cell->StartDestroy();
        --mRemaining;
    }
}

// A pass ends only when more than kStrikeRest has passed since the last MarkCell reset the strike
// timer, and every selected egg still on the board is dead.
bool GameProcess::BonusLevel::PassDone() const
{
    if (mStrikeTimer <= kStrikeRest)
        return false;
    for (int slot = 0; slot < kSlots; ++slot)
        if (mSelection[slot] && mBoard[slot] && mBoard[slot]->mState != ECS_DEAD)
            return false;
    return true;
}

void GameProcess::BonusLevel::ClosePass()
{
    // From the top, so that two removed eggs of a column add up.
    for (int r = 0; r < mRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            if (!mSelection[Slot(c, r)] || !mBoard[Slot(c, r)])
                continue;
            // Each removed egg pulls the cells above it down one slot, and each moved cell gets
            // one more slot of fall than its source had. Example: with eggs removed at rows 3 and
            // 4, the egg from row 2 ends at row 4 with offset 2. Scanning from the top keeps each
            // selected slot holding its own dead egg until it is reached.
            for (int k = r; k > 0; --k) {
                const int to = Slot(c, k), from = Slot(c, k - 1);
                mBoard[to] = mBoard[from];
                if (mBoard[to]) {
                    mFallOffsets[to] = mFallOffsets[from] + 1.0f;
                    mFalling.insert(to);
                }
            }
            mBoard[Slot(c, 0)].reset();
        }
    }
    mPassDone = false;
    mState = EBLS_FALL;
    mSelection.reset();
}

// When every falling cell has arrived, all offsets are cleared and empty columns are closed. If
// there is nothing to close, the board settles at once.
void GameProcess::BonusLevel::UpdateFall(uint32_t dt)
{
    if (Slide(mFalling, mFallOffsets, dt)) {
        std::fill(std::begin(mFallOffsets), std::end(mFallOffsets), 0.0f);
        mSelection.reset();
        if (!StartCollapse())
            Settle();
    }
    Layout();
}

// Scans active columns from the right. An empty column pulls every column to its right one slot
// left and lowers mActiveColumns. Offsets add up: with columns 1 and 3 of 5 empty, the eggs from
// column 4 end in column 2 with offset 2. Returns false when nothing moved.
bool GameProcess::BonusLevel::StartCollapse()
{
    for (int c = mActiveColumns - 1; c >= 0; --c) {
        bool empty = true;
        for (int r = 0; r < mRows && empty; ++r)
            empty = !mBoard[Slot(c, r)];
        if (!empty)
            continue;
        for (int r = 0; r < mRows; ++r) {
            for (int j = c; j < mActiveColumns && j < mColumns - 1; ++j) {
                mBoard[Slot(j, r)] = mBoard[Slot(j + 1, r)];
                mCollapseOffsets[Slot(j, r)] = mCollapseOffsets[Slot(j + 1, r)] + 1.0f;
                mCollapsing.insert(Slot(j, r));
            }
            const int last = Slot(mActiveColumns - 1, r);
            mBoard[last].reset();
            mCollapsing.insert(last);
            mCollapseOffsets[last] += 1.0f;
        }
        --mActiveColumns;
    }
    if (mCollapsing.empty())
        return false;
    mPassDone = false;
    mState = EBLS_COLLAPSE;
    mSelection.reset();
    return true;
}

void GameProcess::BonusLevel::UpdateCollapse(uint32_t dt)
{
    if (Slide(mCollapsing, mCollapseOffsets, dt)) {
        std::fill(std::begin(mCollapseOffsets), std::end(mCollapseOffsets), 0.0f);
        mSelection.reset();
        Settle();
    }
    Layout();
}

// Returns to idle and fires mSettled, which GameProcess connects to OnBonusLevelStuck.
void GameProcess::BonusLevel::Settle()
{
    mState = EBLS_IDLE;
    mSettled();
}
