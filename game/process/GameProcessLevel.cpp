// The start of a stage and the interface chores around it: composites, the
// help window, the field's frame and the stage's bar effects.
#include "game/process/GameProcess.h"

#include "game/app/PlayerProfile.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"
#include "game/field/GameNames.h"
#include "game/field/HelpImageRender.h"
#include "game/process/AssembleImageGame.h"
#include "game/process/CurrentProfile.h"
#include "game/process/GameProcessBindings.h"
#include "game/process/HudGeometry.h"
#include "game/process/MessageFormat.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Log.h"
#include "engine/core/LuaCall.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UIRepository.h"

#include <algorithm>
#include <string>

namespace {

// The render and active flags always change together, so a hidden control also stops taking input.
// An empty control is skipped.
void Show(const GameProcess::Control& control, bool shown)
{
    if (!control)
        return;
    control->SetRender(shown);
    control->SetActive(shown);
}

// Handed to the manager and asked to stop, so that it fades out there.
void StopAndRelease(boost::shared_ptr<Effect>& effect)
{
    // The member is taken by reference and emptied, so a second call on it does nothing; the
    // manager holds the reference that remains.
    if (!effect)
        return;
    EffectsManager::Instance()->Add(effect);
    effect->Stop();
    effect.reset();
}

} // namespace

void GameProcess::StartLevel(const int& location, const int& stage)
{
    // An out-of-range location is clamped; for example, −2 becomes 0 and the log prints both
    // values 1-based: "Location -1 … location 1".
    int where = location;
    if (where < 0 || where >= kLocations) {
        where = std::min(std::max(where, 0), kLocations - 1);
        zov::LogWarning("Location %d does not exist: location %d starts instead", location + 1, where + 1);
    }
    // The config is loaded into a local first, so on failure the function returns before any
    // member, composite or the help window changes.
    LocationConfig loaded;
    if (zov::Failed(LoadLocationConfig(g_locationConfigCache, loaded, LocationConfigFileName(where + 1)))) {
        zov::LogError("Can't start location %d: its configuration can't be loaded", where + 1);
        return;
    }
    mStageTime = 0;
    ResetComposites();
    HideHelpWindow();
    mLocation = where;
    mLocationConfig = loaded;

    const int count = static_cast<int>(mLocationConfig.stages.size());
    // The stage is clamped to the config's stages. With no stages, count − 1 is −1, so mStage
    // becomes 0, mStageStarted below is false, and neither the field nor the player info gets a
    // stage.
    mStage = std::max(0, std::min(stage, count - 1));
    PlayerProfile* profile = CurrentPlayerProfile();
    // The profile records the clamped location and stage.
    if (profile) {
        PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
        data.location = mLocation;
        data.stage = mStage;
    }
    mField->SetLocation(mLocationConfig);
    mStageStarted = mStage < count;
    if (mStageStarted) {
        const LocationConfig::StageConfig& stageConfig = mLocationConfig.stages[mStage];
        mField->StartStage(stageConfig);
        mPlayerInfo->ResetForStage(stageConfig);
        mPlayerInfo->RestoreGameBonuses(stageConfig);
    }

    mState = EGPS_PLAY;
    // MAX_GAME_BONUSES marks that no game bonus is picked; the mouse handler resets it to the same
    // value.
    mSelectedGameBonus = MAX_GAME_BONUSES;
    UpdateFieldFrame();
    SetLevelLabels();

    StopStageEffects();
    if (mArcadeBar)
        mArcadeBar->SetColor(zov::ARGB(0xFFFFFFFFu));
    // Unlike the effects in StopStageEffects, this one is stopped and dropped without being handed
    // to the manager.
    if (mLevelTextEffect) {
        mLevelTextEffect->Stop();
        mLevelTextEffect.reset();
    }
    if (mArcadeWarningEffect) {
        mArcadeWarningEffect->Stop();
        EffectsManager::Instance()->Add(mArcadeWarningEffect);
        mArcadeWarningEffect.reset(); // handed over once, not at every stage
    }
    CallNewLevel();

    // Only the location's last stage sets up the picture game and its two shaders.
    if (mStage == LocationConfig::kStagesPerLocation - 1) {
        mAssembleImage->Setup(mLocationConfig.pieces_count);
        mPaperShader = zov::g_shaderCache.Get(mLocationConfig.paper_shader);
        mColorShader = zov::g_shaderCache.Get(mLocationConfig.color_shader);
    }
    mDeliveries.clear();
    // Each glass glow restarts from the value it was heading to, since its old mTo becomes the
    // first member.
    for (GlowFade& glow : mGlassGlows)
        glow = GlowFade{glow.mTo, 0.0f, 0};
    SetUpClassicBars();

    UpdateProgress(0);
    mFinalePending = false;
    // Lets EndBonusLevel add the bonus level's score only once.
    mEndPending = true;
    // HideHelpWindow above set the cooldown to 31000; within StartLevel it ends at 0.
    mHelpCooldown = 0;
    mDiaryPage = 0;
    mHintArrowOn = false;
}

