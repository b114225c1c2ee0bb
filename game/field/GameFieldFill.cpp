/*
 * Fills the field with randomly drawn eggs and keeps new eggs from completing a group of three or
 * more. CreateCell draws a kind and a bonus from the stage's odds, may add a rune, and tells the
 * Lua scripts. FillSlot redraws until the egg joins a group of at most two; otherwise it falls
 * back to the kind that makes the smallest group. StartStage and RefillRow run FillSlot over the
 * field or one row, and EndTurn raises periodic bad-bonus events.
 */
#include "game/field/GameField.h"

#include "game/effects/EffectsManager.h"

#include "engine/core/Log.h"
#include "engine/core/LuaCall.h"
#include "engine/core/Vec3.h"

#include "platform/host/Platform.h"

#include <string>

namespace {

const EHelpMessageType kTrophyCrossBonus = static_cast<EHelpMessageType>(31);

float UniformDraw()
{
    return static_cast<float>(plat::rand()) / static_cast<float>(plat::RAND_MAX15);
}

} // namespace

// Takes off each kind's share until one exceeds what remains. With odds 0.5, 0.3, 0.2 and a draw
// of 0.6, kind 0 fails, 0.1 remains, and kind 1 wins. EET_PHUKTU comes only when no kind's odds
// are above zero.
EEggType GameProcess::GameField::DrawKind() const
{
    const float* odds = mStageConfig.egg_probability;
    float u = UniformDraw();
    for (int kind = 0; kind < MAX_EGGS; ++kind) {
        if (odds[kind] > u)
            return static_cast<EEggType>(kind);
        u -= odds[kind];
    }
    // A draw of 1 against odds that sum to exactly 1 (or rounding) passes
    // every kind: the last kind that can appear takes it.
    for (int kind = MAX_EGGS - 1; kind >= 0; --kind)
        if (odds[kind] > 0.0f)
            return static_cast<EEggType>(kind);
    return EET_PHUKTU;
}

// Runs the same walk over this kind's row of bonus odds, found at kind times MAX_BONUSES, but
// without a fallback. If the row sums to 0.15, any draw of 0.15 or more returns MAX_BONUSES, which
// CreateCell takes as no bonus.
EEggBonusType GameProcess::GameField::DrawBonus(EEggType kind) const
{
    const float* odds = mStageConfig.bonus_config.bonus_probability + kind * MAX_BONUSES;
    float u = UniformDraw();
    for (int bonus = 0; bonus < MAX_BONUSES; ++bonus) {
        if (odds[bonus] > u)
            return static_cast<EEggBonusType>(bonus);
        u -= odds[bonus];
    }
    return MAX_BONUSES;
}

// Old links at the slot go first, and the new egg is placed before CanPlaceBonus runs, so the
// bonus is tested against the new egg's neighbours.
void GameProcess::GameField::CreateCell(int column, int row)
{
    RemoveCellLinks(column, row);
    const EEggType kind = DrawKind();
    const CellPtr cell = GameFieldCell::Create(kind);
    mCells[Slot(column, row)] = cell;
    const EEggBonusType bonus = DrawBonus(kind);
    // A refused bonus leaves the egg plain: no second draw.
    if (bonus != MAX_BONUSES && mState != EFS_SHUFFLE && CanPlaceBonus(column, row, bonus)) {
        (void)cell->SetBonus(bonus);
        if (bonus != EBT_DEFAULT)
            cell->Update(300000);
    }
    if (plat::rand() % 32 == 0)
        PutGameBonus(column, row, false);
    // Scripts hear of the egg only after its bonus and rune are set.
    NotifyNewCell(*cell);
}

void GameProcess::GameField::NotifyNewCell(const GameFieldCell& cell) const
{
    const int kind = cell.mKind;
    zov::CallLua("OnNewCell", kind);
    zov::CallLua("OnNewCellBonus", kind, static_cast<int>(cell.mBonus));
    if (cell.mGameBonus != MAX_GAME_BONUSES)
        zov::CallLua("OnNewCellGameBonus", kind, static_cast<int>(cell.mGameBonus));
}

std::vector<int> GameProcess::GameField::AllowedRunes() const
{
    std::vector<int> runes;
    if (mStageConfig.allow_game_bonus_erase_color)
        runes.push_back(EGBT_ERASE_COLOR);
    if (mStageConfig.allow_game_bonus_shuffle)
        runes.push_back(EGBT_SHUFFLE);
    if (mStageConfig.allow_game_bonus_magic_dust)
        runes.push_back(EGBT_MAGIC_DUST);
    return runes;
}

void GameProcess::GameField::PutGameBonus(int column, int row, bool burst)
{
    if (column < 0 || column >= mStageConfig.columns || row < 0 || row >= mStageConfig.rows)
        return;
    const CellPtr& cell = mCells[Slot(column, row)];
    if (!cell)
        return;
    const std::vector<int> runes = AllowedRunes();
    // A stage that allows no rune leaves the egg without one, but a requested burst still plays.
    if (!runes.empty()) {
        cell->mGameBonus = static_cast<EGameBonusType>(runes[plat::rand() % static_cast<int>(runes.size())]);
        cell->CreateRuneEffect();
    }
    if (burst)
        Burst("resources\\effects\\fx_good_bonus_trail_boom.ps", *cell, "model_position");
}

