/*
 * Keeps the player's score, combo multiplier, arcade progress or classic egg quotas, bonus
 * glasses, runes and help flags for one game. The constructor registers the object globally.
 * ResetForStage sets up a stage, and Update is then called each frame to advance the progress for
 * the current mode and the score shown. Gameplay events (cells, groups, cascades, turn ends, eggs)
 * change the score and multiplier and launch text label effects. Bonus counts, rune progress and
 * help flags are also written to the current player profile whenever one exists.
 */
#include "game/process/PlayerInfo.h"

#include "game/app/PlayerProfile.h"
#include "game/app/PrecacheTaskMakers.h"
#include "game/effects/EffectsManager.h"
#include "game/process/CurrentProfile.h"
#include "game/process/GameProcessBindings.h"
#include "game/process/MessageFormat.h"

#include "engine/core/Random.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"

#include "platform/host/Platform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kComboSample = "sounds\\combo.sample";
constexpr const char* kBonusLabelSample = "sounds\\bonus_label.sample";

// The combo sound rises by this much per step of the multiplier, up to ten.
constexpr int kComboBaseHz = 44100;
constexpr int kComboStepHz = 4000;
constexpr int kComboMaxSteps = 10;
// A turn of more cascades than this earns a praise label.
constexpr int kPraiseMultiplier = 4;

// Until the play screen gives the field's centre: the middle of a 640 x 480 screen.
const zov::Vec2 kScreenCentre(320.0f, 240.0f);
// A group label above the centre before the first group.
const zov::Vec2 kFirstLabelOffset(0.0f, -40.0f);

// Creates the named effect and reports through shown whether creation succeeded. If it failed,
// nothing is initialised or added to the manager.
void LaunchLabel(const char* name, const std::wstring& text, const zov::Vec2& position, float size,
                 uint32_t totalTime, bool* shown = nullptr)
{
    const boost::shared_ptr<Effect> label = EffectsManager::Instance()->Create(name);
    if (shown)
        *shown = static_cast<bool>(label);
    if (!label)
        return;
    EffectParams params;
    params["text"] = text;
    params["position"] = position;
    params["size"] = size;
    params["total_time"] = static_cast<unsigned int>(totalTime);
    label->Init(params);
    label->SetParams(params);
    EffectsManager::Instance()->Add(label);
}

} // namespace

GameProcess::PlayerInfo::PlayerInfo()
    : mArcadeTarget(100.0f), mArcadeProgress(0.0f), mArcadeShown(0.0f), mArcadeDecreaseSpeed(0.0f), mScore(0.0f),
      mShownScore(0.0f), mMultiplier(1), mLastLabelPos(kScreenCentre + kFirstLabelOffset),
      mLabelCentre(kScreenCentre), mStageComplete(false), mGoodBonuses(0), mPowerBonuses(0), mMaxMultiplier(0),
      mMaxGroup(0)
{
    for (EggQuota& quota : mEggQuotas)
        quota = EggQuota{1, 0, 0.0f};
    std::fill(std::begin(mGameBonuses), std::end(mGameBonuses), 0);
    std::fill(std::begin(mRunes), std::end(mRunes), 0);
    // Registers this object as the global player info.
    SetPlayerInfoGlobal(this);
    mComboSample = zov::g_sampleCache.Get(kComboSample);
    mBonusLabelSample = zov::g_sampleCache.Get(kBonusLabelSample);
}

GameProcess::PlayerInfo::~PlayerInfo()
{
}

void GameProcess::PlayerInfo::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeSamplePrecacheTask(kComboSample));
    tasks.push_back(MakeSamplePrecacheTask(kBonusLabelSample));
}

void GameProcess::PlayerInfo::ResetForStage(const LocationConfig::StageConfig& stage)
{
    // mScore and mMultiplier carry across stages. The score shown jumps to the score, so no
    // count-up carries over from the last stage.
    mArcadeTarget = stage.arcade_score;
    mArcadeProgress = stage.arcade_start;
    mArcadeDecreaseSpeed = stage.arcade_decrease_speed;
    mStageComplete = false;
    mArcadeShown = 0.0f;
    mShownScore = mScore;
    mGoodBonuses = 0;
    mPowerBonuses = 0;
    mMaxMultiplier = 0;
    mMaxGroup = 0;
    for (int k = 0; k < MAX_EGGS; ++k)
        mEggQuotas[k] = EggQuota{stage.classic_eggs_count[k], 0, 0.0f};
}