void GameProcess::SetLevelLabels()
{
    // Keys are built 1-based; for example, mLocation 2 asks for "SYS_loc3_name". The level text
    // also gets location and stage 1-based.
    if (mLocationLabel)
        mLocationLabel->SetText(BookMessage("SYS_loc" + std::to_string(mLocation + 1) + "_name", {}));
    if (mLevelLabel)
        mLevelLabel->SetText(BookMessage("SYS_level", {mLocation + 1, mStage + 1}));
}

// The script gets the location and stage 0-based, unlike the labels, plus the mode as an int. The
// call's result is ignored.
void GameProcess::CallNewLevel() const
{
    (void)zov::CallLua("OnNewLevel", mLocation, mStage, static_cast<int>(CurrentGameMode()));
}

void GameProcess::SetUpClassicBars()
{
    // Outside classic mode, every classic composite is only hidden from rendering.
    if (!IsClassicMode()) {
        for (const Control& composite : mClassicComposites)
            if (composite)
                composite->SetRender(false);
        return;
    }
    const LocationConfig::StageConfig* stage = GetStageConfig();
    if (!stage)
        return;
    // Counts the kinds with a positive egg quota. For example, counts {3, 0, 5} give 2, so
    // composite 2 is shown, kind 0 takes bar "gp_classic_progress_2_1" and kind 2 takes
    // "gp_classic_progress_2_2", each with the 2-layout shader named after its kind.
    int quotas = 0;
    for (int k = 0; k < MAX_EGGS; ++k)
        if (stage->classic_eggs_count[k] > 0)
            ++quotas;
    // With no quota at all, the composites and bars are left as they were.
    if (quotas == 0)
        return;
    for (int n = 1; n <= MAX_EGGS; ++n)
        if (mClassicComposites[n - 1])
            mClassicComposites[n - 1]->SetRender(n == quotas);
    int slot = 0;
    for (int k = 0; k < MAX_EGGS; ++k) {
        if (stage->classic_eggs_count[k] <= 0)
            continue;
        ++slot;
        const std::string name = "gp_classic_progress_" + std::to_string(quotas) + "_" + std::to_string(slot);
        mClassicBars[k].mBar = boost::dynamic_pointer_cast<zov::UIProgress>(GetRepository().GetControl(name));
        if (mClassicBars[k].mBar)
            mClassicBars[k].mBar->SetShader(zov::g_shaderCache.Get("textures\\interface\\gp_classic_progress_" +
                                                                   std::to_string(quotas) + "_" +
                                                                   CellKindNames[k] + ".shader"));
    }
}

void GameProcess::StopStageEffects()
{
    StopAndRelease(mArcadeProgressEffect);
    for (ClassicBar& bar : mClassicBars)
        StopAndRelease(bar.mEffect);
}

void GameProcess::UpdateFieldFrame()
{
    if (mField)
        mField->SetFrame(mFieldDummy);
    // The label centre follows the field dummy, so it is refreshed together with the frame.
    mPlayerInfo->mLabelCentre = FieldLabelCentre();
}

zov::Vec2 GameProcess::FieldLabelCentre() const
{
    if (mFieldDummy)
        return hud::CentreInViewport(*mFieldDummy);
    // Without the dummy, the viewport's centre is used; for example, (400, 300) for 800×600.
    const zov::Viewport* viewport = zov::Viewport::Instance();
    return zov::Vec2(static_cast<float>(viewport->GetWidth()) * 0.5f,
                     static_cast<float>(viewport->GetHeight()) * 0.5f);
}

void GameProcess::ResetComposites()
{
    Show(mStageComposite, true);
    Show(mBonusComposite, false);
    Show(mAssembleComposite, false);
}

void GameProcess::HideHelpWindow()
{
    Show(mHelpWindow, false);
    // EHMT_MAX_HELP_MESSAGES gives the image no real message.
    if (mHelpImage)
        mHelpImage->SetHelpMessage(EHMT_MAX_HELP_MESSAGES);
    SetWaitForHelpWindow(false);
    mHelpCooldown = 31000;
}
