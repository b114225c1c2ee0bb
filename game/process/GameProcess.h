#pragma once

#include "game/app/GameState.h"
#include "game/app/PrecacheTask.h"
#include "game/field/GameEnums.h"
#include "game/field/LocationConfig.h"
#include "game/process/GameProcessState.h"

#include "engine/core/Vec2.h"
#include "engine/ui/UIInterface.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class AssembleImageGame;
class Effect;
class GameFieldCell;
class HelpImageRender;

namespace zov {
class Font;
class Sample;
class Shader;
class UILabel;
class UIObject;
class UIProgress;
class UIRepository;
} // namespace zov

// The play screen: runs the stages of a location on the field, keeps the
// score through its PlayerInfo and its HUD in step with it.
//
// Object, lifecycle and the small screen operations: GameProcess.cpp; the
// control look-up of Init: GameProcessInit.cpp; the start of a stage and
// its interface chores: GameProcessLevel.cpp; the HUD refresh:
// GameProcessHud.cpp; developer events: GameProcessEvents.cpp; the preload
// list: GameProcessPreload.cpp; script classes: GameProcessBindings.cpp.
class GameProcess final : public GameState {
public:
    // The board of a stage (game/field/GameField.h).
    class GameField;
    // Score keeping (game/process/PlayerInfo.h).
    class PlayerInfo;
    // The board game at a location's end (game/process/BonusLevel.h).
    class BonusLevel;

    typedef boost::shared_ptr<zov::UIObject> Control;

    struct GameBonusButton {
        Control mButton;
        boost::shared_ptr<zov::UILabel> mCountLabel;
        boost::shared_ptr<Effect> mRuneEffect;
        boost::shared_ptr<const zov::Sample> mSample;
    };
    struct ClassicBar {
        boost::shared_ptr<zov::UIProgress> mBar;
        boost::shared_ptr<Effect> mEffect;
    };
    // A glow's alpha fading from mFrom to mTo over a second.
    struct GlowFade {
        float mFrom;
        float mTo;
        uint32_t mTime; // 10000 or more: finished
    };
    struct BurnPoint {
        zov::Vec2 mPosition; // viewport units
        zov::Vec2 mVelocity;
    };
    struct BonusDelivery {
        int mRow;
        int mColumn;
        EEggBonusType mBonus;
        EEggBonusClass mClass;
    };
    struct EggTrail {
        boost::shared_ptr<Effect> mEffect;
        EEggType mEggType;
    };

    // The burning ring of the finale.
    static constexpr int kBurnPoints = 12;
    static constexpr int kBurnEmitterLists = 240;
    // mHintGlowTime while no hint glow fade runs.
    static constexpr uint32_t kGlowIdle = 0xFFFFFFFFu;
    // A fade of the glass glows runs this long.
    static constexpr uint32_t kGlowFadeTime = 10000;
    // The hint glow cross-fade runs this long.
    static constexpr uint32_t kHintGlowTime = 20000;
    // The locations of the game; a location's stages come from its file.
    static constexpr int kLocations = 9;
    // What a glass glow fade record holds while no fade has been started.
    static constexpr uint32_t kGlowUnstarted = 20000;

    GameProcess();
    ~GameProcess();

    // The play interface's controls, filled by the preload list.
    static zov::UIRepository& GetRepository();
    static void Preload(PrecacheTaskList& tasks);

    int Init() override;
    int Enter(const int& previous, const int& parameter) override;
    void Leave() override;
    void Render() override;
    void RenderInterface() override;
    void RenderPost() override;
    void Update(uint32_t dt) override;
    void UpdateInterface(uint32_t dt) override;
    zov::UIInterface* GetInterface() override;
    bool OnMouse(float x, float y, unsigned message, WPARAM wParam) override;
    void ProcessEvent(const std::string& event) override;
    bool CanLeave(const int& next) override;

    void StartLevel(const int& location, const int& stage);

    // HUD refresh.
    void UpdateProgress(uint32_t dt);
    void UpdateClassicBars(uint32_t dt);
    void UpdateHudEffects(uint32_t dt);
    void UpdateGameBonusLabels();

    // Stage chores.
    void StopStageEffects();
    void UpdateFieldFrame();
    // The centre of the field's placeholder in viewport units, where the
    // labels about the whole field are shown; the screen's centre without one.
    [[nodiscard]] zov::Vec2 FieldLabelCentre() const;
    void ResetComposites();
    void HideHelpWindow();

