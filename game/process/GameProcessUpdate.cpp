// The play screen's frame: the order of one update, and the states of the
// stage itself (the level intro, play, a picked game bonus waiting for its
// cell, the bonus deliveries).
#include "game/process/GameProcess.h"

#include "game/app/PlayerProfile.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"
#include "game/field/GameFieldCell.h"
#include "game/process/CurrentProfile.h"
#include "game/process/GameProcessBindings.h"
#include "game/process/HudGeometry.h"
#include "game/process/MessageFormat.h"
#include "game/process/PlayerInfo.h"
#include "game/process/Timeline.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"
#include "engine/media/Font.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The gates of the level intro stand open after this long.
constexpr uint32_t kLevelIntroTime = 30000;
// The finale waits this far below a zero cooldown.
constexpr int kFinaleCooldown = -35000;
// The cooldown stops one tick past the finale's mark, so that it never wraps.
constexpr int kCooldownFloor = kFinaleCooldown - 1;
// A delivery leaves this long after the previous one; the state ends this
// long after the last one left.
constexpr uint32_t kDeliveryInterval = 2000;
// These are 0.2 s and 1.1 s, at 10000 per second.
constexpr uint32_t kDeliveryEnd = 11000;
// The bad part of the glass lies this far below its centre, the good part above.
constexpr float kGlassHalf = 57.0f;
// The caption is drawn at this scale.
constexpr float kCaptionScale = 0.7f;
// Sparkles per unit of the caption's area.
constexpr float kCaptionSparkles = 0.006f;
// Two passes of sparkles over the caption, each pass with the same count.
const char* const kCaptionPasses[2] = {"resources\\effects\\fx_credits_in.ps",
                                       "resources\\effects\\fx_credits_stars_in.ps"};
// Indexed by delivery class 0, 1 or 2. SendDelivery checks the range before it indexes.
const char* const kDeliveryTrails[3] = {"resources\\effects\\fx_bad_bonus_trail.ps",
                                        "resources\\effects\\fx_good_bonus_trail.ps",
                                        "resources\\effects\\fx_power_bonus_trail.ps"};

void PlaySample(const boost::shared_ptr<const zov::Sample>& sample)
{
    (void)zov::Audio::Instance()->PlaySample(sample, 1);
}

// Init, SetParams, Add; nothing when the manager makes no such effect.
void StartEffect(const char* name, const EffectParams& params)
{
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(name);
    if (!effect)
        return;
    effect->Init(params);
    effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

// The manager receives the effect before it is stopped, so it holds the stopping effect after the
// member is cleared. A null member does nothing.
void StopAndRelease(boost::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    EffectsManager::Instance()->Add(effect);
    effect->Stop();
    effect.reset();
}

// Turns viewport units into a pixel point with z = 0, for emitter and model positions.
zov::Vec3 PixelPoint(float x, float y)
{
    const zov::Vec2 p = hud::ToPixels(zov::Vec2(x, y));
    return zov::Vec3(p.x, p.y, 0.0f);
}

} // namespace

void GameProcess::Update(uint32_t dt)
{
    // Grows only while below kHintGlowTime, so it ends at most one dt past that value.
    if (mHintGlowTime < kHintGlowTime)
        mHintGlowTime += dt;
    // These timers keep advancing even while an open help window blocks the rest of the update.
    mStateTime += dt;
    mSinceHint += dt;
    mStageTime += dt;
    const EGameProcessState before = mState;
    // An open help window holds the whole screen still.
    if (mHelpWindow && mHelpWindow->GetRender())
        return;
    LowerHelpCooldown(dt);
    // The finale starts only when the cooldown is below -35000 (more than 3.5 s below zero), the
    // finale is pending, and no script flag holds it. All effects are cleared first.
    if (mHelpCooldown < kFinaleCooldown && mFinalePending && !IsFinaleHeldByScript()) {
        mFinalePending = false;
        mState = EGPS_FINALE;
        // Zeroed here so that UpdateFinale's first call sees 0. It is zeroed again at the end
        // because the state changed.
        mStateTime = 0;
        EffectsManager::Instance()->Clear();
        StartFinale();
    }
    switch (mState) {
    case EGPS_PLAY: UpdatePlay(dt); break;
    case EGPS_GAME_BONUS_TARGET: UpdateGameBonusTarget(dt); break;
    case EGPS_STAGE_COMPLETE: UpdateStageComplete(dt); break;
    case EGPS_BONUS_LEVEL: UpdateBonusLevel(dt); break;
    case EGPS_ASSEMBLE_IMAGE: UpdateAssembleImage(dt); break;
    case EGPS_LEVEL_INTRO: UpdateLevelIntro(dt); break;
    case EGPS_BONUS_DELIVERY: UpdateBonusDelivery(dt); break;
    case EGPS_ASSEMBLE_IMAGE_INTRO: UpdateAssembleImageIntro(dt); break;
    case EGPS_BONUS_LEVEL_INTRO: UpdateBonusLevelIntro(dt); break;
    case EGPS_FINALE: UpdateFinale(dt); break;
    }
    UpdateHudEffects(dt);
    // Any state change made during this update resets the time, so the new state's first update
    // sees mStateTime equal to its own dt.
    if (mState != before)
        mStateTime = 0;
}

