/*
 * Builds the play screen by creating the field, score keeping, bonus board and picture game,
 * wiring their signals to one another and to the screen's handlers, and loading shaders, a font
 * and samples. Enter prepares each visit. It sets up the console, viewport and anchors, starts the
 * stage from the current profile's mode data, sets a view transform from viewport units to clip
 * space, and resets HUD state and score from the profile. Leave clears trails, help and effects,
 * and goes back to the intro except during the bonus level. Small accessors and setters follow.
 */
#include "game/process/GameProcess.h"

#include "game/base/AppCalls.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameField.h"
#include "game/player/CurrentProfile.h"
#include "game/player/PlayerProfile.h"
#include "game/process/AssembleImageGame.h"
#include "game/process/BonusLevel.h"
#include "game/process/GameProcessBindings.h"
#include "game/process/PlayerInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mat4.h"
#include "engine/media/Font.h"
#include "engine/media/Input.h"
#include "engine/media/Render.h"
#include "engine/media/Sample.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"
#include "engine/ui/UIStandardConsole.h"

#include <boost/bind/bind.hpp>

namespace {

boost::shared_ptr<zov::Shader> LoadShader(const char* name)
{
    return zov::g_shaderCache.Get(name);
}

boost::shared_ptr<const zov::Sample> LoadSample(const char* name)
{
    return zov::g_sampleCache.Get(name);
}

// Indexed by game bonus kind. The constructor's last loop copies these into the button samples.
const char* const kGameBonusSamples[MAX_GAME_BONUSES] = {
    "sounds\\game_bonus_erase_color.sample",
    "sounds\\game_bonus_shuffle.sample",
    "sounds\\game_bonus_magic_dust.sample",
};

} // namespace

