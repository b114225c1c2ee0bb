// The end of a stage (the gates close, the stage bonus is counted up, then
// the map or the location's picture game) and the big-gate intros that lead
// into the picture game and the bonus board.
#include "game/process/GameProcess.h"

#include "game/app/Application.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileManager.h"
#include "game/app/StateManager.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"
#include "game/process/BonusViewport.h"
#include "game/process/CurrentProfile.h"
#include "game/process/HudGeometry.h"
#include "game/process/MessageFormat.h"
#include "game/process/PlayerInfo.h"
#include "game/process/Timeline.h"

#include "engine/core/LuaCall.h"
#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIProgress.h"

#include <algorithm>

namespace {

// Times count 10000 per second, as 8.0 s = 80000 shows. The bonus is added at 1.5 s, the combo
// label shows at 2.5 s, the bar is gone at 3.0 s, the eggs label shows at 3.5 s and the total at
// 4.5 s. The stage leaves at 7.5 s.
constexpr uint32_t kBonusAdded = 15000;
constexpr uint32_t kComboLabel = 25000;
constexpr uint32_t kBarGone = 30000;
constexpr uint32_t kEggsLabel = 35000;
constexpr uint32_t kTotalLabel = 45000;
constexpr uint32_t kStageLeaves = 75000;
// Every stage bonus label is gone at 8.0 s.
constexpr uint32_t kLabelsEnd = 80000;
// The bonus labels' rows, below the field's centre; the total comes last.
constexpr float kStageRow = -75.0f;
constexpr float kComboRow = -25.0f;
constexpr float kEggsRow = 25.0f;
constexpr float kTotalRow = 75.0f;

// The big-gate intros.
constexpr uint32_t kGateOpens = 5000;
// The game behind the gates is swapped in at 2.0 s, while they are shut. RenderInterface switches
// its gate drawing at the same time.
constexpr uint32_t kGameShown = 20000;
constexpr uint32_t kGateCloses = 25000;
constexpr uint32_t kIntroEnds = 40000;
// The closing gate's sound fades out over this long.
constexpr uint32_t kGateFade = 8000;

// The returned channel is dropped, so the sound cannot be changed once it starts.
void PlaySample(const boost::shared_ptr<const zov::Sample>& sample)
{
    (void)zov::Audio::Instance()->PlaySample(sample, 1);
}

// Render and active are set together. A null control is ignored.
void Show(const GameProcess::Control& control, bool shown)
{
    if (!control)
        return;
    control->SetRender(shown);
    control->SetActive(shown);
}

// Keeps the channel from PlaySample so that its attributes can be slid over kGateFade, which is
// 0.8 s.
void PlayFadingGateClose(const boost::shared_ptr<const zov::Sample>& sample)
{
    zov::Audio* audio = zov::Audio::Instance();
    const DWORD channel = audio->PlaySample(sample, 1);
    (void)audio->SlideChannelAttributes(channel, -1, 0.0f, -101, kGateFade);
}

} // namespace

// For location 2, stage 3: 1100 + 2000 + 300 = 3400.
int GameProcess::StageBonus() const
{
    return 1100 + 1000 * mLocation + 100 * mStage;
}

int GameProcess::StageBonusTotal() const
{
    // Adds 100 per unit of the best multiplier and 100 per unit of mMaxGroup. With values 4 and 6,
    // the 3400 above becomes 4400.
    return StageBonus() + 100 * mPlayerInfo->mMaxMultiplier + 100 * mPlayerInfo->mMaxGroup;
}

void GameProcess::CompleteStage()
{
    // The banked score already includes the stage bonus total, which AddScore adds on screen only
    // at 1.5 s. With 5 stages, stages 0 to 3 are banked here.
    mState = EGPS_STAGE_COMPLETE;
    // The bonus is counted on screen from 1.5 s, but the stage is won now. A
    // location's last stage is banked with its bonus level.
    if (mStage < static_cast<int>(mLocationConfig.stages.size()) - 1)
        BankProgress(mPlayerInfo->mScore + static_cast<float>(StageBonusTotal()));
}