void GameProcess::LowerHelpCooldown(uint32_t dt)
{
    // Counted in 64 bits and held at the floor: hours on the screen would
    // otherwise wrap it to a large positive value and block every switch.
    const int64_t lowered = static_cast<int64_t>(mHelpCooldown) - static_cast<int64_t>(dt);
    // Example: at -34990 with dt = 50, lowered is -35040, which is held at -35001. Once at the
    // floor the value stops changing, and the floor still passes the finale's below -35000 test.
    if (mHelpCooldown > kCooldownFloor)
        mHelpCooldown = static_cast<int>(std::max<int64_t>(lowered, kCooldownFloor));
}

bool GameProcess::IsFinaleHeldByScript()
{
    // Only a true flag holds the finale. A non-boolean value warns once per GameProcess and then
    // counts as not holding.
    const WaitFlag flag = ReadWaitForHelpWindow();
    if (flag == WaitFlag::NotBoolean && !mWaitFlagWarned) {
        mWaitFlagWarned = true;
        zov::LogWarning("wait_for_help_window is not a boolean: the finale does not wait for it");
    }
    return flag == WaitFlag::True;
}

void GameProcess::UpdateFieldAndScore(uint32_t dt)
{
    // Catches the single update in which the stage becomes complete, so the arcade full effect
    // starts only once.
    const bool wasComplete = mPlayerInfo->mStageComplete;
    mField->Update(dt);
    mPlayerInfo->Update(dt);
    UpdateProgress(dt);
    if (!wasComplete && mPlayerInfo->mStageComplete && CurrentGameMode() == EGMT_ARCADE)
        ShowArcadeProgressFull();
}

void GameProcess::UpdatePlay(uint32_t dt)
{
    UpdateFieldAndScore(dt);
    // Completion takes priority over deliveries and waits for the field to become idle. The speed
    // trophy message is requested when the stage took less than its stage_time.
    if (mPlayerInfo->mStageComplete && mField->GetState() == EFS_IDLE) {
        CompleteStage();
        const LocationConfig::StageConfig* stage = GetStageConfig();
        if (stage && mStageTime < stage->stage_time)
            RequestHelpMessage(static_cast<EHelpMessageType>(EHMT_TROPHY_FIRST + 7));
    } else if (!mDeliveries.empty()) {
        mState = EGPS_BONUS_DELIVERY;
    }
    // The diary glow is checked on every play update.
    UpdateDiaryGlow();
}

void GameProcess::UpdateDiaryGlow()
{
    const PlayerProfile* profile = CurrentPlayerProfile();
    if (!profile)
        return;
    const PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
    // While unseen_diary_note_index is above reached_diary_note_index, the glow is stopped;
    // otherwise one glow is created and kept.
    if (data.unseen_diary_note_index > data.reached_diary_note_index) {
        StopAndRelease(mDiaryEffect);
        return;
    }
    // An existing glow is left alone, so the effect is created only once.
    if (mDiaryEffect)
        return;
    const Control& button = GetRepository().GetControl("gp_diary_show_but");
    if (!button)
        return;
    // Kept in the member instead of being given to the manager; DrawHud renders it.
    mDiaryEffect = EffectsManager::Instance()->Create("fx_particle_system");
    if (!mDiaryEffect)
        return;
    const zov::Vec2 centre = hud::CentreInViewport(*button);
    EffectParams params;
    params["emitter_position"] = PixelPoint(centre.x, centre.y);
    params["ps_file"] = std::string("resources\\effects\\fx_close_book.ps");
    params["post_interface_render"] = true;
    mDiaryEffect->Init(params);
    mDiaryEffect->SetParams(params);
}

