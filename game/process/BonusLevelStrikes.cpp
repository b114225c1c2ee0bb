// What the bonuses of removed eggs strike, and the callbacks that land the strikes.
#include "game/process/BonusLevel.h"

#include "game/effects/EffectsManager.h"
#include "game/field/BonusEffects.h"
#include "game/field/GameFieldCell.h"

#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"

#include "platform/host/Platform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const uint32_t kPlayRandomVariant = 1;
// Recolor trails fly this many ticks, and the recolor sound is delayed by the same time.
const unsigned int kRecolorFlight = 8000;
const float kRecolorStartSpeed = 300.0f;
const float kRecolorFinishSpeed = 100.0f;
const float kRandomMiddle = 16383.5f;
// These are upper limits on the random targets of a recolor and a lightning strike. Both are also
// capped by mRemaining, and picks may repeat a slot.
const int kRecolorPicks = 5;
const int kLightningPicks = 15;
const float kLineBlastSpeed = 1200.0f;

// Init, SetParams when asked, Add; nothing when the manager makes no such effect.
void StartEffect(const char* name, const EffectParams& params, bool setParams)
{
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(name);
    if (!effect)
        return;
    effect->Init(params);
    if (setParams)
        effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

// Builds a vector of the given length whose direction comes from two plat::rand draws, each
// lessened by kRandomMiddle. It is used for the start and finish directions of a recolor trail.
zov::Vec2 RandomDirection(float length)
{
    const float x = static_cast<float>(plat::rand()) - kRandomMiddle;
    const float y = static_cast<float>(plat::rand()) - kRandomMiddle;
    return zov::Vec2(x, y).GetNormalized() * length;
}

// Waves travel at the given units per 5000 ticks; truncated toward zero.
unsigned int WaveTime(float distance, float unitsPer5000)
{
    // Example: 200 units at 400 per 5000 gives 2500 ticks; at 800 per 5000 it gives 1250.
    return static_cast<unsigned int>(static_cast<int>(distance * 5000.0f / unitsPer5000));
}

// Hands the callback and delay to an fx_delayed_job effect. Every wave strike and the recolor
// sound are timed through this.
void StartMarkJob(const boost::function0<void>& callback, unsigned int time)
{
    EffectParams params;
    params["callback"] = callback;
    params["total_time"] = time;
    StartEffect("fx_delayed_job", params, true);
}

} // namespace

// An empty slot falls back to SlotCenter, so strikes can aim at holes. The result is scaled by sx
// and sy like every effect position in this file.
zov::Vec2 GameProcess::BonusLevel::BoardPosition(int column, int row, float sx, float sy) const
{
    const CellPtr& cell = mBoard[Slot(column, row)];
    const zov::Vec2 p =
        cell ? zov::Vec2(cell->GetScreenCenterX(), cell->GetScreenCenterY()) : SlotCenter(column, row);
    return zov::Vec2(p.x * sx, p.y * sy);
}

// The slot must hold a cell. Kinds without a case, such as plain or wild eggs, fire nothing.
void GameProcess::BonusLevel::FireBonus(int column, int row, float sx, float sy)
{
    switch (mBoard[Slot(column, row)]->GetBonus()) {
    case EBT_BOMB: FireBomb(column, row, sx, sy); break;
    case EBT_RECOLOR: FireRecolor(column, row, sx, sy); break;
    case EBT_LIGHTING: FireLightning(column, row, sx, sy); break;
    case EBT_ROW_DESTROY: FireRow(column, row, sx, sy); break;
    case EBT_COL_DESTROY: FireColumn(column, row, sx, sy); break;
    case EBT_LINK_DESTROY: FireLinkDestroy(column, row, sx, sy); break;
    case EBT_STONE_DESTROY: FireStoneDestroy(column, row, sx, sy); break;
    case EBT_LOCK_DESTROY: FireLockDestroy(column, row, sx, sy); break;
    default: break;
    }
}

// Marks every occupied slot within squared distance 4 of the bomb, which is 13 offsets including
// the bomb's own slot. Each mark is delayed by its screen distance at 400 units per 5000 ticks.
void GameProcess::BonusLevel::FireBomb(int column, int row, float sx, float sy)
{
    const zov::Vec2 from = BoardPosition(column, row, sx, sy);
    for (int r = row - 2; r <= row + 2; ++r)
        for (int c = column - 2; c <= column + 2; ++c) {
            const int dc = c - column, dr = r - row;
            if (dr * dr + dc * dc > 4 || !Plays(c, r) || !mBoard[Slot(c, r)])
                continue;
            const float length = (BoardPosition(c, r, sx, sy) - from).Length();
            StartMarkJob([this, c, r]() { MarkCell(c, r); }, WaveTime(length, 400.0f));
        }
}

// Returns false only when no column is active; otherwise it keeps drawing until it hits an
// occupied slot.
bool GameProcess::BonusLevel::PickSlot(int& column, int& row) const
{
    if (mActiveColumns <= 0)
        return false;
    // Empty slots (also below a short board) are picked again; the remaining
    // count promises an egg somewhere.
    for (;;) {
        column = plat::rand() % mActiveColumns;
        row = plat::rand() % kRows;
        if (mBoard[Slot(column, row)])
            return true;
    }
}

