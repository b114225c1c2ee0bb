/*
 * Turns a fired egg bonus into its effect on the board. FireBonusAction picks one Fire routine by
 * bonus type. Each routine chooses its target cells, starts visual effects through the shared
 * EffectsManager, and hands each target a callback (MarkForDestroy, MakePowerEgg, DestroyStoneCell
 * or DestroyLockCell) that runs when its delay or trail ends. Delays grow with distance from the
 * firing cell, measured in interface units. Because callbacks run later and capture this,
 * MakePowerEgg and BurstAndMark recheck the slot before touching the cell.
 */
#include "game/field/BonusEffects.h"
#include "game/field/GameField.h"

#include "game/effects/EffectsManager.h"

#include "engine/core/LuaCall.h"
#include "engine/core/Vec2.h"
#include "engine/media/Audio.h"

#include "platform/host/Platform.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Passed as the second argument of PlaySample for the recolour sound.
const uint32_t kPlayRandomVariant = 1;
// A recolour trail flies this long; its sample sounds when the trails land.
const unsigned int kRecolorFlight = 8000;
// Lengths of the random start and finish direction vectors given to each recolour trail.
const float kRecolorStartSpeed = 300.0f;
const float kRecolorFinishSpeed = 100.0f;
// Cells within this squared distance of a bomb burst with it.
const int kBombReach = 4;
// Subtracted from each plat::rand() result so a direction can point either way on each axis; rand
// gives integers, so the half means neither difference is ever zero and the vector never has zero
// length before normalising.
const float kRandomMiddle = 16383.5f;

// Init, SetParams, Add, or Init, Add for the effects that read everything
// in Init; nothing when the manager makes no such effect.
void StartEffect(const char* name, const EffectParams& params, bool setParams)
{
    // Create may return nothing for an unknown name; then no effect starts and the caller is not
    // told.
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(name);
    if (!effect)
        return;
    effect->Init(params);
    if (setParams)
        effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

// A random direction of the given length.
zov::Vec2 RandomDirection(float length)
{
    const float x = static_cast<float>(plat::rand()) - kRandomMiddle;
    const float y = static_cast<float>(plat::rand()) - kRandomMiddle;
    return zov::Vec2(x, y).GetNormalized() * length;
}

} // namespace

void GameField::FireBonusAction(int column, int row, EEggBonusType bonus)
{
    // Only the listed bonus types fire an action; any other type, such as plain eggs, stones and
    // links, does nothing here.
    switch (bonus) {
    case EBT_BOMB:
        FireBomb(column, row);
        break;
    case EBT_RECOLOR:
        FireRecolor(column, row);
        break;
    case EBT_LIGHTING:
        FireLightning(column, row);
        break;
    case EBT_ROW_DESTROY:
        FireLineDestroy(column, row, EDA_ROW);
        break;
    case EBT_COL_DESTROY:
        FireLineDestroy(column, row, EDA_COLUMN);
        break;
    case EBT_LINK_DESTROY:
        FireLinkDestroy(column, row);
        break;
    case EBT_STONE_DESTROY:
        FireStoneDestroy(column, row);
        break;
    case EBT_LOCK_DESTROY:
        FireLockDestroy(column, row);
        break;
    default:
        break;
    }
}

zov::Vec2 GameField::ScreenCenter(int column, int row) const
{
    // An occupied slot answers with the cell's own screen centre; an empty one falls back to the
    // grid, e.g. left 100, cellWidth 40, column 2 gives 100 + 40 * 2.5 = 200.
    if (const CellPtr& cell = mCells[Slot(column, row)])
        return zov::Vec2(cell->GetScreenCenterX(), cell->GetScreenCenterY());
    const ScreenFrame f = GetScreenFrame();
    return zov::Vec2(f.left + f.cellWidth * (column + 0.5f), f.top + f.cellHeight * (row + 0.5f));
}

zov::Vec2 GameField::InterfaceCenter(int column, int row) const
{
    const ScreenFrame f = GetScreenFrame();
    const zov::Vec2 p = ScreenCenter(column, row);
    // Dividing by the frame's kx and ky turns a screen position into interface coordinates, the
    // space that trails and delay distances use.
    return zov::Vec2(p.x * (1.0f / f.kx), p.y * (1.0f / f.ky));
}