void GameProcess::UpdateGameBonusTarget(uint32_t dt)
{
    UpdateFieldAndScore(dt);
    if (mPlayerInfo->mStageComplete && mField->GetState() == EFS_IDLE) {
        // The pick is dropped; no speed trophy from here.
        mSelectedGameBonus = MAX_GAME_BONUSES;
        CompleteStage();
    } else if (!mDeliveries.empty()) {
        mState = EGPS_BONUS_DELIVERY;
    }
}

void GameProcess::UpdateLevelIntro(uint32_t dt)
{
    const uint32_t t = mStateTime;
    // The first update after entering sets up the sound, the caption and the sparkles once.
    if (timeline::IsFirstUpdate(t, dt)) {
        PlaySample(mGateOpenSample);
        // Location and stage are shown counted from 1, so location 0, stage 2 gives the values 1
        // and 3.
        mCaption = BookMessage("SYS_level", {mLocation + 1, mStage + 1});
        // An existing effect is reused. It sits at the field's centre: the dummy's X plus half the
        // viewport width, and half the viewport height.
        if (!mLevelTextEffect) {
            mLevelTextEffect = EffectsManager::Instance()->Create("fx_particle_system");
            if (mLevelTextEffect) {
                const float x = mFieldDummy ? mFieldDummy->GetX() : 0.0f;
                const zov::Viewport* viewport = zov::Viewport::Instance();
                EffectParams params;
                params["emitter_position"] = PixelPoint(x + static_cast<float>(viewport->GetWidth()) * 0.5f,
                                                        static_cast<float>(viewport->GetHeight()) * 0.5f);
                params["ps_file"] = std::string("resources\\effects\\fx_level_text_sparks.ps");
                params["post_interface_render"] = true;
                mLevelTextEffect->Init(params);
                mLevelTextEffect->SetParams(params);
            }
        }
        CreateCaptionSparkles();
    }
    // Updated here rather than by the manager, and drawn by RenderInterface.
    if (mLevelTextEffect)
        mLevelTextEffect->Update(dt);
    // At 3.0 s play begins, and the caption sparks are handed to the manager and stopped.
    if (timeline::IsPast(t, kLevelIntroTime)) {
        mState = EGPS_PLAY;
        StopAndRelease(mLevelTextEffect);
    }
}

void GameProcess::CreateCaptionSparkles()
{
    if (!mTitleFont)
        return;
    float w = 0.0f;
    float h = 0.0f;
    if (zov::Failed(mTitleFont->FormatString(mCaption, mCaption.size(), zov::Font::ExtentSink(w, h), 0.0f)))
        return;
    // The sparkle count follows the caption's area. A 300 x 64 caption gives 300 * 64 * 0.006 =
    // 115 per pass, 230 in all. A small enough caption gives 0, and no sparkles are made.
    const int n = static_cast<int>(w * h * kCaptionSparkles);
    if (n <= 0)
        return;
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float x = mFieldDummy ? mFieldDummy->GetX() : 0.0f;
    // The top-left corner of the caption as drawn at 0.7 scale around the field centre. Sparkles
    // land at uniformly random points inside that scaled box.
    const float x0 = x + static_cast<float>(viewport->GetWidth()) * 0.5f - 0.5f * kCaptionScale * w;
    const float y0 = static_cast<float>(viewport->GetHeight()) * 0.5f - 0.5f * kCaptionScale * h;
    for (const char* file : kCaptionPasses) {
        for (int i = 0; i < n; ++i) {
            const float r1 = zov::RandomUnit();
            const float r2 = zov::RandomUnit();
            EffectParams params;
            params["model_position"] = PixelPoint(r1 * kCaptionScale * w + x0, r2 * kCaptionScale * h + y0);
            params["ps_file"] = std::string(file);
            params["post_interface_render"] = true;
            StartEffect("fx_particle_system", params);
        }
    }
}

