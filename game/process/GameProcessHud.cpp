// The HUD refresh: the three labels' layouts, the bars and their sparkles,
// the glass and hint glows, the runes and their counts, and the egg trails
// flying to the ends of their bars.
#include "game/process/GameProcess.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameNames.h"
#include "game/process/HudGeometry.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/ARGB.h"
#include "engine/core/Vec3.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

// Left edges of the level and score labels and the location label's centre.
struct LabelLayout {
    float level;
    float score;
    float location;
};
// Used for every state LayOutLabels does not switch on.
const LabelLayout kStageLayout{-275.0f, 195.0f, 10.0f};
// Moves the level and score labels 5 units inwards and centres the location label at 0.
const LabelLayout kPictureLayout{-270.0f, 190.0f, 0.0f};
// The bonus board keeps the stage's margins from the strip's rounded ends.
const LabelLayout kBonusBoardLayout{-275.0f, 195.0f, 0.0f};

// The intros change the layout this long after they began.
constexpr uint32_t kIntroLayoutDelay = 10000;

// A rune whose game bonus is not owned is drawn faint.
constexpr uint32_t kRuneOwned = 0xFFFFFFFFu;
// Differs from kRuneOwned only in its top byte.
constexpr uint32_t kRuneFaint = 0x40FFFFFFu;

// X is set from the label's width at this moment. UpdateProgress lays out before it sets the score
// text, so X follows the previous frame's width.
void PlaceLeft(zov::UILabel& label, float left)
{
    label.SetLeft(left);
    label.SetX(left + label.GetWidth());
}

// The alpha is cast to a byte. Callers pass values computed from 0 to 255.
zov::ARGB White(int alpha)
{
    return zov::ARGB(static_cast<uint8_t>(alpha), 255, 255, 255);
}

void SetColor(const boost::shared_ptr<Effect>& effect, const zov::ARGB& color)
{
    if (!effect)
        return;
    EffectParams params;
    params["color"] = color;
    effect->SetParams(params);
}

// The effect must not be null: the callers test it. The sparkle sits at the bar's fill end and
// draws over the interface.
void PlaceSparkle(const boost::shared_ptr<Effect>& effect, const zov::UIProgress& bar)
{
    const zov::Vec2 end = hud::ToPixels(hud::FillEnd(bar));
    EffectParams params;
    params["model_position"] = zov::Vec3(end.x, end.y, 0.0f);
    params["post_interface_render"] = true;
    effect->SetParams(params);
}

// Handed to the manager and asked to stop, so that it fades out there.
void StopAndRelease(boost::shared_ptr<Effect>& effect)
{
    EffectsManager::Instance()->Add(effect);
    effect->Stop();
    effect.reset();
}

// May return null. Callers store that and try again next frame, since they create only while their
// pointer is empty.
boost::shared_ptr<Effect> MakeSparkle(const std::string& file)
{
    const boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create("fx_particle_system");
    if (effect) {
        EffectParams params;
        params["ps_file"] = file;
        effect->Init(params);
    }
    return effect;
}

} // namespace

void GameProcess::UpdateProgress(uint32_t dt)
{
    // Runs before the score text is set below.
    LayOutLabels();
    if (IsClassicMode()) {
        UpdateClassicBars(dt);
    } else {
        if (mArcadeProgressEffect)
            mArcadeProgressEffect->Update(dt);
        // The stage end drives the bar itself in these two states.
        if (mArcadeBar && mState != EGPS_STAGE_COMPLETE && mState != EGPS_ASSEMBLE_IMAGE_INTRO)
            mArcadeBar->SetProgressValue(mPlayerInfo->mArcadeShown);
    }
    if (mScoreLabel) {
        wchar_t text[64];
        // Zero-padded to seven digits with no decimals: a shown score of 1234.6 gives "0001235".
        std::swprintf(text, 64, L"%07.f", static_cast<double>(mPlayerInfo->mShownScore));
        mScoreLabel->SetText(text);
    }
    // Created before being placed, so a new sparkle stands at its bar end in the very frame it
    // appears.
    CreateBarEffects();
    PlaceBarEffects();
    UpdateRuneBars();
    UpdateHintGlow();
}

