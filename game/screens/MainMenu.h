#pragma once

#include "game/app/GameState.h"
#include "game/app/PrecacheTask.h"
#include "game/screens/CreditsData.h"

#include "engine/ui/UIInterface.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class Highscores;

namespace zov {
class Font;
class Shader;
class UIComposite;
class UILabel;
class UIObject;
class UIRepository;
class UISprite;
} // namespace zov

// The first screen after loading: an intro on the first entry, then the idle
// menu from which scripts open the four rooms (high scores, backgrounds,
// trophies, credits), the full-screen view of a background, or the map.
class MainMenu final : public GameState {
public:
    typedef boost::shared_ptr<zov::UIObject> Control;

    enum SubState {
        kIntro = 0,
        kFadeIn = 1,
        kIdle = 2,
        kHighscoresRoom = 3,
        kBackgroundsRoom = 4,
        kTrophiesRoom = 5,
        kCreditsRoom = 6,
        kLeavingForMap = 7,
        kReturning = 8,
        kEnteringRoom = 9,
        kLeavingRoom = 10,
        kViewOpen = 11,
        kViewClosing = 12,
    };
    static constexpr int kBackgrounds = 9;
    static constexpr int kTrophies = 10;
    static constexpr const char* kCreditsFile = "config\\credits.config";

    MainMenu();
    ~MainMenu();

    static void Preload(PrecacheTaskList& tasks);
    // The controls of the menu's interface file, filled by a loading task.
    static zov::UIRepository& GetRepository();

    int Init() override;
    int Enter(const int& previous, const int& parameter) override;
    void Leave() override;
    void Render() override;
    void RenderInterface() override;
    void RenderPost() override;
    void Update(uint32_t dt) override;
    void UpdateInterface(uint32_t dt) override;
    zov::UIInterface* GetInterface() override { return &mInterface; }
    bool OnMouse(float x, float y, unsigned message, WPARAM wParam) override;
    bool CanLeave(const int& next) override;

    // Script class "MainMenu".
    void UpdateWelcomeLabel();
    void ActivateHighscores() { ActivateRoom(kHighscoresRoom); }
    void ActivateBackgrounds();
    void ActivateTrophies();
    void ActivateCredits() { ActivateRoom(kCreditsRoom); }
    void DeactivateResultsRoom();
    void SelectBackground(int index);
    void HideBackground();
    void SetBackgroundAsWallpaper();
    void ChangeHighscoresMode(int mode);

    void RenderHighscores();
    void RenderBackgroundView();

    int GetSubState() const { return mSubState; }
    uint32_t GetTime() const { return mTime; }
    int GetTargetRoom() const { return mTargetRoom; }
    int GetHighscoresMode() const { return mHighscoresMode; }
    int GetSelectedBackground() const { return mSelectedBackground; }
    const CreditsData& GetCredits() const { return mCredits; }
    const boost::shared_ptr<zov::Shader>& GetViewPicture() const { return mViewPicture; }
    int GetCreditsIndex() const { return mCreditsIndex; }
    // Tests put the menu where they need it.
    void SetSubState(int subState, uint32_t time)
    {
        mSubState = subState;
        mTime = time;
    }
    // The table the high-score room shows (the application's by default).
    void SetHighscores(const boost::shared_ptr<Highscores>& highscores) { mHighscores = highscores; }

private:
    void TakeControls();
    void ActivateRoom(int room);
    void SetInterfaceRoot(const Control& root);
    void ShowPanels(int room);
    void HidePanels();

    // Steps of the sub-states; dt already added to the time.
    void StepIntro();
    void StepFadeIn();
    void StepReturning();
    void StepEnteringRoom(uint32_t dt);
    void StepLeavingRoom(uint32_t dt);
    void StepViewOpen(uint32_t dt);
    void StepViewClosing(uint32_t dt);
    // The drifting scene under the menu.
    void SceneStep(uint32_t dt);
    bool DrawsScene() const;
    void DrawLand();
    void DrawFade();
    void CallChangeHighscoresMode(int mode);
    void PlaceWelcomeLabels();

    int mSubState;
    int mTargetRoom;
    uint32_t mTime;
    int mHighscoresMode;
    int mSelectedBackground;
    CreditsData mCredits;
    int mCreditsIndex;
    uint32_t mCreditsTime;

    boost::shared_ptr<zov::Shader> mLandPicture;
    boost::shared_ptr<zov::Shader> mFadePicture;
    boost::shared_ptr<zov::Shader> mViewPicture;
    boost::shared_ptr<zov::Font> mTableFont;
    boost::shared_ptr<Highscores> mHighscores;
    bool mWelcomeFormatLogged;

    zov::UIInterface mInterface;
    Control mCursor;
    Control mAll;
    boost::shared_ptr<zov::UILabel> mWelcomeLabel;
    boost::shared_ptr<zov::UIComposite> mFrame;
    Control mPlayComposite;
    Control mMenu;
    Control mResultsWindow;
    Control mPanels[4]; // by room, high scores first
    Control mBackgroundsFrame;
    Control mPlayerChangeLabel;
    boost::shared_ptr<zov::UISprite> mBackgroundButtons[kBackgrounds];
    Control mBackgroundLabels[kBackgrounds];
    boost::shared_ptr<zov::UISprite> mTrophySprites[kTrophies];
};