    // Slots of the field's signals the play screen answers itself.
    void OnCellDestroyed(const GameFieldCell* cell);
    void OnCascade();
    void OnTurnEnded();
    void OnHelpMessageRequest(EHelpMessageType type);
    void OnBonusEvent(int row, int column, const EEggBonusType& bonus, const EEggBonusClass& bonusClass);

    // Stage flow: one update per play state (GameProcessUpdate.cpp,
    // GameProcessStageEnd.cpp), field events and script operations
    // (GameProcessFieldEvents.cpp, GameProcessPlayerActions.cpp), help
    // requests (GameProcessHelpRequests.cpp), mouse (GameProcessMouse.cpp).
    void UpdatePlay(uint32_t dt);
    void UpdateGameBonusTarget(uint32_t dt);
    void UpdateStageComplete(uint32_t dt);
    void UpdateLevelIntro(uint32_t dt);
    void UpdateBonusDelivery(uint32_t dt);
    void UpdateAssembleImageIntro(uint32_t dt);
    void UpdateBonusLevelIntro(uint32_t dt);
    void UpdateBonusLevel(uint32_t dt);
    bool IsBonusLevelActive() const { return mState == EGPS_BONUS_LEVEL; }
    void RequestHelpMessage(const EHelpMessageType& type);
    void StartEggSplitTrails(const GameFieldCell* cell);
    void OnGameBonusTrailEnd(EGameBonusType kind);
    void AddGameBonus(EGameBonusType kind);
    void CheckNoMoves(int turn);
    void CheckHintArrow(int turn);
    void OnNoMoves();
    void UseGoodPowerBonuses(bool power);
    // Any value but the three game bonuses does nothing.
    void SelectGameBonus(int kind);
    void ShowHint();
    void OnHintTrailEnd(float x, float y);
    void OnHintBallOn();
    void OnHintBallOut();
    void ShowArcadeProgressFull();
    // Calls into the bonus board (GameProcessBonusBoard.cpp).
    void UpdateBonusBoard(uint32_t dt);
    void SetBonusBoardRect();
    bool OnBonusBoardMouse(float x, float y, unsigned message);
    // The stage flow's values, read and set by tests and tools.
    EGameBonusType GetSelectedGameBonus() const { return mSelectedGameBonus; }
    const std::vector<BonusDelivery>& GetDeliveries() const { return mDeliveries; }
    bool IsHintArrowOn() const { return mHintArrowOn; }
    bool IsFinalePending() const { return mFinalePending; }
    uint32_t GetStageTime() const { return mStageTime; }
    uint32_t GetHintGlowTime() const { return mHintGlowTime; }
    const std::wstring& GetCaption() const { return mCaption; }
    const boost::shared_ptr<Effect>& GetLevelTextEffect() const { return mLevelTextEffect; }
    const boost::shared_ptr<Effect>& GetDiaryEffect() const { return mDiaryEffect; }
    void SetStageTime(uint32_t time) { mStageTime = time; }
    void SetSinceHint(uint32_t time) { mSinceHint = time; }
    void SetHelpCooldown(int ticks) { mHelpCooldown = ticks; }
    void SetFinalePending(bool pending) { mFinalePending = pending; }
    // The bonus level's start and end, and the test for the game's end.
    void ActivateBonusLevel();
    void OnBonusLevelStuck();
    void ShowBonusLevelScoreLabel();
    void ShowPressNextLabel();
    void EndBonusLevel();
    void CheckGameComplete();
    // What the bonus board adds at its end: it grows as the board empties
    // and doubles for a cleared board.
    [[nodiscard]] static int BonusLevelEndScore(int location, int left, int cells);
    BonusLevel& GetBonusLevel() { return *mBonusLevel; }
    bool IsEndPending() const { return mEndPending; }
    // Game end: the finale's burning ring and the closing of the game
    // (GameProcessFinale*.cpp).
    void StartFinale();
    void DiaryClose();
    void UpdateFinale(uint32_t dt);
    void RenderFinale();
    const BurnPoint& GetBurnPoint(int index) const { return mBurnPoints[index]; }
    void SetBurnPoint(int index, const BurnPoint& point) { mBurnPoints[index] = point; }
    const std::vector<boost::shared_ptr<Effect>>& GetBurnEmitters(int list) const { return mBurnEmitters[list]; }
    bool IsBurnDone() const { return mBurnDone; }
    uint32_t GetBurnDoneTime() const { return mBurnDoneTime; }