// During the two intros the labels keep their previous places for the first kIntroLayoutDelay,
// since the method returns before touching them.
void GameProcess::LayOutLabels()
{
    const LabelLayout* layout = &kStageLayout;
    switch (mState) {
    case EGPS_BONUS_LEVEL: layout = &kBonusBoardLayout; break;
    case EGPS_ASSEMBLE_IMAGE: layout = &kPictureLayout; break;
    case EGPS_ASSEMBLE_IMAGE_INTRO:
        if (mStateTime < kIntroLayoutDelay)
            return;
        layout = &kPictureLayout;
        break;
    case EGPS_BONUS_LEVEL_INTRO:
        if (mStateTime < kIntroLayoutDelay)
            return;
        layout = &kBonusBoardLayout;
        break;
    default: break;
    }
    if (mLevelLabel)
        PlaceLeft(*mLevelLabel, layout->level);
    if (mScoreLabel)
        PlaceLeft(*mScoreLabel, layout->score);
    if (mLocationLabel)
        mLocationLabel->SetX(layout->location);
}

// Outside the listed states, existing effects are kept but no new one is made.
void GameProcess::CreateBarEffects()
{
    switch (mState) {
    case EGPS_PLAY:
    case EGPS_GAME_BONUS_TARGET:
    case EGPS_LEVEL_INTRO:
    case EGPS_BONUS_DELIVERY:
    case EGPS_FINALE: break;
    default: return;
    }
    if (!IsClassicMode()) {
        if (!mArcadeProgressEffect)
            mArcadeProgressEffect = MakeSparkle("resources\\effects\\fx_arcade_progress.ps");
        return;
    }
    const LocationConfig::StageConfig* stage = GetStageConfig();
    if (!stage)
        return;
    // A classic bar gets a sparkle only when its egg kind is used in the stage and its shown quota
    // is below full.
    for (int k = 0; k < MAX_EGGS; ++k)
        if (!mClassicBars[k].mEffect && stage->classic_eggs_count[k] > 0 &&
            mPlayerInfo->mEggQuotas[k].mShown < 1.0f)
            mClassicBars[k].mEffect =
                MakeSparkle("resources\\effects\\fx_egg_progress_" + CellKindNames[k] + ".ps");
}

void GameProcess::PlaceBarEffects()
{
    if (!IsClassicMode()) {
        if (mArcadeProgressEffect && mArcadeBar)
            PlaceSparkle(mArcadeProgressEffect, *mArcadeBar);
        return;
    }
    for (const ClassicBar& bar : mClassicBars)
        if (bar.mEffect && bar.mBar)
            PlaceSparkle(bar.mEffect, *bar.mBar);
}

// The fill is runes over threshold: 3 runes with a threshold of 4 give 0.75.
void GameProcess::UpdateRuneBars()
{
    const LocationConfig::StageConfig* stage = GetStageConfig();
    if (!stage)
        return;
    for (int k = 0; k < MAX_GAME_BONUSES; ++k)
        if (mRuneBars[k])
            mRuneBars[k]->SetProgressValue(static_cast<float>(mPlayerInfo->mRunes[k]) /
                                           static_cast<float>(PlayerInfo::RuneThreshold(*stage, k)));
}

void GameProcess::UpdateHintGlow()
{
    // The idle value has every bit set and never fades.
    if (mHintGlowTime >= 25000)
        return;
    // j reaches 1 at 20000; at 10000 both effects get alpha 127. From 20000 to 25000 they hold 255
    // and 0.
    const float j = std::min(static_cast<float>(mHintGlowTime) * 0.00005f, 1.0f);
    const int in = static_cast<int>(255.0f * j);
    const int out = static_cast<int>(255.0f * (1.0f - j));
    // The effect matching the ball's state fades in and the other fades out, through the same j.
    SetColor(mHintBallOn ? mHintActiveEffect : mHintEffect, White(in));
    SetColor(mHintBallOn ? mHintEffect : mHintActiveEffect, White(out));
}