void GameProcess::BonusLevel::FireRecolor(int column, int row, float sx, float sy)
{
    const zov::Vec2 from = BoardPosition(column, row, sx, sy);
    // Example: with 3 eggs left, only 3 picks are made. A pick that lands on a selected or bonus
    // egg is spent without a trail.
    const int picks = std::min(mRemaining, kRecolorPicks);
    for (int i = 0; i < picks; ++i) {
        int c = 0, r = 0;
        if (!PickSlot(c, r))
            break;
        // An egg that goes anyway, or already carries a bonus, keeps its fate.
        if (mSelection[Slot(c, r)] || mBoard[Slot(c, r)]->GetBonus() != EBT_DEFAULT)
            continue;
        EffectParams params;
        params["start_position"] = from;
        params["finish_position"] = BoardPosition(c, r, sx, sy);
        params["start_direction"] = RandomDirection(kRecolorStartSpeed);
        params["finish_direction"] = RandomDirection(kRecolorFinishSpeed);
        params["lifetime"] = kRecolorFlight;
        params["ps_file"] = std::string("resources\\effects\\fx_recolor_trail.ps");
        // The trail carries RecolorCell with the target slot captured by value, so whatever egg is
        // in that slot when the callback runs is the one checked.
        params["callback"] = boost::function0<void>([this, c, r]() { RecolorCell(c, r); });
        StartEffect("fx_particle_trail", params, true);
    }
    // The sample pointer is captured by value, so the delayed callback holds its own reference.
    const boost::shared_ptr<const zov::Sample> sample = mRecolorSample;
    StartMarkJob([sample]() { (void)zov::Audio::Instance()->PlaySample(sample, kPlayRandomVariant); },
                 kRecolorFlight);
}

void GameProcess::BonusLevel::FireLightning(int column, int row, float sx, float sy)
{
    const zov::Vec2 from = BoardPosition(column, row, sx, sy);
    // Up to 15 random eggs are struck, repeats allowed. fx_electro gets its params through Init
    // only, and its callback marks the target.
    const int picks = std::min(mRemaining, kLightningPicks);
    for (int i = 0; i < picks; ++i) {
        int c = 0, r = 0;
        if (!PickSlot(c, r))
            break;
        EffectParams params;
        params["start_point"] = from;
        params["end_point"] = BoardPosition(c, r, sx, sy);
        params["callback"] = boost::function0<void>([this, c, r]() { MarkCell(c, r); });
        StartEffect("fx_electro", params, false);
    }
}

void GameProcess::BonusLevel::FireRow(int column, int row, float sx, float sy)
{
    const zov::Vec2 from = BoardPosition(column, row, sx, sy);
    // Every occupied slot of the row is marked, the source included. Each delay comes from the
    // horizontal distance at 800 units per 5000 ticks, twice the column speed.
    for (int c = 0; c < mColumns; ++c) {
        if (!mBoard[Slot(c, row)])
            continue;
        const float distance = std::fabs(BoardPosition(c, row, sx, sy).x - from.x);
        StartMarkJob([this, c, row]() { MarkCell(c, row); }, WaveTime(distance, 800.0f));
    }
    EffectParams params;
    // The blast spans the scaled line ends at the source's height.
    params["left_point"] = zov::Vec2(mLineStart.x * sx, from.y);
    params["middle_point"] = from;
    params["right_point"] = zov::Vec2(mLineEnd.x * sx, from.y);
    params["speed"] = kLineBlastSpeed;
    StartEffect("fx_row_destroy", params, false);
}

void GameProcess::BonusLevel::FireColumn(int column, int row, float sx, float sy)
{
    const zov::Vec2 from = BoardPosition(column, row, sx, sy);
    for (int r = 0; r < mRows; ++r) {
        // The source row is skipped, and delays use the vertical distance at 400 units per 5000
        // ticks.
        if (r == row || !mBoard[Slot(column, r)])
            continue;
        const float distance = std::fabs(BoardPosition(column, r, sx, sy).y - from.y);
        StartMarkJob([this, column, r]() { MarkCell(column, r); }, WaveTime(distance, 400.0f));
    }
    EffectParams params;
    params["top_point"] = zov::Vec2(from.x, mLineStart.y * sy);
    params["middle_point"] = from;
    params["bottom_point"] = zov::Vec2(from.x, mLineEnd.y * sy);
    StartEffect("fx_col_destroy", params, false);
}

void GameProcess::BonusLevel::FireLinkDestroy(int column, int row, float sx, float sy)
{
    const zov::Vec2 from = BoardPosition(column, row, sx, sy);
    // Only the four orthogonal neighbours that are on the board and occupied are struck, each
    // through a trail that marks it.
    const int targets[4][2] = {{column, row - 1}, {column, row + 1}, {column - 1, row}, {column + 1, row}};
    for (const auto& target : targets) {
        const int c = target[0], r = target[1];
        if (!Plays(c, r) || !mBoard[Slot(c, r)])
            continue;
        const zov::Vec2 to = BoardPosition(c, r, sx, sy);
        StartLinkDestroyTrail(from.x, from.y, to.x, to.y, [this, c, r]() { MarkCell(c, r); });
    }
}

