// What the player asks for through the play interface's scripts: spending
// the good and power bonuses, picking a game bonus, the hint and its ball;
// and the burst when the arcade bar fills.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"
#include "game/player/CurrentProfile.h"
#include "game/player/PlayerProfile.h"
#include "game/process/HudGeometry.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Random.h"
#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UIRepository.h"

#include <string>

namespace {

// Hints come at most this often.
constexpr uint32_t kHintInterval = 10000;

// Plays the sample through the audio singleton and drops the result.
void PlaySample(const boost::shared_ptr<const zov::Sample>& sample)
{
    (void)zov::Audio::Instance()->PlaySample(sample, 1);
}

void StartEffect(const char* name, const EffectParams& params)
{
    // The new effect is initialised and handed to the manager, and the caller keeps no reference.
    // If Create fails, nothing starts.
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(name);
    if (!effect)
        return;
    effect->Init(params);
    effect->SetParams(params);
    EffectsManager::Instance()->Add(effect);
}

void Burst(const zov::Vec2& viewportPoint, const char* positionName, const char* file)
{
    // The point comes in viewport units. The caller picks the position key, either
    // "emitter_position" or "model_position".
    const zov::Vec2 p = hud::ToPixels(viewportPoint);
    EffectParams params;
    params[positionName] = zov::Vec3(p.x, p.y, 0.0f);
    params["ps_file"] = std::string(file);
    params["post_interface_render"] = true;
    StartEffect("fx_particle_system", params);
}

// A point along the bar, in half widths from its centre (-1 left end, 1 right end).
zov::Vec2 AlongBar(const zov::UIProgress& bar, float halfWidths)
{
    zov::Vec2 centre = hud::CentreInViewport(bar);
    // The offset is halfWidths times the bar's width. For example, a bar centred at (100, 20) and
    // 50 wide, with 1.0, gives (150, 20).
    centre.x += halfWidths * bar.GetWidth();
    return centre;
}

} // namespace

void GameProcess::UseGoodPowerBonuses(bool power)
{
    if (mState != EGPS_PLAY)
        return;
    // A reference into the player info, so zeroing it below spends those bonuses.
    int& spent = power ? mPlayerInfo->mPowerBonuses : mPlayerInfo->mGoodBonuses;
    mField->UseGoodPowerBonuses(power, spent);
    // The field's call may fill mDeliveries. Only then does the state change and the count go to
    // 0; otherwise the count stays as the field left it.
    if (mDeliveries.empty())
        return;
    mState = EGPS_BONUS_DELIVERY;
    spent = 0;
}

void GameProcess::SelectGameBonus(int kind)
{
    // The index comes from a script: only the three game bonuses count.
    if (kind < 0 || kind >= MAX_GAME_BONUSES)
        return;
    if (mState != EGPS_PLAY || mPlayerInfo->mGameBonuses[kind] <= 0)
        return;
    // The mouse handler applies this pick on the next left click that hits a cell, and cancels it
    // on a right click.
    mSelectedGameBonus = static_cast<EGameBonusType>(kind);
    mState = EGPS_GAME_BONUS_TARGET;
}

void GameProcess::ShowHint()
{
    // Refused outside play, after the stage is complete, until more than kHintInterval has passed
    // since the last hint, or while the field is not idle.
    if (mState != EGPS_PLAY || mPlayerInfo->mStageComplete || mSinceHint <= kHintInterval ||
        mField->GetState() != EFS_IDLE)
        return;
    float x = 0.0f;
    float y = 0.0f;
    // No hint cell means no move is left, so the no-moves handling runs instead and the hint costs
    // nothing.
    if (!mField->GetHintPosition(x, y)) {
        OnNoMoves();
        return;
    }
    // The hint is paid from the arcade bar. A failed payment gives no hint and leaves the trophy
    // flag unset.
    if (!mPlayerInfo->DecreaseArcadeProgress())
        return;
    // The hint is given: the mode no longer earns the no-hint trophy.
    if (PlayerProfile* profile = CurrentPlayerProfile())
        profile->GetCurrentModeData().hint_used = true;
    // The burst point is 2 × progress − 1.1 half widths; for example, progress 0.5 gives −0.1.
    if (!IsClassicMode() && mArcadeBar)
        Burst(AlongBar(*mArcadeBar, 2.0f * mArcadeBar->GetProgressValue() - 1.1f), "emitter_position",
              "resources\\effects\\fx_arcade_progress_burn_hint.ps");
    const Control& glass = GetRepository().GetControl("gp_interface_hint_glass");
    const boost::shared_ptr<Effect> trail =
        glass ? EffectsManager::Instance()->Create("fx_particle_trail") : nullptr;
    if (trail) {
        EffectParams params;
        params["start_position"] = hud::CentreInViewport(*glass);
        params["finish_position"] = zov::Vec2(x, y);
        params["start_direction"] = zov::Vec2(700.0f, 0.0f);
        params["finish_direction"] = zov::RandomVec2().GetNormalized() * 600.0f;
        params["lifetime"] = static_cast<uint32_t>(10000);
        params["ps_file"] = std::string("resources\\effects\\fx_hint_trail.ps");
        // The field shows the hint only when the trail ends, through this callback with the
        // captured cell.
        params["callback"] = boost::function0<void>([this, x, y]() { OnHintTrailEnd(x, y); });
        params["post_interface_render"] = true;
        trail->Init(params);
        trail->SetParams(params);
        EffectsManager::Instance()->Add(trail);
    }
    PlaySample(mHintClickSample);
    // The interval restarts whether or not a trail was made.
    mSinceHint = 0;
}

void GameProcess::OnHintTrailEnd(float x, float y)
{
    mField->ShowHint();
    PlaySample(zov::g_sampleCache.Get("sounds\\hint_show.sample"));
    Burst(zov::Vec2(x, y), "emitter_position", "resources\\effects\\fx_hint_boom.ps");
}

void GameProcess::OnHintBallOn()
{
    // Mirrors the elapsed fade so that the new direction starts from the current level. For
    // example, kHintGlowTime 400 with 100 elapsed gives 300; at or past the full time it gives 0.
    mHintBallOn = true;
    // The cross-fade goes on from the level it has reached.
    mHintGlowTime = mHintGlowTime >= kHintGlowTime ? 0 : kHintGlowTime - mHintGlowTime;
}

void GameProcess::OnHintBallOut()
{
    mHintBallOn = false;
    // Uses the same mirroring as OnHintBallOn.
    mHintGlowTime = mHintGlowTime >= kHintGlowTime ? 0 : kHintGlowTime - mHintGlowTime;
}

void GameProcess::ShowArcadeProgressFull()
{
    // Unlike the hint burst, this one uses "model_position" at 1.0 half widths.
    if (mArcadeBar)
        Burst(AlongBar(*mArcadeBar, 1.0f), "model_position", "resources\\effects\\fx_arcade_progress_full.ps");
    PlaySample(mProgressFullSample);
}