void GameProcess::UpdateClassicBars(uint32_t dt)
{
    const LocationConfig::StageConfig* stage = GetStageConfig();
    if (!stage)
        return;
    for (int k = 0; k < MAX_EGGS; ++k) {
        if (stage->classic_eggs_count[k] <= 0)
            continue;
        ClassicBar& bar = mClassicBars[k];
        const float shown = mPlayerInfo->mEggQuotas[k].mShown;
        if (bar.mBar)
            bar.mBar->SetProgressValue(shown);
        if (!bar.mEffect)
            continue;
        // Sets bar.mEffect to null, so the effect is neither updated nor placed again.
        if (shown >= 1.0f)
            StopAndRelease(bar.mEffect); // the bar is full
        else
            bar.mEffect->Update(dt);
    }
}

void GameProcess::UpdateHudEffects(uint32_t dt)
{
    UpdateEggTrails(dt);
    UpdateGlassGlows(dt);
    // The four single effects are updated each frame, whatever the state, after the trails and
    // glass glows.
    for (const boost::shared_ptr<Effect>& effect : {mHintEffect, mHintActiveEffect, mBadGoodEffect, mDiaryEffect})
        if (effect)
            effect->Update(dt);
    UpdateRunes(dt);
    for (const boost::shared_ptr<Effect>& glow : mGlowEffects)
        if (glow)
            glow->Update(dt);
}

void GameProcess::UpdateEggTrails(uint32_t dt)
{
    const bool classic = IsClassicMode();
    for (std::list<EggTrail>::iterator it = mEggTrails.begin(); it != mEggTrails.end();) {
        const boost::shared_ptr<zov::UIProgress>& bar =
            classic && it->mEggType >= 0 && it->mEggType < MAX_EGGS ? mClassicBars[it->mEggType].mBar : mArcadeBar;
        if (bar && it->mEffect) {
            EffectParams params;
            params["finish_position"] = hud::FillEnd(*bar);
            it->mEffect->SetParams(params);
        }
        // A missing effect, or an Update that returns true, removes the trail; the iterator comes
        // from erase so the loop stays valid.
        if (!it->mEffect || it->mEffect->Update(dt))
            it = mEggTrails.erase(it);
        else
            ++it;
    }
}

void GameProcess::UpdateGlassGlows(uint32_t dt)
{
    for (int i = 0; i < 3; ++i) {
        GlowFade& glow = mGlassGlows[i];
        if (glow.mTime >= kGlowFadeTime)
            continue;
        glow.mTime += dt;
        // w reaches 1 after 10000. A glow going from 0 to 1 with mTime 5000 gets alpha 0.5, so
        // 127.
        const float w = std::min(static_cast<float>(glow.mTime) * 0.0001f, 1.0f);
        const float alpha = (1.0f - w) * glow.mFrom + w * glow.mTo;
        SetColor(mGlowEffects[i], White(static_cast<int>(255.0f * alpha)));
    }
}

void GameProcess::UpdateRunes(uint32_t dt)
{
    for (int k = 0; k < MAX_GAME_BONUSES; ++k) {
        const GameBonusButton& button = mGameBonusButtons[k];
        const int owned = mPlayerInfo->mGameBonuses[k];
        if (button.mRuneEffect) {
            SetColor(button.mRuneEffect, zov::ARGB(owned > 0 ? kRuneOwned : kRuneFaint));
            button.mRuneEffect->Update(dt);
        }
        // Counts are shown only from 2 upwards; UpdateGameBonusLabels writes the text for the same
        // counts.
        const bool countShown = owned >= 2;
        // SetRender is called only when visibility changes.
        if (button.mCountLabel && button.mCountLabel->GetRender() != countShown)
            button.mCountLabel->SetRender(countShown);
    }
}

void GameProcess::UpdateGameBonusLabels()
{
    for (int k = 0; k < MAX_GAME_BONUSES; ++k) {
        const int owned = mPlayerInfo->mGameBonuses[k];
        // Only the text is set here; visibility is left to UpdateRunes.
        if (owned >= 2 && mGameBonusButtons[k].mCountLabel)
            mGameBonusButtons[k].mCountLabel->SetText(std::to_wstring(owned));
    }
}