void GameProcess::BonusLevel::FireStoneDestroy(int column, int row, float sx, float sy)
{
    const zov::Vec2 from = BoardPosition(column, row, sx, sy);
    for (int r = row - 2; r <= row + 2; ++r)
        for (int c = column - 2; c <= column + 2; ++c) {
            const int dc = c - column, dr = r - row;
            // Squared distance up to 6 covers the 5 by 5 square without its four corners, 21
            // slots. Each slot must also pass a coin flip on the low bit of plat::rand before its
            // delayed StoneBurst.
            if (dr * dr + dc * dc > 6 || !Plays(c, r) || !mBoard[Slot(c, r)])
                continue;
            if ((plat::rand() & 1) != 0)
                continue;
            const zov::Vec2 to = BoardPosition(c, r, sx, sy);
            StartDelayedJobByDistance(from.x, from.y, to.x, to.y, [this, c, r]() { StoneBurst(c, r); });
        }
    // The source egg gets the stone burst regardless of the flips.
    BurstAt(*mBoard[Slot(column, row)], "resources\\effects\\fx_stone_destroy.ps");
}

void GameProcess::BonusLevel::FireLockDestroy(int column, int row, float sx, float sy)
{
    const zov::Vec2 from = BoardPosition(column, row, sx, sy);
    for (int r = row - 3; r <= row + 3; ++r)
        for (int c = column - 3; c <= column + 3; ++c) {
            const int dc = c - column, dr = r - row;
            const int square = dr * dr + dc * dc;
            // Squared distances 7 to 11 form a ring of 16 slots: the four (2,2) offsets, the four
            // (3,0) offsets and the eight (3,1) offsets. (2,1) and (3,2) fall outside it.
            if (square < 7 || square > 11 || !Plays(c, r) || !mBoard[Slot(c, r)])
                continue;
            const zov::Vec2 to = BoardPosition(c, r, sx, sy);
            StartDelayedJobByDistance(from.x, from.y, to.x, to.y, [this, c, r]() { LockBurst(c, r); });
        }
    BurstAt(*mBoard[Slot(column, row)], "resources\\effects\\fx_glorus_power_destroy.ps");
}

void GameProcess::BonusLevel::BurstAt(const GameFieldCell& cell, const char* file) const
{
    EffectParams params;
    // The emitter sits at the cell's screen centre with z 0. Unlike BoardPosition, no sx and sy
    // scaling is applied.
    params["emitter_position"] = zov::Vec3(cell.GetScreenCenterX(), cell.GetScreenCenterY(), 0.0f);
    params["ps_file"] = std::string(file);
    StartEffect("fx_particle_system", params, true);
}

// Each landing strike restarts the strike timer and re-arms the pass. PassDone then waits
// kStrikeRest past the last hit, and the next resolve frame fires this egg's own bonus.
void GameProcess::BonusLevel::MarkCell(int column, int row)
{
    if (!Plays(column, row) || !mBoard[Slot(column, row)])
        return;
    mStrikeTimer = 0;
    mSelection.set(Slot(column, row));
    mPassDone = false;
    mState = EBLS_RESOLVE;
}

void GameProcess::BonusLevel::RecolorCell(int column, int row)
{
    if (!Plays(column, row))
        return;
    const CellPtr cell = mBoard[Slot(column, row)];
    if (!cell || IsGoing(*cell))
        return;
    EnterBoardViewport();
    BurstAt(*cell, "resources\\effects\\fx_recolor_egg.ps");
    // The kind is clamped into 0 to MAX_EGGS-1 before indexing power_egg_bonus. Eggs that are gone
    // or already going when the trail lands are left alone.
    const int kind = std::max(0, std::min<int>(cell->mKind, MAX_EGGS - 1));
    // A kind that refuses the power bonus stays as it is.
    (void)cell->SetBonus(static_cast<EEggBonusType>(mConfig.bonus_level.bonus_config.power_egg_bonus[kind]));
    LeaveBoardViewport();
}

// Shows the burst, then calls MarkCell, which joins the egg to the current pass. LockBurst differs
// only in its particle file.
void GameProcess::BonusLevel::StoneBurst(int column, int row)
{
    if (!Plays(column, row) || !mBoard[Slot(column, row)])
        return;
    EnterBoardViewport();
    BurstAt(*mBoard[Slot(column, row)], "resources\\effects\\fx_stone_cell_destroy.ps");
    LeaveBoardViewport();
    MarkCell(column, row);
}

void GameProcess::BonusLevel::LockBurst(int column, int row)
{
    if (!Plays(column, row) || !mBoard[Slot(column, row)])
        return;
    EnterBoardViewport();
    BurstAt(*mBoard[Slot(column, row)], "resources\\effects\\fx_glorus_cell_destroy.ps");
    LeaveBoardViewport();
    MarkCell(column, row);
}