bool GameField::IsStone(int column, int row) const
{
    const CellPtr& cell = mCells[Slot(column, row)];
    // An empty slot counts as no stone.
    return cell && cell->GetBonus() == EBT_STONE;
}

void GameField::StartDelayedMark(int column, int row, unsigned int delay)
{
    // One map for every mark, its two entries made once and their values
    // written in place: a bomb board sends hundreds of marks in one frame.
    // The effects copy what they read.
    typedef boost::function0<void> Callback;
    // Static, so the map and the two pointers into it persist across calls and across every
    // GameField; each call overwrites both values before StartEffect.
    static EffectParams params;
    // any_cast on the address of the stored value yields a pointer into the map's own entry, so
    // later writes go straight into params without a lookup.
    static Callback* const callback = boost::any_cast<Callback>(&(params["callback"] = Callback()));
    static unsigned int* const totalTime = boost::any_cast<unsigned int>(&(params["total_time"] = 0u));
    *callback = [this, column, row]() { MarkForDestroy(column, row); };
    *totalTime = delay;
    StartEffect("fx_delayed_job", params, true);
}

void GameField::FireBomb(int column, int row)
{
    const ScreenFrame f = GetScreenFrame();
    const zov::Vec2 from = ScreenCenter(column, row);
    // Scans the 5 by 5 square; the squared-distance test keeps 13 offsets: the centre, the eight
    // cells one step away, and the four cells two steps straight out, since (2,1) gives 5 and
    // (2,2) gives 8, both above 4.
    for (int r = row - 2; r <= row + 2; ++r) {
        for (int c = column - 2; c <= column + 2; ++c) {
            const int dc = c - column, dr = r - row;
            // The bomb's own cell passes with distance 0 and gets the shortest delay; slots
            // outside the stage, empty slots and stones are skipped.
            if (dc * dc + dr * dr > kBombReach || !HoldsCellInStage(c, r) || IsStone(c, r))
                continue;
            const zov::Vec2 to = ScreenCenter(c, r);
            // The offset is converted to interface units before its length sets the delay, so
            // farther cells are marked later.
            const zov::Vec2 way((to.x - from.x) * (1.0f / f.kx), (to.y - from.y) * (1.0f / f.ky));
            StartDelayedMark(c, r, DelayForDistance(way.Length()));
        }
    }
}

void GameField::FireRecolor(int column, int row)
{
    const zov::Vec2 from = InterfaceCenter(column, row);
    for (int r = 0; r < mStageConfig.rows; ++r) {
        // One random column per row, so at most one egg per row is recoloured; a skipped pick is
        // not retried.
        const int c = plat::rand() % mStageConfig.columns;
        const CellPtr& cell = mCells[Slot(c, r)];
        // An egg that already goes, or already carries a bonus, keeps its fate.
        if (!cell || mDestroyMask[IndexOf(c, r)] || cell->GetBonus() != EBT_DEFAULT)
            continue;
        EffectParams params;
        params["start_position"] = from;
        params["finish_position"] = InterfaceCenter(c, r);
        params["start_direction"] = RandomDirection(kRecolorStartSpeed);
        params["finish_direction"] = RandomDirection(kRecolorFinishSpeed);
        params["lifetime"] = kRecolorFlight;
        params["ps_file"] = std::string("resources\\effects\\fx_recolor_trail.ps");
        // Runs when the trail lands, so MakePowerEgg rechecks the slot.
        params["callback"] = boost::function0<void>([this, c, r]() { MakePowerEgg(c, r); });
        StartEffect("fx_particle_trail", params, true);
    }
    // The sound job captures its own copy of the sample pointer, not this, and starts even when
    // every row was skipped.
    const boost::shared_ptr<const zov::Sample> sample = mRecolorSample;
    EffectParams sound;
    sound["callback"] =
        boost::function0<void>([sample]() { (void)zov::Audio::Instance()->PlaySample(sample, kPlayRandomVariant); });
    sound["total_time"] = kRecolorFlight;
    StartEffect("fx_delayed_job", sound, true);
}