void GameProcess::PlayerInfo::RestoreGameBonuses(const LocationConfig::StageConfig& stage)
{
    const PlayerProfile* profile = CurrentPlayerProfile();
    if (!profile)
        return;
    const PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
    for (int k = 0; k < MAX_GAME_BONUSES; ++k) {
        mGameBonuses[k] = data.bonuses_count[k];
        // Rebuilds the rune count from the stored fraction: 0.4 of a threshold of 5 gives 2 runes.
        mRunes[k] = RunesFromProgress(data.bonuses_progress[k], RuneThreshold(stage, k));
    }
}

void GameProcess::PlayerInfo::SetGameBonuses(EGameBonusType kind, int count)
{
    // Kinds outside the bonus range are ignored.
    if (kind < 0 || kind >= MAX_GAME_BONUSES)
        return;
    mGameBonuses[kind] = count;
    if (PlayerProfile* profile = CurrentPlayerProfile())
        profile->GetCurrentModeData().bonuses_count[kind] = count;
}

void GameProcess::PlayerInfo::Update(uint32_t dt)
{
    switch (CurrentGameMode()) {
    case EGMT_ARCADE: UpdateArcade(dt); break;
    case EGMT_CLASSIC: UpdateClassic(dt); break;
    default: break;
    }
    UpdateShownScore(dt);
}

void GameProcess::PlayerInfo::UpdateArcade(uint32_t dt)
{
    // The drain is proportional to dt: a speed of 5 with dt 1000 drains 0.5.
    const float drain = mArcadeDecreaseSpeed * 0.0001f * static_cast<float>(dt);
    mArcadeProgress -= drain;
    if (mArcadeProgress < 0.0f)
        mArcadeProgress = 0.0f;
    float ratio = mArcadeProgress / mArcadeTarget;
    // Reaching the target marks the stage complete. Nothing here clears the flag again except
    // ResetForStage.
    if (ratio >= 1.0f) {
        mStageComplete = true;
        ratio = 1.0f;
    }
    // The bar climbs at half a bar a second and drops at once.
    if (mArcadeShown < ratio) {
        // With dt 1000 the bar gains 0.05, and it never passes the real ratio.
        const float step = static_cast<float>(dt) * 0.5f * 0.0001f;
        mArcadeShown += step;
        if (mArcadeShown > ratio)
            mArcadeShown = ratio;
    } else {
        mArcadeShown = ratio;
    }
}

void GameProcess::PlayerInfo::UpdateClassic(uint32_t dt)
{
    bool allFull = true;
    for (EggQuota& quota : mEggQuotas) {
        // A zero quota never blocks completion, so a stage whose quotas are all zero completes on
        // the first update.
        if (quota.mQuota <= 0)
            continue;
        // Collecting more than the quota still shows a full bar.
        float fraction = static_cast<float>(quota.mCollected) / static_cast<float>(quota.mQuota);
        if (fraction > 1.0f)
            fraction = 1.0f;
        if (quota.mShown < fraction) {
            // Filling an empty bar completely takes dt totals of 10000.
            const float step = static_cast<float>(dt) * 0.0001f;
            quota.mShown += step;
            if (quota.mShown > fraction)
                quota.mShown = fraction;
        } else {
            quota.mShown = fraction;
        }
        if (quota.mShown < 1.0f)
            allFull = false;
    }
    if (allFull)
        mStageComplete = true;
}

void GameProcess::PlayerInfo::UpdateShownScore(uint32_t dt)
{
    // Written as a negation so that a NaN score also returns. The score shown only ever climbs.
    if (!(mScore > mShownScore))
        return;
    const float difference = mScore - mShownScore;
    // Small gaps close at 100 points a second, larger ones within a second.
    const float rate = difference > 100.0f ? difference : 100.0f;
    const float step = static_cast<float>(dt) * rate * 0.0001f;
    mShownScore += step;
    // The shown score snaps to the score once it is within 10 points, so it lands exactly on it.
    if (mShownScore > mScore - 10.0f)
        mShownScore = mScore;
}

void GameProcess::PlayerInfo::AddScore(const float& points)
{
    mScore += points;
}

void GameProcess::PlayerInfo::OnCellDestroyed(const GameFieldCell*)
{
    // Each cell adds 5 x multiplier. Group labels only display a total and add nothing, so a group
    // of 4 at multiplier 2 adds 40 here and its label shows 40.
    mScore += static_cast<float>(5 * mMultiplier);
}