void GameProcess::UpdateBonusDelivery(uint32_t dt)
{
    mField->Update(dt);
    mPlayerInfo->Update(dt);
    UpdateProgress(dt);
    // mDeliveryTime paces the queue: a delivery leaves only once more than 0.2 s has passed since
    // the previous one, and after the last one the state waits more than 1.1 s.
    mDeliveryTime += dt;
    if (mDeliveries.empty()) {
        if (mDeliveryTime > kDeliveryEnd) {
            // Returns to the bonus target state if a pick is still held, and otherwise to play.
            // FindMove's result is ignored.
            mState = mSelectedGameBonus != MAX_GAME_BONUSES ? EGPS_GAME_BONUS_TARGET : EGPS_PLAY;
            (void)mField->FindMove();
        }
        return;
    }
    if (mDeliveryTime <= kDeliveryInterval)
        return;
    mDeliveryTime = 0;
    // Last in, first out.
    const BonusDelivery delivery = mDeliveries.back();
    // Only the last queued delivery changes the glass glow of its class, and only when that glow
    // is lit (mTo above 0).
    if (mDeliveries.size() == 1 && delivery.mClass >= 0 && delivery.mClass < 3) {
        GlowFade& glow = mGlassGlows[delivery.mClass];
        if (glow.mTo > 0.0f)
            glow = GlowFade{glow.mTo, 0.0f, 0};
    }
    // Popped before sending; the local copy in delivery keeps its data.
    mDeliveries.pop_back();
    SendDelivery(delivery);
}

void GameProcess::SendDelivery(const BonusDelivery& d)
{
    // A class outside 0..2 sends nothing and plays no sound.
    if (d.mClass < 0 || d.mClass >= 3)
        return;
    const boost::shared_ptr<Effect> trail = EffectsManager::Instance()->Create("fx_particle_trail");
    const Control& glass = GetRepository().GetControl("gp_interface_bad_good_glass");
    // The cell is looked up only for coordinates inside the field's maximum size. An empty cell, a
    // missing glass or a missing trail skips the trail, but the sound still plays.
    const bool onField = d.mRow >= 0 && d.mRow < kFieldMaxRows && d.mColumn >= 0 && d.mColumn < kFieldMaxColumns;
    const GameField::CellPtr* cell = onField ? &mField->GetCell(d.mColumn, d.mRow) : nullptr;
    if (trail && glass && cell && *cell) {
        // The start point depends on the class, with kGlassHalf = 57: class 0 starts at y + 57,
        // class 1 at y - 57, and class 2 at the glass centre.
        const float offsets[3] = {-kGlassHalf, kGlassHalf, 0.0f};
        zov::Vec2 start = hud::CentreInViewport(*glass);
        start.y -= offsets[d.mClass];
        EffectParams params;
        params["start_position"] = start;
        // Dividing the cell's screen centre by pixels per unit gives viewport units, the same
        // space as the start point.
        params["finish_position"] = zov::Vec2((*cell)->GetScreenCenterX() / hud::PixelsPerUnitX(),
                                              (*cell)->GetScreenCenterY() / hud::PixelsPerUnitY());
        params["start_direction"] = zov::Vec2(400.0f, 0.0f);
        // The trail leaves to the right at speed 400 and arrives from a random direction at speed
        // 600.
        params["finish_direction"] = zov::RandomVec2().GetNormalized() * 600.0f;
        // A lifetime of 1.0 s.
        params["lifetime"] = static_cast<uint32_t>(10000);
        params["ps_file"] = std::string(kDeliveryTrails[d.mClass]);
        GameField* field = mField;
        // A good rune event puts a game bonus on the cell when the trail arrives; anything else
        // applies its bonus there. The lambdas hold the field pointer and copies of the values,
        // not the caller's reference.
        if (static_cast<int>(d.mBonus) == GameField::kRuneEvent && d.mClass == EEBC_GOOD) {
            const int column = d.mColumn;
            const int row = d.mRow;
            params["callback"] =
                boost::function0<void>([field, column, row]() { field->PutGameBonus(column, row, true); });
        } else {
            const BonusDelivery copy = d;
            params["callback"] = boost::function0<void>(
                [field, copy]() { field->ApplyBonus(copy.mRow, copy.mColumn, copy.mBonus, copy.mClass); });
        }
        params["post_interface_render"] = true;
        params["max_update_delta"] = static_cast<uint32_t>(50);
        trail->Init(params);
        trail->SetParams(params);
        EffectsManager::Instance()->Add(trail);
    }
    // Indexed by class, which was checked above.
    PlaySample(mClockTrailSamples[d.mClass]);
}