void GameField::FireLightning(int column, int row)
{
    const zov::Vec2 from = InterfaceCenter(column, row);
    for (int c = 0; c < mStageConfig.columns; ++c) {
        // One random row per column, at most one strike per column, with no retry when the pick is
        // empty or a stone.
        const int r = plat::rand() % mStageConfig.rows;
        if (!mCells[Slot(c, r)] || IsStone(c, r))
            continue;
        EffectParams params;
        params["start_point"] = from;
        params["end_point"] = InterfaceCenter(c, r);
        params["callback"] = boost::function0<void>([this, c, r]() { MarkForDestroy(c, r); });
        // setParams is false because fx_electro reads its points and callback in Init.
        StartEffect("fx_electro", params, false);
    }
}

void GameField::FireLineDestroy(int column, int row, EDragAxis axis)
{
    const bool alongRow = axis == EDA_ROW;
    const ScreenFrame f = GetScreenFrame();
    const zov::Vec2 from = ScreenCenter(column, row);
    // Counts cells along the line: columns for a row blast, rows for a column blast.
    const int length = alongRow ? mStageConfig.columns : mStageConfig.rows;
    // A row blast that meets a column destroyer, or the other way round.
    const EEggBonusType crossing = alongRow ? EBT_COL_DESTROY : EBT_ROW_DESTROY;
    for (int i = 0; i < length; ++i) {
        const int c = alongRow ? i : column;
        const int r = alongRow ? row : i;
        // A column blast leaves its own egg to the resolve; a row blast marks
        // it too, which only restarts the wait.
        if ((!alongRow && r == row) || !mCells[Slot(c, r)] || IsStone(c, r))
            continue;
        // Meeting a crossing line destroyer only sets mCrossBonus; the blast itself goes on as
        // usual.
        if (mCells[Slot(c, r)]->GetBonus() == crossing)
            mCrossBonus = true;
        const zov::Vec2 to = ScreenCenter(c, r);
        // Only the distance along the blast's own axis counts; e.g. with equal cell widths, a row
        // blast from column 3 reaches columns 0 and 6 after the same delay.
        const float distance = alongRow ? std::fabs(to.x - from.x) * (1.0f / f.kx)
                                        : std::fabs(to.y - from.y) * (1.0f / f.ky);
        StartDelayedMark(c, r, DelayForDistance(distance));
    }
    EffectParams params;
    // The drawn effect always spans the whole line from first to last cell, whatever was skipped.
    params["middle_point"] = InterfaceCenter(column, row);
    if (alongRow) {
        params["left_point"] = InterfaceCenter(0, row);
        params["right_point"] = InterfaceCenter(mStageConfig.columns - 1, row);
    } else {
        params["top_point"] = InterfaceCenter(column, 0);
        params["bottom_point"] = InterfaceCenter(column, mStageConfig.rows - 1);
    }
    StartEffect(alongRow ? "fx_row_destroy" : "fx_col_destroy", params, false);
}

void GameField::FireLinkDestroy(int column, int row)
{
    const zov::Vec2 from = InterfaceCenter(column, row);
    const int columns = mStageConfig.columns;
    std::vector<std::pair<int, int>> targets;
    for (const CellLink& link : mLinks) {
        // Link ends are row-by-row indices, e.g. with 8 columns index 19 is column 3, row 2; every
        // link on the field is taken, not only those touching the firing cell.
        targets.emplace_back(link.first % columns, link.first / columns);
        targets.emplace_back(link.second % columns, link.second / columns);
    }
    // A cell listed twice, by two links or by a link and as a neighbour, gets two trails and two
    // MarkForDestroy calls.
    AppendNeighbours(column, row, targets);
    for (const auto& target : targets) {
        const int c = target.first, r = target.second;
        const zov::Vec2 to = InterfaceCenter(c, r);
        // Targets are not filtered for empty slots or stones here.
        StartLinkDestroyTrail(from.x, from.y, to.x, to.y, [this, c, r]() { MarkForDestroy(c, r); });
    }
}

void GameField::AppendNeighbours(int column, int row, std::vector<std::pair<int, int>>& targets) const
{
    // Up, down, left, right; only stage bounds are checked, so empty slots can be appended and a
    // corner cell yields two targets.
    const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& step : steps) {
        const int c = column + step[0], r = row + step[1];
        if (c >= 0 && c < mStageConfig.columns && r >= 0 && r < mStageConfig.rows)
            targets.emplace_back(c, r);
    }
}