void GameProcess::PlayerInfo::OnGroupDestroyed(int size, float x, float y)
{
    mMaxGroup = std::max(mMaxGroup, size);
    ShowScoreLabel(size * mMultiplier * 5, x, y);
}

bool GameProcess::PlayerInfo::ShowScoreLabel(int points, float x, float y)
{
    // The label is placed 20 units from the group in a random direction. mLastLabelPos records the
    // point without the offset, and only when the label was created.
    const zov::Vec2 u = zov::RandomVec2().GetNormalized();
    bool shown = false;
    LaunchLabel("fx_score_label", std::to_wstring(points), zov::Vec2(x, y) + u * 20.0f, 0.7f, 10000, &shown);
    if (shown)
        mLastLabelPos = zov::Vec2(x, y);
    return shown;
}

void GameProcess::PlayerInfo::OnCascade()
{
    // The pitch uses the multiplier before it is incremented. Multiplier 1 plays at 48100 Hz, and
    // ten or more steps cap it at 84100 Hz.
    const DWORD channel = zov::Audio::Instance()->PlaySample(mComboSample, 1);
    if (channel != 0) {
        const int hz = kComboBaseHz + kComboStepHz * std::min(mMultiplier, kComboMaxSteps);
        zov::Audio::Instance()->SetChannelAttributes(channel, hz, -1.0f, -101);
    }
    ++mMultiplier;
    // Half way between the last group's label, moved by up to 100 units,
    // and the field's centre.
    const zov::Vec2 u = zov::RandomVec2().GetNormalized();
    const zov::Vec2 position = (mLastLabelPos + u * 100.0f) * 0.5f + mLabelCentre * 0.5f;
    // The label shows the multiplier after the increment.
    LaunchLabel("fx_score_label", BookMessage("GP_combo", {mMultiplier}), position, 0.7f, 10000);
}

void GameProcess::PlayerInfo::OnTurnEnded()
{
    // Praise needs a multiplier of 5 or more, which means at least four cascades in the turn. The
    // key is one of three numbered variants.
    if (mMultiplier > kPraiseMultiplier) {
        const std::string key = "GP_happy_text" + std::to_string(plat::rand() % 3);
        LaunchLabel("fx_bonus_label", BookMessage(key, {}), mLabelCentre, 1.0f, 30000);
        (void)zov::Audio::Instance()->PlaySample(mBonusLabelSample, 1);
    }
    // The best multiplier is recorded before the reset to 1.
    mMaxMultiplier = std::max(mMaxMultiplier, mMultiplier);
    mMultiplier = 1;
}

void GameProcess::PlayerInfo::OnBonusGroupDestroyed(int size, float x, float y)
{
    // Unlike a normal group, a bonus group adds its points here as well as showing them.
    const int points = BonusGroupPoints(size);
    mScore += static_cast<float>(points);
    ShowScoreLabel(points, x, y);
}

void GameProcess::PlayerInfo::OnEggCollected(const EEggType& kind)
{
    if (CurrentGameMode() == EGMT_CLASSIC) {
        // In classic mode, unknown kinds and kinds with no quota are ignored, and eggs never feed
        // arcade progress.
        if (kind >= 0 && kind < MAX_EGGS && mEggQuotas[kind].mQuota > 0)
            ++mEggQuotas[kind].mCollected;
        return;
    }
    mArcadeProgress += kArcadeEgg;
}

bool GameProcess::PlayerInfo::DecreaseArcadeProgress()
{
    // A hint costs a fixed share of the arcade target in every mode except classic. The call
    // always returns true.
    if (CurrentGameMode() != EGMT_CLASSIC) {
        const float cost = mArcadeTarget * kHintCost;
        mArcadeProgress -= cost;
        if (mArcadeProgress < 0.0f)
            mArcadeProgress = 0.0f;
    }
    return true;
}