void GameProcess::BankProgress(float score)
{
    // With no current profile, nothing is saved.
    PlayerProfile* profile = CurrentPlayerProfile();
    if (!profile)
        return;
    PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
    // The float score passes through PlayerInfo::SaturatedScore before it is stored.
    // AdvanceStage's result is not checked, and the profiles are saved either way.
    data.score = PlayerInfo::SaturatedScore(score);
    (void)data.AdvanceStage();
    ProfileManager::Instance()->SaveProfiles();
}

void GameProcess::UpdateStageComplete(uint32_t dt)
{
    mField->Update(dt);
    mPlayerInfo->Update(dt);
    const uint32_t t = mStateTime;
    const int stageBonus = StageBonus();
    const int total = StageBonusTotal();

    // The gate-close sound plays once, on the state's first update.
    if (timeline::IsFirstUpdate(t, dt))
        PlaySample(mGateCloseSample);
    // midway is the open window 1.5 s < t < 7.5 s. Each one-shot step below also needs its own
    // mark to be passed during this update.
    const bool midway = t > kBonusAdded && t < kStageLeaves;
    if (midway && timeline::PassesMark(t, dt, kBonusAdded)) {
        // The score gains the whole total at once, while the labels show its parts over the next
        // few seconds.
        mPlayerInfo->AddScore(static_cast<float>(total));
        ShowStageBonusLabel("GP_stage_bonus", stageBonus, kStageRow, 0.8f, kLabelsEnd - kBonusAdded);
        // Only in arcade mode, and only with a bar: a burn effect starts at the bar's centre,
        // converted from viewport units to pixels.
        if (CurrentGameMode() == EGMT_ARCADE && mArcadeBar) {
            const boost::shared_ptr<Effect> burn = EffectsManager::Instance()->Create("fx_particle_system");
            if (burn) {
                const zov::Vec2 centre = hud::ToPixels(hud::CentreInViewport(*mArcadeBar));
                EffectParams params;
                params["emitter_position"] = zov::Vec3(centre.x, centre.y, 0.0f);
                params["ps_file"] = std::string("resources\\effects\\fx_arcade_progress_burn.ps");
                params["post_interface_render"] = true;
                burn->Init(params);
                burn->SetParams(params);
                EffectsManager::Instance()->Add(burn);
            }
        }
        PlaySample(mBonusPointsSample);
    }
    // The bar fades out from 1.5 s and is gone at 3.0 s; the update that
    // passes 3.0 s leaves it transparent.
    if (midway && t - dt < kBarGone && mArcadeBar) {
        // Worked example: t = 22500 gives y = 7500 / 30000 = 0.25 and alpha = 255 * 0.5 = 127. Any
        // t at or past 30000 caps y at 0.5, which gives alpha 0.
        const float y = std::min(static_cast<float>(t - kBonusAdded) / 30000.0f, 0.5f);
        const int alpha = static_cast<int>(255.0f * (1.0f - 2.0f * y));
        mArcadeBar->SetColor(zov::ARGB(static_cast<uint8_t>(alpha), 255, 255, 255));
    }
    // At 3.0 s the stage's effects stop and the bar is emptied.
    if (midway && timeline::PassesMark(t, dt, kBarGone)) {
        StopStageEffects();
        if (mArcadeBar)
            mArcadeBar->SetProgressValue(0.0f);
    }
    // Each label lives for 8.0 s minus its start time, so all of them vanish together. The combo
    // label, for example, lives 80000 - 25000 = 55000.
    if (midway && timeline::PassesMark(t, dt, kComboLabel))
        ShowStageBonusLabel("GP_combo_bonus", mPlayerInfo->mMaxMultiplier, kComboRow, 0.8f,
                            kLabelsEnd - kComboLabel);
    if (midway && timeline::PassesMark(t, dt, kEggsLabel))
        ShowStageBonusLabel("GP_eggs_bonus", mPlayerInfo->mMaxGroup, kEggsRow, 0.8f, kLabelsEnd - kEggsLabel);
    if (midway && timeline::PassesMark(t, dt, kTotalLabel))
        ShowStageBonusLabel("GP_total_bonus", total, kTotalRow, 1.0f, kLabelsEnd - kTotalLabel);
    // Leaving waits until past 7.5 s and for the help cooldown to reach 0. Clearing mEndPending
    // makes the request only once. Stages before the last go to the map; the last one starts the
    // picture game.
    if (timeline::IsPast(t, kStageLeaves) && mHelpCooldown <= 0 && mEndPending) {
        mEndPending = false;
        const int stages = static_cast<int>(mLocationConfig.stages.size());
        if (mStage < stages - 1)
            StateManager::Instance()->RequestState(EGS_GAME_MAP, 0);
        else
            StartAssembleImage();
    }
    UpdateProgress(dt);
}