    // Read by the field's and the score keeping's neighbours, tools and tests.
    GameField& GetField() { return *mField; }
    PlayerInfo& GetPlayerInfo() { return *mPlayerInfo; }
    EGameProcessState GetProcessState() const { return mState; }
    uint32_t GetStateTime() const { return mStateTime; }
    int GetLocation() const { return mLocation; }
    int GetStage() const { return mStage; }
    int GetHelpCooldown() const { return mHelpCooldown; }
    const LocationConfig& GetLocationConfig() const { return mLocationConfig; }
    // The current stage, or null while none has started.
    const LocationConfig::StageConfig* GetStageConfig() const;
    const GlowFade& GetGlassGlow(int index) const { return mGlassGlows[index]; }
    const ClassicBar& GetClassicBar(int kind) const { return mClassicBars[kind]; }
    const boost::shared_ptr<Effect>& GetGlowEffect(int index) const { return mGlowEffects[index]; }
    const boost::shared_ptr<Effect>& GetArcadeProgressEffect() const { return mArcadeProgressEffect; }
    const GameBonusButton& GetGameBonusButton(int index) const { return mGameBonusButtons[index]; }
    const std::list<EggTrail>& GetEggTrails() const { return mEggTrails; }
    // The play state and its clock, set by the stage flow and by tests.
    void SetProcessState(EGameProcessState state, uint32_t time);
    void SetHintGlow(bool ballOn, uint32_t time);
    void SetGlassGlow(int index, const GlowFade& fade) { mGlassGlows[index] = fade; }
    void AddEggTrail(const EggTrail& trail) { mEggTrails.push_back(trail); }

    // Drawing of the play screen (GameProcessRender*.cpp).
    void RenderFinaleBoard();
    void DrawFieldGates(float closed);
    void DrawBigGates(float closed);
    void DrawHud();
    void DrawHintArrow();
    void SetHintArrowOn(bool on) { mHintArrowOn = on; }
    void SetSelectedGameBonus(EGameBonusType bonus) { mSelectedGameBonus = bonus; }
    void SetCaption(const std::wstring& caption) { mCaption = caption; }
    // Help windows, trophies and the diary (GameProcessHelp.cpp).
    void ShowHelpWindow(int type);
    bool CanShowHelpWindowNow() const;
    void NewDiaryNote(int note);
    void SetDiaryText();
    void ShowDiaryNote();
    void SelectNextDiaryNote();
    void SelectPrevDiaryNote();
    int GetDiaryPage() const { return mDiaryPage; }
    // The picture game at a location's end (GameProcessAssemble.cpp): its
    // start, and its update, mouse and scene in the picture-game state.
    void StartAssembleImage();
    void UpdateAssembleImage(uint32_t dt);
    bool OnAssembleImageMouse(float x, float y, unsigned message, unsigned wparam);
    void RenderPictureGame();
    AssembleImageGame& GetAssembleImage() { return *mAssembleImage; }

private:
    // Init's parts.
    void LookUpControls();
    void CreateGlassEffects();
    void CreateRuneEffects();
    // StartLevel's parts.
    void RestoreProfileBonuses();
    void SetLevelLabels();
    void SetUpClassicBars();
    void CallNewLevel() const;
    // The HUD's parts.
    void LayOutLabels();
    void CreateBarEffects();
    void PlaceBarEffects();
    void UpdateRuneBars();
    void UpdateHintGlow();
    void UpdateEggTrails(uint32_t dt);
    void UpdateGlassGlows(uint32_t dt);
    void UpdateRunes(uint32_t dt);
    bool IsClassicMode() const;
    // The finale's parts.
    void MoveBurnPoints(uint32_t dt, bool newSecond);
    void BuildBurnCurve(zov::Vec2 curve[kBurnPoints][5]) const;
    int BurnAlongCurve(const zov::Vec2 curve[kBurnPoints][5], uint32_t dt);
    void HandOverBurnEmitters();
    void RenderBurnFans(const zov::Vec2 curve[kBurnPoints][5], const boost::shared_ptr<zov::Shader>& shader) const;
    void RenderBurnEmitters() const;
    void RenderFinaleZoom() const;
    // The bonus board's scene (GameProcessRenderBonusBoard.cpp).
    void RenderBonusBoard();
    // The drawing's steps.
    void RenderField();
    void RenderLevelCaption();
    void RenderTargetCursor();
    void EnterBonusViewport();
    void LeaveBonusViewport();