// mSelectedGameBonus starts at MAX_GAME_BONUSES, outside the three game bonuses, so none is
// selected. mEndPending starts true.
GameProcess::GameProcess()
    : mField(new GameField), mPlayerInfo(new PlayerInfo), mBonusLevel(new BonusLevel), mLocation(0), mStage(0), mState(EGPS_LEVEL_INTRO),
      mSelectedGameBonus(MAX_GAME_BONUSES), mStateTime(0), mHelpCooldown(0), mDiaryPage(0), mEndPending(true),
      mHintBallOn(false), mHintGlowTime(kGlowIdle), mSinceHint(0), mStageTime(0), mGlassGlows(), mBurnPoints(),
      mFinalePending(false), mBurnDone(false), mBurnDoneTime(0), mDeliveryTime(0), mHintArrowOn(false),
      mStageStarted(false), mAssembleImage(new AssembleImageGame)
{
    using boost::placeholders::_1;
    using boost::placeholders::_2;
    using boost::placeholders::_3;
    using boost::placeholders::_4;
    // Slots of one signal run in the order they are connected.
    mField->mCellDestroyedSignal.connect(boost::bind(&PlayerInfo::OnCellDestroyed, mPlayerInfo, _1));
    // Runs after PlayerInfo has handled the same cell, because it is connected second.
    mField->mCellDestroyedSignal.connect(boost::bind(&GameProcess::OnCellDestroyed, this, _1));
    mField->mGroupDestroyedSignal.connect(boost::bind(&PlayerInfo::OnGroupDestroyed, mPlayerInfo, _1, _2, _3));
    mField->mCascadeSignal.connect(boost::bind(&PlayerInfo::OnCascade, mPlayerInfo));
    // Cascades also reach the score keeping before the screen. At a turn's end, though, the
    // screen's OnTurnEnded runs before PlayerInfo's.
    mField->mCascadeSignal.connect(boost::bind(&GameProcess::OnCascade, this));
    mField->mTurnEndedSignal.connect(boost::bind(&GameProcess::OnTurnEnded, this));
    mField->mTurnEndedSignal.connect(boost::bind(&PlayerInfo::OnTurnEnded, mPlayerInfo));
    mField->mHelpMessageSignal.connect(boost::bind(&GameProcess::OnHelpMessageRequest, this, _1));
    mField->mBonusEventSignal.connect(boost::bind(&GameProcess::OnBonusEvent, this, _1, _2, _3, _4));
    // The bonus board reports each removed group's size and centre straight to the score keeping.
    mBonusLevel->mGroupRemoved.connect(boost::bind(&PlayerInfo::OnBonusGroupDestroyed, mPlayerInfo, _1, _2, _3));
    mBonusLevel->mHelpRequested.connect(
        [this](int help) { OnHelpMessageRequest(static_cast<EHelpMessageType>(help)); });
    // Settle on the bonus board, reached after every fall and collapse, calls OnBonusLevelStuck.
    mBonusLevel->mSettled.connect(boost::bind(&GameProcess::OnBonusLevelStuck, this));

    mGateLeftShader = LoadShader("textures\\interface\\gp_field_gate_left.shader");
    mGateRightShader = LoadShader("textures\\interface\\gp_field_gate_right.shader");
    mRunePaperShader = LoadShader("textures\\sfx\\rune_paper_alpha.shader");
    mBigGatesShader = LoadShader("textures\\interface\\gp_big_gates.shader");
    mTitleFont = zov::g_fontCache.Get("font\\title64.font");
    mHintClickSample = LoadSample("sounds\\hint_click.sample");
    mHelpShowSample = LoadSample("sounds\\help_show.sample");
    mProgressFullSample = LoadSample("sounds\\progress_full.sample");
    mGateOpenSample = LoadSample("sounds\\gate_open.sample");
    mGateCloseSample = LoadSample("sounds\\gate_close.sample");
    mBonusPointsSample = LoadSample("sounds\\bonus_points.sample");
    mEggPaperSample = LoadSample("sounds\\egg_paper.sample");
    mAddGameBonusSample = LoadSample("sounds\\add_game_bonus.sample");
    mClockTrailSamples[EEBC_BAD] = LoadSample("sounds\\clock_red_trail.sample");
    mClockTrailSamples[EEBC_GOOD] = LoadSample("sounds\\clock_blue_trail.sample");
    mClockTrailSamples[EEBC_POWER] = LoadSample("sounds\\clock_yellow_trail.sample");
    mNewTrophySample = LoadSample("sounds\\new_trophy.sample");
    mLandShader = LoadShader("textures\\interface\\mm_land.shader");
    mFightShader = LoadShader("textures\\interface\\mm_fight.shader");
    mHintArrowShader = LoadShader("textures\\interface\\blue_hint_arrow.shader");

    SetGameProcessGlobal(this);

    // One sample per game bonus button, at the same index as kGameBonusSamples.
    for (int k = 0; k < MAX_GAME_BONUSES; ++k)
        mGameBonusButtons[k].mSample = LoadSample(kGameBonusSamples[k]);
}

GameProcess::~GameProcess()
{
    // The members go in reverse order first; then the parts, the score
    // keeping after the field whose signals call it.
    delete mBonusLevel;
    delete mAssembleImage;
    delete mPlayerInfo;
    delete mField;
}

