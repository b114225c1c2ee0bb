// What the play screen answers to the field's signals besides the score
// keeping: the good and power glass after cascades, the bad glass after
// turns, the queue of bonus deliveries and the help requests.
#include "game/process/GameProcess.h"

#include "game/field/GameField.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/LuaCall.h"

namespace {

constexpr int kComboTrophyMultiplier = 10;

} // namespace

void GameProcess::OnCellDestroyed(const GameFieldCell*)
{
    // Rune and egg trails start here once they are built.
}

void GameProcess::OnCascade()
{
    if (mPlayerInfo->mMultiplier >= kComboTrophyMultiplier)
        OnHelpMessageRequest(static_cast<EHelpMessageType>(EHMT_TROPHY_FIRST + 2));
    const LocationConfig::StageConfig* stage = GetStageConfig();
    if (!stage || stage->bad_bonus_turn <= 0)
        return;
    if (mPlayerInfo->mShownHelpMessages.test(EHMT_BAD_GOOD_PART1) &&
        !mPlayerInfo->mShownHelpMessages.test(EHMT_BAD_GOOD_PART2))
        OnHelpMessageRequest(EHMT_BAD_GOOD_PART2);
    const PlayerInfo::GlassFill fill = mPlayerInfo->EarnCascadeBonus(*stage);
    mGlassGlows[EEBC_GOOD] = GlowFade{fill.goodFrom, fill.goodTo, 0};
    mGlassGlows[EEBC_POWER] = GlowFade{fill.powerFrom, fill.powerTo, 0};
    mHintArrowOn = false;
}

void GameProcess::OnTurnEnded()
{
    mHintArrowOn = false;
    const LocationConfig::StageConfig* stage = GetStageConfig();
    const int n = stage ? stage->bad_bonus_turn : 0;
    const int t = mField->GetTurnCount();
    if (n > 1) {
        // One step per turn: full on the turn before the bad bonuses, empty on theirs.
        const float from = static_cast<float>((t + n - 1) % n) / static_cast<float>(n - 1);
        const float to = static_cast<float>(t % n) / static_cast<float>(n - 1);
        mGlassGlows[EEBC_BAD] = GlowFade{from, to, 0};
    }
    (void)mField->FindMove();
    // The no-moves check five seconds later joins here once it is built.
}

void GameProcess::OnHelpMessageRequest(EHelpMessageType type)
{
    // The script decides when to show it; a missing handler is logged.
    (void)zov::CallLuaUnchecked("ShowHelpDelayed", static_cast<int>(type));
}

void GameProcess::OnBonusEvent(int row, int column, const EEggBonusType& bonus, const EEggBonusClass& bonusClass)
{
    mDeliveries.push_back(BonusDelivery{row, column, bonus, bonusClass});
    if (bonusClass == EEBC_BAD && !mPlayerInfo->mShownHelpMessages.test(EHMT_BAD_GOOD_PART1))
        OnHelpMessageRequest(EHMT_BAD_GOOD_PART1);
}