    GameField* mField;
    PlayerInfo* mPlayerInfo;
    BonusLevel* mBonusLevel;
    int mLocation;
    int mStage;
    LocationConfig mLocationConfig;
    zov::UIInterface mInterface;
    zov::UIInterface mPostInterface;
    EGameProcessState mState;
    EGameBonusType mSelectedGameBonus;
    uint32_t mStateTime;
    // Set by refusals of CanShowHelpWindowNow too.
    mutable int mHelpCooldown;
    int mDiaryPage;
    boost::shared_ptr<zov::Font> mTitleFont;
    std::wstring mCaption;
    bool mEndPending;
    bool mHintBallOn;
    uint32_t mHintGlowTime;
    uint32_t mSinceHint;
    uint32_t mStageTime;
    GlowFade mGlassGlows[3];
    BurnPoint mBurnPoints[kBurnPoints];
    std::vector<boost::shared_ptr<Effect>> mBurnEmitters[kBurnEmitterLists];
    bool mFinalePending;
    bool mBurnDone;
    uint32_t mBurnDoneTime;
    boost::shared_ptr<Effect> mHintEffect;
    boost::shared_ptr<Effect> mHintActiveEffect;
    boost::shared_ptr<Effect> mArcadeProgressEffect;
    boost::shared_ptr<Effect> mArcadeWarningEffect;
    boost::shared_ptr<Effect> mLevelTextEffect;
    boost::shared_ptr<Effect> mBadGoodEffect;
    boost::shared_ptr<Effect> mDiaryEffect;
    std::list<EggTrail> mEggTrails;
    boost::shared_ptr<Effect> mGlowEffects[3];
    boost::shared_ptr<zov::Shader> mGateLeftShader, mGateRightShader;
    boost::shared_ptr<zov::Shader> mPaperShader, mColorShader;
    boost::shared_ptr<zov::Shader> mRunePaperShader;
    boost::shared_ptr<zov::Shader> mBigGatesShader;
    boost::shared_ptr<zov::Shader> mLandShader, mFightShader;
    Control mArcadeComposite;
    boost::shared_ptr<zov::UIProgress> mArcadeBar;
    boost::shared_ptr<zov::UILabel> mScoreLabel, mLevelLabel, mLocationLabel;
    Control mFieldDummy;
    Control mBonusDummy;
    Control mFieldBlock;
    Control mStageComposite, mBonusComposite, mAssembleComposite;
    Control mHelpWindow;
    boost::shared_ptr<zov::UILabel> mHelpLabel;
    Control mGlassComposite;
    boost::shared_ptr<HelpImageRender> mHelpImage;
    boost::shared_ptr<zov::UILabel> mDiaryTextLeft, mDiaryTextRight;
    Control mDiaryPrevButton, mDiaryNextButton;
    boost::shared_ptr<zov::UIProgress> mRuneBars[MAX_GAME_BONUSES];
    ClassicBar mClassicBars[MAX_EGGS];
    Control mClassicComposites[MAX_EGGS];
    GameBonusButton mGameBonusButtons[MAX_GAME_BONUSES];
    std::vector<BonusDelivery> mDeliveries;
    uint32_t mDeliveryTime;
    boost::shared_ptr<zov::Shader> mHintArrowShader;
    bool mHintArrowOn;
    boost::shared_ptr<const zov::Sample> mHintClickSample, mHelpShowSample, mProgressFullSample, mGateOpenSample,
        mGateCloseSample, mBonusPointsSample, mEggPaperSample, mAddGameBonusSample, mNewTrophySample;
    boost::shared_ptr<const zov::Sample> mClockTrailSamples[3];
    // Whether a stage has started: until then the stage-dependent steps do nothing.
    bool mStageStarted;

    // The stage flow's parts.
    void LowerHelpCooldown(uint32_t dt);
    bool IsFinaleHeldByScript();
    void UpdateFieldAndScore(uint32_t dt);
    void UpdateDiaryGlow();
    void CreateCaptionSparkles();
    // dy: below the field's centre, in viewport units.
    void ShowStageBonusLabel(const char* key, int value, float dy, float size, uint32_t totalTime);
    // The stage's bonus: its own part, and with the best combo and group.
    int StageBonus() const;
    int StageBonusTotal() const;
    // The goal is met and the field at rest: the stage end begins.
    void CompleteStage();
    // The profile takes the score and the next stage together and is saved:
    // a close at any moment then neither replays a counted stage nor loses
    // a won one.
    void BankProgress(float score);
    void SendDelivery(const BonusDelivery& delivery);
    void StartRuneTrail(const GameFieldCell& cell, EGameBonusType kind);
    // A non-boolean "wait_for_help_window" is reported once.
    bool mWaitFlagWarned = false;
    // The picture game; owned, made with the play screen.
    AssembleImageGame* mAssembleImage;
    void SetUpAssembleImage();
};