int GameProcess::Enter(const int& previous, const int& parameter)
{
    // As the other screens log theirs: a run's screen switches read in order.
    zov::LogInfo("GameProcess entered (previous screen %d, parameter %d)", previous, parameter);
    // The play screen gives up exclusive mouse capture on entry.
    zov::Input::Instance()->SetMouseExclusive(false);
    // A play interface may bring a console of its own; without one the
    // engine keeps its overlay console, which is no fault worth a warning
    // at every entry.
    const auto& controls = GetRepository().GetControls();
    // Only a control named console that is a UIStandardConsole replaces the engine's console; any
    // other kind is ignored.
    const auto console = controls.find("console");
    if (console != controls.end())
        if (const boost::shared_ptr<zov::UIStandardConsole> standard =
                boost::dynamic_pointer_cast<zov::UIStandardConsole>(console->second))
            zov::Engine::Instance()->SetConsole(standard);
    // The viewport takes the repository's design size before both interfaces recompute their
    // anchors against it.
    zov::Viewport::Instance()->SetSize(GetRepository().GetDesignWidth(), GetRepository().GetDesignHeight());
    mInterface.UpdateAnchors();
    mPostInterface.UpdateAnchors();

    const EGameModeType mode = CurrentGameMode();
    // The arcade composite is drawn and active only in arcade mode.
    if (mArcadeComposite) {
        mArcadeComposite->SetRender(mode == EGMT_ARCADE);
        mArcadeComposite->SetActive(mode == EGMT_ARCADE);
    }
    const PlayerProfile* profile = CurrentPlayerProfile();
    // Without a profile, no stage starts and the score is left unchanged.
    if (profile) {
        const PlayerProfile::GameModeData& data = profile->GetCurrentModeData();
        StartLevel(data.location, data.stage);
    }

    // Viewport units to clip space.
    const zov::Viewport* viewport = zov::Viewport::Instance();
    // Example for a 1024 by 768 viewport: x 0 maps to -1 and x 1024 to 1; y 0 maps to 1 and y 768
    // to -1, so viewport y grows downward.
    zov::Mat4 view(1.0f);
    view.m[0][0] = 2.0f / static_cast<float>(viewport->GetWidth());
    view.m[1][1] = -2.0f / static_cast<float>(viewport->GetHeight());
    view.m[3][0] = -1.0f;
    view.m[3][1] = 1.0f;
    zov::Render::Instance()->SetTransform(D3DTS_VIEW, view);

    // Every entry starts at the level intro with its clock at zero, whatever state the screen was
    // left in.
    mPlayerInfo->mArcadeShown = 0.0f;
    mState = EGPS_LEVEL_INTRO;
    mStateTime = 0;
    // The cursor control follows at the next mouse message: this host
    // cannot read the pointer outside one.

    mHintBallOn = false;
    mHintGlowTime = kGlowIdle;
    mEggTrails.clear();
    mDeliveries.clear();
    mDeliveryTime = 0;
    // Each glass glow fade is reset to alpha 0 to 0 with time 0.
    for (GlowFade& glow : mGlassGlows)
        glow = GlowFade{0.0f, 0.0f, 0};
    mHintArrowOn = false;

    ResetComposites();
    UpdateGameBonusLabels();

    if (profile) {
        // The shown score starts equal to the banked score from the profile.
        mPlayerInfo->mScore = static_cast<float>(profile->GetCurrentModeData().score);
        mPlayerInfo->mShownScore = mPlayerInfo->mScore;
        mPlayerInfo->mShownHelpMessages = profile->shown_help_messages;
    }
    mHelpCooldown = 0;
    mFinalePending = false;
    return 0;
}

// Leaving during the bonus level keeps the composites and state. In every other state the screen
// is set back to the intro.
void GameProcess::Leave()
{
    mEggTrails.clear();
    HideHelpWindow();
    EffectsManager::Instance()->Clear();
    StopStageEffects();
    if (mState != EGPS_BONUS_LEVEL) {
        ResetComposites();
        mState = EGPS_LEVEL_INTRO;
    }
    mStateTime = 0;
    app::SetCursorEffectEnabled(false);
}

zov::UIInterface* GameProcess::GetInterface()
{
    // While the app is paused, the post interface is returned in place of the play interface.
    return app::IsPaused() ? &mPostInterface : &mInterface;
}

void GameProcess::UpdateInterface(uint32_t dt)
{
    // Both interfaces advance every frame, whichever one GetInterface returns, and so does the
    // help window while it exists.
    mInterface.Update(dt);
    mPostInterface.Update(dt);
    if (mHelpWindow)
        mHelpWindow->Update(dt);
}

bool GameProcess::CanLeave(const int&)
{
    // Leaving is allowed in the finale, and otherwise only once the help cooldown is zero or
    // below.
    return mState == EGPS_FINALE || mHelpCooldown <= 0;
}

void GameProcess::SetProcessState(EGameProcessState state, uint32_t time)
{
    mState = state;
    mStateTime = time;
}

void GameProcess::SetHintGlow(bool ballOn, uint32_t time)
{
    mHintBallOn = ballOn;
    mHintGlowTime = time;
}

const LocationConfig::StageConfig* GameProcess::GetStageConfig() const
{
    // Also returns null when mStage lies outside the location's stage list.
    if (!mStageStarted || mStage < 0 || mStage >= static_cast<int>(mLocationConfig.stages.size()))
        return nullptr;
    return &mLocationConfig.stages[mStage];
}

bool GameProcess::IsClassicMode() const
{
    // Reads the current profile's mode on each call instead of keeping a copy.
    return CurrentGameMode() == EGMT_CLASSIC;
}