void GameField::FireStoneDestroy(int column, int row)
{
    std::vector<std::pair<int, int>> targets;
    AppendNeighbours(column, row, targets);
    // Every stone on the field is a target; a stone next to the firing cell is listed twice.
    for (int r = 0; r < mStageConfig.rows; ++r)
        for (int c = 0; c < mStageConfig.columns; ++c)
            if (IsStone(c, r))
                targets.emplace_back(c, r);
    const zov::Vec2 from = InterfaceCenter(column, row);
    for (const auto& target : targets) {
        const int c = target.first, r = target.second;
        const zov::Vec2 to = InterfaceCenter(c, r);
        StartDelayedJobByDistance(from.x, from.y, to.x, to.y, [this, c, r]() { DestroyStoneCell(c, r); });
    }
    // The burst plays at the firing cell only if its slot still holds an egg.
    if (const CellPtr& cell = mCells[Slot(column, row)])
        Burst("resources\\effects\\fx_stone_destroy.ps", *cell, "emitter_position");
}

void GameField::FireLockDestroy(int column, int row)
{
    const zov::Vec2 from = InterfaceCenter(column, row);
    for (int r = 0; r < mStageConfig.rows; ++r) {
        for (int c = 0; c < mStageConfig.columns; ++c) {
            const CellPtr& cell = mCells[Slot(c, r)];
            // Goes by the egg kind EET_GLORUS, not by a bonus, and includes the firing cell itself
            // when it is of that kind.
            if (!cell || cell->mKind != EET_GLORUS)
                continue;
            const zov::Vec2 to = InterfaceCenter(c, r);
            StartDelayedJobByDistance(from.x, from.y, to.x, to.y, [this, c, r]() { DestroyLockCell(c, r); });
        }
    }
    if (const CellPtr& cell = mCells[Slot(column, row)])
        Burst("resources\\effects\\fx_glorus_power_destroy.ps", *cell, "emitter_position");
}

void GameField::MakePowerEgg(int column, int row)
{
    // Runs after the trail's flight, when the slot may no longer hold an egg in the stage.
    if (!HoldsCellInStage(column, row))
        return;
    // Links on the cell are removed before the bonus is considered, even when no bonus ends up
    // set.
    RemoveCellLinks(column, row);
    const CellPtr cell = mCells[Slot(column, row)];
    Burst("resources\\effects\\fx_recolor_egg.ps", *cell, "emitter_position");
    const EEggType kind = cell->mKind;
    // A kind outside the table gets power 0.
    const int power = kind >= 0 && kind < MAX_EGGS ? mStageConfig.bonus_config.power_egg_bonus[kind] : 0;
    // A kind without a power bonus gets the burst only: setting "no bonus"
    // would strip what the egg took while the trail flew.
    if (IsDying(*cell) || power == EBT_DEFAULT)
        return;
    // When SetBonus refuses, nothing further happens, not even the script call.
    if (!cell->SetBonus(static_cast<EEggBonusType>(power)))
        return;
    // Groups are searched again at once only while the field is idle.
    if (mState == EFS_IDLE)
        FindGroups(false);
    // The script gets the bonus the cell reports after SetBonus, not the requested power value.
    zov::CallLua("OnNewCellBonus", static_cast<int>(kind), static_cast<int>(cell->GetBonus()));
}

void GameField::DestroyStoneCell(int column, int row)
{
    BurstAndMark(column, row, "resources\\effects\\fx_stone_cell_destroy.ps");
}

void GameField::DestroyLockCell(int column, int row)
{
    BurstAndMark(column, row, "resources\\effects\\fx_glorus_cell_destroy.ps");
}

void GameField::BurstAndMark(int column, int row, const char* file)
{
    if (!HoldsCellInStage(column, row))
        return;
    // The timer is reset even when the cell turns out to be dying and nothing is marked.
    mTimeSinceMark = 0;
    const CellPtr cell = mCells[Slot(column, row)];
    // A dying cell gets no second burst or mark.
    if (IsDying(*cell))
        return;
    Burst(file, *cell, "emitter_position");
    MarkForDestroy(column, row);
}