void GameProcess::GameField::Burst(const char* file, const GameFieldCell& cell, const char* positionName) const
{
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create("fx_particle_system");
    if (!effect)
        return;
    EffectParams params;
    params["ps_file"] = std::string(file);
    params[positionName] = zov::Vec3(cell.GetScreenCenterX(), cell.GetScreenCenterY(), 0.0f);
    effect->Init(params);
    effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

// upTo limits the flood to slots at or before this one in row-by-row order, which are the slots
// StartStage has filled so far; RefillRow counts every neighbour.
int GameProcess::GameField::CountForFill(int column, int row, bool upTo)
{
    CellMask visited;
    return upTo ? CountGroupUpTo(column, row, visited) : CountGroup(column, row, visited);
}

// Each redraw goes through CreateCell, so links, bonus, rune and script calls happen on every try.
// The fallback egg is plain, and the strict less-than keeps the lowest kind on a tie. The method
// returns true only when even the best kind completes a group, and callers add these up for their
// warning.
bool GameProcess::GameField::FillSlot(int column, int row, bool upTo)
{
    for (int attempt = 0; attempt < kMaxRedraws; ++attempt) {
        CreateCell(column, row);
        if (CountForFill(column, row, upTo) <= 2)
            return false;
    }
    // Too few kinds, or neighbours that block every kind: the plain egg of
    // the kind that completes the smallest group (the lowest kind on a tie).
    const int slot = Slot(column, row);
    int best = -1;
    int bestCount = 0;
    for (int kind = 0; kind < MAX_EGGS; ++kind) {
        if (!(mStageConfig.egg_probability[kind] > 0.0f))
            continue;
        mCells[slot] = GameFieldCell::Create(static_cast<EEggType>(kind));
        const int count = CountForFill(column, row, upTo);
        if (best < 0 || count < bestCount) {
            best = kind;
            bestCount = count;
        }
    }
    mCells[slot] = GameFieldCell::Create(static_cast<EEggType>(best < 0 ? EET_PHUKTU : best));
    NotifyNewCell(*mCells[slot]);
    return bestCount > 2;
}

// The new config is set before the cells are cleared and filled, so the fill uses its rows,
// columns and odds. Drag and fall state are reset only after the fill.
void GameProcess::GameField::StartStage(const LocationConfig::StageConfig& stage)
{
    mTurnCount = 0;
    ClearLinks();
    // Hits held by a shuffle of the last stage's field are not this one's.
    mHeldMarks.clear();
    mShuffleTime = 0;
    SetStageConfig(stage);
    // The fill sees only this stage's eggs.
    for (CellPtr& cell : mCells)
        cell.reset();
    mDestroyMask.reset();
    mResolveStarted = false;
    int grouped = 0;
    for (int r = 0; r < mStageConfig.rows; ++r)
        for (int c = 0; c < mStageConfig.columns; ++c)
            grouped += FillSlot(c, r, true);
    if (grouped > 0)
        zov::LogWarning("New field: %d eggs complete a group: the stage's egg kinds cannot fill it without one",
                        grouped);
    mDragAxis = EDA_NONE;
    mDragLines.reset();
    mDragOffset = 0.0f;
    mDragShift = 0;
    mState = EFS_IDLE;
    mFallingCells.clear();
    for (float& offset : mFallOffsets)
        offset = 0.0f;
    for (CellPtr& wrap : mWrapCells)
        wrap.reset();
    LayoutCells();
    (void)FindMove();
}

void GameProcess::GameField::RefillRow(int row)
{
    if (row < 0 || row >= mStageConfig.rows)
        return;
    int grouped = 0;
    for (int c = 0; c < mStageConfig.columns; ++c)
        grouped += FillSlot(c, row, false);
    if (grouped > 0)
        zov::LogWarning("Row %d: %d new eggs complete a group: no egg kind fits beside their neighbours", row,
                        grouped);
}

// Every bad_bonus_turn turns, for example turns 3, 6 and 9 when it is 3, each egg whose turn bonus
// differs from its own and can be placed raises mBonusEventSignal, row before column. A value of
// zero or less turns this off.
void GameProcess::GameField::EndTurn()
{
    ++mTurnCount;
    if (mCrossBonus)
        mHelpMessageSignal(kTrophyCrossBonus);
    mDestroyedCount = 0;
    mCrossBonus = false;
    mTurnEndedSignal();
    const int every = mStageConfig.bad_bonus_turn;
    if (every <= 0 || mTurnCount % every != 0)
        return;
    for (int r = 0; r < mStageConfig.rows; ++r) {
        for (int c = 0; c < mStageConfig.columns; ++c) {
            const CellPtr cell = mCells[Slot(c, r)];
            if (!cell)
                continue;
            const EEggBonusType answer = cell->GetTurnBonus(mStageConfig);
            if (answer != cell->GetBonus() && CanPlaceBonus(c, r, answer))
                mBonusEventSignal(r, c, answer, EEBC_BAD);
        }
    }
}