GameProcess::PlayerInfo::GlassFill
GameProcess::PlayerInfo::EarnCascadeBonus(const LocationConfig::StageConfig& stage)
{
    const int good = mGoodBonuses, power = mPowerBonuses;
    int newGood = good, newPower = power;
    int powerFrom = power;
    // Without power eggs every step adds a good bonus and empties the power glass. powerFrom is
    // set to 0 so the power glass animates from empty.
    if (!stage.bonus_config.allow_power_egg) {
        newGood = good + 1;
        newPower = 0;
        powerFrom = 0;
    } else if ((mMultiplier - 1) % 3 == 0) {
        // The third, sixth, ninth... step of a combo.
        newPower = power + 1;
    } else {
        newGood = good + 1;
    }
    mGoodBonuses = newGood;
    mPowerBonuses = newPower;
    const auto fill = [](int count, int full) {
        return std::min(static_cast<float>(count) / static_cast<float>(full), 1.0f);
    };
    // Returns before and after fills of both glasses, each capped at 1, for the caller to animate
    // between.
    return GlassFill{fill(good, kGoodGlass), fill(newGood, kGoodGlass), fill(powerFrom, kPowerGlass),
                     fill(newPower, kPowerGlass)};
}

bool GameProcess::PlayerInfo::CollectRune(EGameBonusType kind, int threshold)
{
    if (kind < 0 || kind >= MAX_GAME_BONUSES)
        return false;
    PlayerProfile* profile = CurrentPlayerProfile();
    // Uses the count plus one, so the stored progress already matches the count after the
    // increment. With threshold 3, the first rune stores 0.333, and the third returns true and
    // resets both the count and the stored progress to 0.
    const float progress = static_cast<float>(mRunes[kind] + 1) / static_cast<float>(threshold);
    if (profile)
        profile->GetCurrentModeData().bonuses_progress[kind] = progress;
    ++mRunes[kind];
    if (mRunes[kind] < threshold)
        return false;
    mRunes[kind] = 0;
    if (profile)
        profile->GetCurrentModeData().bonuses_progress[kind] = 0.0f;
    return true;
}

namespace {

size_t HelpBit(EHelpMessageType type)
{
    const size_t bit = static_cast<size_t>(type);
    // Checks the bit against kHelpMessageBits first, so both the test and the set below reject an
    // out-of-range type with std::out_of_range.
    if (bit >= kHelpMessageBits)
        throw std::out_of_range("invalid bitset<N> position");
    return bit;
}

} // namespace

bool GameProcess::PlayerInfo::IsHelpMessageShown(EHelpMessageType type) const
{
    return mShownHelpMessages.test(HelpBit(type));
}

void GameProcess::PlayerInfo::MarkHelpMessageShown(EHelpMessageType type, bool shown)
{
    const size_t bit = HelpBit(type); // throws before anything changes
    mShownHelpMessages.set(bit, shown);
    // The profile's flags are kept in step with this object's flags.
    if (PlayerProfile* profile = CurrentPlayerProfile())
        profile->shown_help_messages.set(bit, shown);
}

int GameProcess::PlayerInfo::BonusGroupPoints(int size)
{
    const float base = static_cast<float>(5 * size);
    // Points are (5 x size) raised to (1 + 0.07 x size): a group of 10 gives 50^1.7, about 773.
    const float exponent = static_cast<float>(1.0 + 0.07 * size);
    const float points = std::pow(base, exponent);
    return SaturatedScore(points);
}

int GameProcess::PlayerInfo::SaturatedScore(float score)
{
    // 2147483647 has no float: the nearest, 2^31, is already too large.
    constexpr float kLimit = 2147483648.0f;
    // Zero, negative and NaN scores give 0.
    if (!(score > 0.0f))
        return 0;
    if (score >= kLimit)
        return std::numeric_limits<int>::max();
    return static_cast<int>(score);
}

int GameProcess::PlayerInfo::RunesFromProgress(float progress, int threshold)
{
    // The count is rounded to the nearest rune: 0.45 of a threshold of 5 gives 2.25, which becomes
    // 2. Anything at or past the threshold returns the threshold.
    const float runes = progress * static_cast<float>(threshold);
    if (!(runes > 0.0f))
        return 0;
    if (runes >= static_cast<float>(threshold))
        return threshold;
    return static_cast<int>(std::lround(runes));
}

int GameProcess::PlayerInfo::RuneThreshold(const LocationConfig::StageConfig& stage, int kind)
{
    switch (kind) {
    case EGBT_ERASE_COLOR: return stage.game_bonus_erase_color_progress;
    case EGBT_SHUFFLE: return stage.game_bonus_shuffle_progress;
    // Every kind other than erase colour and shuffle uses the magic dust threshold.
    default: return stage.game_bonus_magic_dust_progress;
    }
}