// If the manager cannot make the label effect, nothing is shown. The text is the book message for
// key, with value filled in.
void GameProcess::ShowStageBonusLabel(const char* key, int value, float dy, float size, uint32_t totalTime)
{
    const boost::shared_ptr<Effect> label = EffectsManager::Instance()->Create("fx_bonus_label");
    if (!label)
        return;
    EffectParams params;
    params["text"] = BookMessage(key, {value});
    // The label is placed dy units along y from the field's label centre, on the rows listed
    // above.
    params["position"] = FieldLabelCentre() + zov::Vec2(0.0f, dy);
    params["size"] = size;
    params["total_time"] = totalTime;
    label->Init(params);
    label->SetParams(params);
    EffectsManager::Instance()->Add(label);
}

void GameProcess::UpdateAssembleImageIntro(uint32_t dt)
{
    const uint32_t t = mStateTime;
    // The gate-open sound plays at 0.5 s, and the fading close sound at 2.5 s.
    if (timeline::PassesMark(t, dt, kGateOpens))
        PlaySample(mGateOpenSample);
    if (timeline::PassesMark(t, dt, kGateCloses))
        PlayFadingGateClose(mGateCloseSample);
    mField->Update(dt);
    mPlayerInfo->Update(dt);
    UpdateProgress(dt);
    // At 2.0 s, while the gates are shut, the picture game's composite replaces the stage and
    // bonus composites.
    if (timeline::PassesMark(t, dt, kGameShown)) {
        Show(mAssembleComposite, true);
        Show(mStageComposite, false);
        Show(mBonusComposite, false);
    }
    // From 4.0 s the picture game takes over and the cursor effect comes back. Update then resets
    // mStateTime because the state changed.
    if (timeline::IsPast(t, kIntroEnds)) {
        mState = EGPS_ASSEMBLE_IMAGE;
        Application::Instance()->SetCursorEffectEnabled(true);
    }
}

// Follows the same timeline as UpdateAssembleImageIntro, but shows the bonus board at 2.0 s and
// never turns the cursor effect back on.
void GameProcess::UpdateBonusLevelIntro(uint32_t dt)
{
    const uint32_t t = mStateTime;
    if (timeline::PassesMark(t, dt, kGateOpens))
        PlaySample(mGateOpenSample);
    if (timeline::PassesMark(t, dt, kGateCloses))
        PlayFadingGateClose(mGateCloseSample);
    mField->Update(dt);
    mPlayerInfo->Update(dt);
    UpdateProgress(dt);
    if (timeline::PassesMark(t, dt, kGameShown)) {
        {
            // The inner block keeps the BonusViewport alive only for SetBonusBoardRect. It ends
            // before the composites and the label change.
            const BonusViewport bonusViewport(mLocationConfig);
            SetBonusBoardRect();
        }
        Show(mAssembleComposite, false);
        Show(mStageComposite, false);
        Show(mBonusComposite, true);
        // The cursor effect stays off for the board. The script hook receives the location, and
        // its result is ignored.
        Application::Instance()->SetCursorEffectEnabled(false);
        if (mLevelLabel)
            mLevelLabel->SetText(BookMessage("SYS_bonus_level", {}));
        (void)zov::CallLua("OnBonusLevel", mLocation);
    }
    if (timeline::IsPast(t, kIntroEnds))
        mState = EGPS_BONUS_LEVEL;
}

void GameProcess::UpdateBonusLevel(uint32_t dt)
{
    {
        // The board's update runs inside a BonusViewport scope; player info and progress update
        // outside it.
        const BonusViewport bonusViewport(mLocationConfig);
        UpdateBonusBoard(dt);
    }
    mPlayerInfo->Update(dt);
    UpdateProgress(dt);
}
