// Help windows, trophies and the diary: what the scripts fill and ask of
// the play screen once they decide to show a requested window.
#include "game/process/GameProcess.h"

#include "game/field/GameField.h"
#include "game/field/GameNames.h"
#include "game/field/HelpImageRender.h"
#include "game/player/CurrentProfile.h"
#include "game/player/PlayerProfile.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/BooksManager.h"
#include "engine/media/Audio.h"
#include "engine/ui/UILabel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// A shown trophy, a refused window and a closed one hold the screen this long.
constexpr int kHelpCooldown = 31000;
// The stage-end labels run this long before a window may cover them.
constexpr uint32_t kStageEndLabelsTime = 70000;
// A window waits this long after a hint.
constexpr uint32_t kAfterHint = 9999;
// The trophy whose window the ninth trophy requests.
constexpr int kAllTrophies = EHMT_TROPHY_FIRST + 3;
// The help type without a key: it only clears the picture.
constexpr int kNoKey = 32;

void ShowControl(const GameProcess::Control& control, bool shown)
{
    if (!control)
        return;
    control->SetRender(shown);
    control->SetActive(shown);
}

std::wstring DiaryNote(int note)
{
    return zov::BooksManager::Instance()->GetEntry("DIARY_note" + std::to_string(note)).mText;
}

void SetLabel(const boost::shared_ptr<zov::UILabel>& label, const std::wstring& text)
{
    if (label)
        label->SetText(text);
}

} // namespace

void GameProcess::ShowHelpWindow(int type)
{
    // Every type outside the shown bits fails the script call before anything changes.
    if (type < 0 || type > EHMT_MAX_HELP_MESSAGES)
        throw std::out_of_range("invalid bitset<N> position");
    if (type == kNoKey || type == EHMT_MAX_HELP_MESSAGES) {
        if (mHelpImage)
            mHelpImage->SetHelpMessage(EHMT_MAX_HELP_MESSAGES);
        return;
    }
    const EHelpMessageType message = static_cast<EHelpMessageType>(type);
    if (mPlayerInfo->IsHelpMessageShown(message))
        return;
    const bool trophy = type >= EHMT_TROPHY_FIRST && type < EHMT_TROPHY_FIRST + PlayerProfile::kTrophies;
    PlayerProfile* profile = CurrentPlayerProfile();
    if (trophy) {
        if (profile) {
            profile->trophies.set(static_cast<size_t>(type - EHMT_TROPHY_FIRST));
            if (profile->trophies.count() == PlayerProfile::kTrophies - 1)
                OnHelpMessageRequest(static_cast<EHelpMessageType>(kAllTrophies));
        }
        mHelpCooldown = kHelpCooldown;
    }
    if (mHelpImage)
        mHelpImage->SetHelpMessage(message);
    mPlayerInfo->MarkHelpMessageShown(message, true);
    SetLabel(mHelpLabel, zov::BooksManager::Instance()->GetEntry("HELP_" + HelpTopicKeys[type]).mText);
    const boost::shared_ptr<const zov::Sample>& sample = trophy ? mNewTrophySample : mHelpShowSample;
    if (sample)
        (void)zov::Audio::Instance()->PlaySample(sample, 1);
}

bool GameProcess::CanShowHelpWindowNow() const
{
    const bool state = mState == EGPS_PLAY || mState == EGPS_BONUS_LEVEL || mState == EGPS_ASSEMBLE_IMAGE ||
                       (mState == EGPS_STAGE_COMPLETE && mStateTime >= kStageEndLabelsTime);
    const bool dragging = mField && mField->GetState() == EFS_DRAG;
    const bool windowOpen = mHelpWindow && mHelpWindow->GetRender();
    if (state && !dragging && mSinceHint > kAfterHint && !windowOpen)
        return true;
    // The screen holds while a window may still come.
    mHelpCooldown = kHelpCooldown;
    return false;
}

void GameProcess::NewDiaryNote(int note)
{
    PlayerProfile* profile = CurrentPlayerProfile();
    if (!profile)
        return;
    PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
    data.reached_diary_note_index = std::max(data.reached_diary_note_index, note);
}

void GameProcess::ShowDiaryNote()
{
    const PlayerProfile* profile = CurrentPlayerProfile();
    const int reached = profile ? profile->GetCurrentModeData().reached_diary_note_index : 0;
    mDiaryPage &= ~1;
    ShowControl(mDiaryNextButton, mDiaryPage + 1 < reached);
    ShowControl(mDiaryPrevButton, mDiaryPage > 0);
    SetLabel(mDiaryTextLeft, DiaryNote(mDiaryPage));
    SetLabel(mDiaryTextRight, mDiaryPage < reached ? DiaryNote(mDiaryPage + 1) : std::wstring());
}

void GameProcess::SetDiaryText()
{
    PlayerProfile* profile = CurrentPlayerProfile();
    if (profile) {
        PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
        const int reached = data.reached_diary_note_index;
        // The spread holding the first unread note, or the last one.
        mDiaryPage = std::min(reached, data.unseen_diary_note_index) & ~1;
        data.unseen_diary_note_index = std::min(mDiaryPage + 2, reached + 1);
    }
    ShowDiaryNote();
}

void GameProcess::SelectNextDiaryNote()
{
    PlayerProfile* profile = CurrentPlayerProfile();
    if (profile) {
        PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
        const int reached = data.reached_diary_note_index;
        if (mDiaryPage + 1 < reached) {
            mDiaryPage += 2;
            data.unseen_diary_note_index = std::min(mDiaryPage + 2, reached + 1);
        }
    }
    ShowDiaryNote();
}

void GameProcess::SelectPrevDiaryNote()
{
    if (mDiaryPage > 1)
        mDiaryPage -= 2;
    ShowDiaryNote();
}
