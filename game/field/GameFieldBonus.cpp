#include "game/field/GameField.h"

#include "engine/core/LuaCall.h"

#include "platform/host/Platform.h"

namespace {

const int kRandomTries = 1000;
// Runes given at most in one call, when there are no stones or locks to clear.
const int kMaxRuneEvents = 5;

const char* const kTrailBursts[3] = {"resources\\effects\\fx_bad_bonus_trail_boom.ps",
                                     "resources\\effects\\fx_good_bonus_trail_boom.ps",
                                     "resources\\effects\\fx_power_bonus_trail_boom.ps"};

} // namespace

void GameField::UseGoodPowerBonuses(const bool& power, const int& count)
{
    const int rows = mStageConfig.rows;
    const int columns = mStageConfig.columns;
    if (power) {
        if (!mStageConfig.bonus_config.allow_power_egg)
            return;
        for (int event = 0; event < count; ++event) {
            for (int attempt = 0; attempt < kRandomTries; ++attempt) {
                const int r = plat::rand() % rows;
                const int c = plat::rand() % columns;
                const CellPtr& cell = mCells[Slot(c, r)];
                if (!cell || cell->mKind < 0 || cell->mKind >= MAX_EGGS)
                    continue;
                const EEggBonusType bonus =
                    static_cast<EEggBonusType>(mStageConfig.bonus_config.power_egg_bonus[cell->mKind]);
                // A kind without a power bonus makes no power egg here either.
                if (bonus == EBT_DEFAULT || mStageConfig.disabled_power_eggs[cell->mKind] ||
                    cell->GetBonus() != EBT_DEFAULT || !CanPlaceBonus(c, r, bonus))
                    continue;
                mBonusEventSignal(r, c, bonus, EEBC_POWER);
                break;
            }
        }
        return;
    }

    int raised = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns && raised < count; ++c) {
            const CellPtr& cell = mCells[Slot(c, r)];
            if (!cell || (cell->GetBonus() != EBT_LOCK && cell->GetBonus() != EBT_STONE))
                continue;
            // Taking a stone away must not complete a group.
            if (!CanPlaceBonus(c, r, EBT_DEFAULT))
                continue;
            mBonusEventSignal(r, c, EBT_DEFAULT, EEBC_GOOD);
            ++raised;
        }
    }
    if (raised > 0 || AllowedRunes().empty())
        return;
    for (int left = count; left > 0 && raised < kMaxRuneEvents; --left) {
        for (int attempt = 0; attempt < kRandomTries; ++attempt) {
            const int r = plat::rand() % rows;
            const int c = plat::rand() % columns;
            const CellPtr& cell = mCells[Slot(c, r)];
            if (!cell || cell->mGameBonus != MAX_GAME_BONUSES)
                continue;
            mBonusEventSignal(r, c, static_cast<EEggBonusType>(kRuneEvent), EEBC_GOOD);
            ++raised;
            break;
        }
    }
}

void GameField::ApplyBonus(int row, int column, const EEggBonusType& bonus,
                                        const EEggBonusClass& bonusClass)
{
    if (column < 0 || column >= mStageConfig.columns || row < 0 || row >= mStageConfig.rows)
        return;
    const CellPtr cell = mCells[Slot(column, row)];
    if (!cell)
        return;
    if (bonusClass >= EEBC_BAD && bonusClass <= EEBC_POWER)
        Burst(kTrailBursts[bonusClass], *cell, "model_position");
    // The field may have changed since the event was raised.
    if (!CanPlaceBonus(column, row, bonus))
        return;
    // A kind that refuses the bonus keeps its own; the script hears what the egg carries.
    (void)cell->SetBonus(bonus);
    zov::CallLua("OnNewCellBonus", static_cast<int>(cell->mKind), static_cast<int>(cell->GetBonus()));
    if (bonus == EBT_STONE)
        Burst("resources\\effects\\fx_clifur_stone.ps", *cell, "model_position");
    else if (bonus == EBT_LINK)
        MakeLinkTo(column, row);
}

void GameField::MakeLinkTo(int column, int row)
{
    const int columns = mStageConfig.columns;
    const int rows = mStageConfig.rows;
    (void)plat::rand();
    int dc = plat::rand() % 3 - 1;
    int dr = plat::rand() % 3 - 1;
    if (dc == 0 && dr == 0)
        dc = 1;
    // Partners are straight or diagonal neighbours inside the stage.
    if (dc == -1 && column == 0)
        dc = 1;
    if (dc == 1 && column == columns - 1)
        dc = -1;
    if (dr == -1 && row == 0)
        dr = 1;
    if (dr == 1 && row == rows - 1)
        dr = -1;
    const CellPtr& cell = mCells[Slot(column, row)];
    // Only an egg that took the link bonus owns a link.
    if (!cell || cell->GetBonus() != EBT_LINK)
        return;
    const CellIndex self = IndexOf(column, row);
    bool owns = false;
    bool joined = false;
    const int partnerColumn = column + dc;
    const int partnerRow = row + dr;
    const bool inside = partnerColumn >= 0 && partnerColumn < columns && partnerRow >= 0 && partnerRow < rows;
    const CellIndex partner = inside ? IndexOf(partnerColumn, partnerRow) : -1;
    for (const CellLink& link : mLinks) {
        owns |= link.first == self;
        joined |= (link.first == self && link.second == partner) || (link.first == partner && link.second == self);
    }
    // An egg owns at most one link: its bonus already stands for the one it has.
    if (owns)
        return;
    // Two eggs share at most one link; a dying egg, or none, is no partner.
    if (!inside || joined || !AddLink(self, partner)) {
        (void)cell->SetBonus(EBT_DEFAULT);
        return;
    }
    LayoutCells();
}
