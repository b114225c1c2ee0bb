// The bonus level's start and end on the play screen, the messages of a
// board without moves, and the test for the end of the game.
#include "game/process/GameProcess.h"

#include "game/app/PlayerProfile.h"
#include "game/app/StateManager.h"
#include "game/effects/EffectsManager.h"
#include "game/process/BonusLevel.h"
#include "game/process/CurrentProfile.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/BooksManager.h"
#include "engine/core/Log.h"
#include "engine/core/Vec2.h"
#include "engine/ui/UIRepository.h"

#include <cwchar>
#include <string>

namespace {

const zov::Vec2 kLabelCentre(320.0f, 240.0f);
const uint32_t kNoMovesTime = 40000;
const uint32_t kScoreTime = 60000;
const uint32_t kPressNextTime = 40000;
const float kNoMovesSize = 0.8f;
const float kScoreSize = 0.6f;
const float kPressNextSize = 0.8f;
const float kLocationScoreStep = 10000.0f;
const EHelpMessageType kTrophyNoHint = static_cast<EHelpMessageType>(26);

void StartLabel(const std::wstring& text, float size, uint32_t totalTime)
{
    const boost::shared_ptr<Effect> label = EffectsManager::Instance()->Create("fx_bonus_label");
    if (!label)
        return;
    EffectParams params;
    params["text"] = text;
    params["position"] = kLabelCentre;
    params["size"] = size;
    params["total_time"] = static_cast<unsigned int>(totalTime);
    label->Init(params);
    label->SetParams(params);
    EffectsManager::Instance()->Add(label);
}

void StartJob(const boost::function0<void>& callback, uint32_t totalTime)
{
    const boost::shared_ptr<Effect> job = EffectsManager::Instance()->Create("fx_delayed_job");
    if (!job)
        return;
    EffectParams params;
    params["callback"] = callback;
    params["total_time"] = static_cast<unsigned int>(totalTime);
    job->Init(params);
    job->SetParams(params);
    EffectsManager::Instance()->Add(job);
}

std::wstring BookText(const char* key)
{
    return zov::BooksManager::Instance()->GetEntry(key).mText;
}

// One conversion of a book text, checked before it is used: flags, width
// and precision, then a conversion letter. 0 when it is none.
size_t ConversionLength(const std::wstring& text, size_t start)
{
    size_t i = start + 1;
    while (i < text.size() && text[i] != L'\0' && std::wcschr(L"-+ #0", text[i]) != nullptr)
        ++i;
    for (int part = 0; part < 2; ++part) {
        size_t digits = 0;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9' && digits < 2) {
            ++i;
            ++digits;
        }
        if (part == 0 && i < text.size() && text[i] == L'.')
            ++i;
        else
            break;
    }
    return i < text.size() ? i - start + 1 : 0;
}

// Books are data: the score text takes its float and its int through
// conversions checked one by one, never as a whole printf format. A
// conversion of the wrong kind for its value is written as it stands.
std::wstring FormatScoreText(const std::wstring& format, float score, int cells)
{
    std::wstring out;
    int next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        const size_t length = ConversionLength(format, i);
        const wchar_t letter = length ? format[i + length - 1] : L'\0';
        const bool isFloat = letter == L'f' || letter == L'e' || letter == L'g';
        const bool isInt = letter == L'd' || letter == L'i';
        if ((next == 0 && !isFloat) || (next == 1 && !isInt) || next > 1) {
            out += format[i];
            continue;
        }
        const std::wstring spec = format.substr(i, length);
        wchar_t buffer[64];
        const int written = next == 0 ? std::swprintf(buffer, 64, spec.c_str(), static_cast<double>(score))
                                      : std::swprintf(buffer, 64, spec.c_str(), cells);
        if (written > 0)
            out += buffer;
        ++next;
        i += length - 1;
    }
    return out;
}

} // namespace

int GameProcess::BonusLevelEndScore(int location, int left, int cells)
{
    const float e = static_cast<float>(location + 1) * kLocationScoreStep;
    const float share = cells > 0 ? static_cast<float>(left) / static_cast<float>(cells) : 0.0f;
    const float f = (1.0f - share) * e;
    return left > 0 ? static_cast<int>(f) : static_cast<int>(f + e);
}

void GameProcess::ActivateBonusLevel()
{
    mEndPending = true;
    mState = EGPS_BONUS_LEVEL_INTRO;
    mStateTime = 0;
    mBonusLevel->SetInterfaceSize(GetRepository().GetDesignWidth(), GetRepository().GetDesignHeight());
    mBonusLevel->LoadBackground(mLocationConfig);
    mBonusLevel->Start(mLocationConfig);
}

void GameProcess::OnBonusLevelStuck()
{
    if (mBonusLevel->HasMoves())
        return;
    const LocationConfig::BonusLevelConfig& board = mLocationConfig.bonus_level;
    zov::LogInfo("Bonus level: no move left, %d eggs on the board, end score %d", mBonusLevel->GetRemaining(),
                 BonusLevelEndScore(mLocation, mBonusLevel->GetRemaining(), board.rows * board.columns));
    if (mBonusLevel->GetRemaining() > 0)
        StartLabel(BookText("GP_bl_no_moves"), kNoMovesSize, kNoMovesTime);
    StartJob([this]() { ShowBonusLevelScoreLabel(); }, kNoMovesTime);
}

void GameProcess::ShowBonusLevelScoreLabel()
{
    const LocationConfig::BonusLevelConfig& board = mLocationConfig.bonus_level;
    const int left = mBonusLevel->GetRemaining();
    const int score = BonusLevelEndScore(mLocation, left, board.rows * board.columns);
    StartLabel(FormatScoreText(BookText("GP_bl_addscore"), static_cast<float>(score), left), kScoreSize,
               kScoreTime);
    StartJob([this]() { ShowPressNextLabel(); }, kScoreTime);
}

void GameProcess::ShowPressNextLabel()
{
    StartLabel(BookText("GP_bl_press_next"), kPressNextSize, kPressNextTime);
}

void GameProcess::EndBonusLevel()
{
    // The bonus level's end counts once.
    if (!mEndPending)
        return;
    mEndPending = false;
    const LocationConfig::BonusLevelConfig& board = mLocationConfig.bonus_level;
    const int score = BonusLevelEndScore(mLocation, mBonusLevel->GetRemaining(), board.rows * board.columns);
    mPlayerInfo->mScore += static_cast<float>(score);
    // The game's end is banked when the last diary note closes.
    if (mLocation >= kLocations - 1) {
        CheckGameComplete();
        return;
    }
    // The location's last stage, its picture and its board, banked as one.
    BankProgress(mPlayerInfo->mScore);
    // Kept only when no other request is pending.
    StateManager::Instance()->RequestState(EGS_GAME_MAP, 0);
}

void GameProcess::CheckGameComplete()
{
    const PlayerProfile* profile = CurrentPlayerProfile();
    if (profile && !profile->GetCurrentModeData().hint_used)
        OnHelpMessageRequest(kTrophyNoHint);
    mFinalePending = true;
}
