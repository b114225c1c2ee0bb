#pragma once

#include "game/app/GameState.h"
#include "game/app/PrecacheTask.h"
#include "game/screens/CreditsData.h"

#include "engine/core/ARGB.h"
#include "engine/core/Vec2.h"
#include "engine/ui/UIInterface.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class Effect;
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
    static constexpr int kClouds = 10;
    static constexpr int kSceneEffects = 4;
    // Slots of the scene's particle effects.
    enum SceneEffectSlot {
        kBoilCloud = 0,
        kDragonFire = 1,
        kWizardCold = 2,
        kWizardColdBack = 3,
    };
    static constexpr const char* kCreditsFile = "config\\credits.config";

    // A cloud of the scene: centre in interface units from the interface
    // centre with y up, drift in units a second.
    struct Cloud {
        float x, y;
        float width, height;
        int16_t rotation;
        float vx, vy;
    };
    // How far the intro has zoomed the scene's three layers in, and the
    // land's tint as it comes out of black.
    struct SceneZoom {
        float land, clouds, fight;
        zov::ARGB tint;
    };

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
    void RenderCreditsText();
    void DrawLogo(float alpha);
    void StartLogoSparkles();
    // The scene's effects follow the battle picture's zoom.
    void UpdateSceneEffects();
    SceneZoom GetSceneZoom() const;

    int GetSubState() const { return mSubState; }
    uint32_t GetTime() const { return mTime; }
    int GetTargetRoom() const { return mTargetRoom; }
    int GetHighscoresMode() const { return mHighscoresMode; }
    int GetSelectedBackground() const { return mSelectedBackground; }
    const CreditsData& GetCredits() const { return mCredits; }
    const boost::shared_ptr<zov::Shader>& GetViewPicture() const { return mViewPicture; }
    int GetCreditsIndex() const { return mCreditsIndex; }
    uint32_t GetCreditsTime() const { return mCreditsTime; }
    const Cloud& GetCloud(int i) const { return mClouds[i]; }
    const boost::shared_ptr<Effect>& GetSceneEffect(int slot) const { return mSceneEffects[slot]; }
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
    void MakeClouds();
    void CreateSceneEffects();
    void SceneStep(uint32_t dt);
    bool DrawsScene() const;
    void DrawScene();
    void DrawFade();
    bool HasLogo() const;
    // The credits roll: the next entry, its lines measured and sparkling.
    void StepCredits(uint32_t dt);
    void ShowNextCreditsEntry();
    void StartCreditsSparkles();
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

    // Sizes of the shown entry's lines in font units, and its block height.
    std::vector<zov::Vec2> mCaptionSizes;
    std::vector<zov::Vec2> mNameSizes;
    float mCreditsHeight;

    Cloud mClouds[kClouds];
    boost::shared_ptr<Effect> mSceneEffects[kSceneEffects];
    // The back buffer's pixels per unit the scene effects were placed for: a
    // new screen size moves them to their places again.
    zov::Vec2 mScenePixels;

    boost::shared_ptr<zov::Shader> mLandPicture;
    boost::shared_ptr<zov::Shader> mFightPicture;
    boost::shared_ptr<zov::Shader> mCloudPicture;
    boost::shared_ptr<zov::Shader> mFadePicture;
    boost::shared_ptr<zov::Shader> mLogoPicture;
    boost::shared_ptr<zov::Shader> mLogo2Picture;
    boost::shared_ptr<zov::Shader> mViewPicture;
    boost::shared_ptr<zov::Font> mTableFont;
    boost::shared_ptr<zov::Font> mCaptionFont;
    boost::shared_ptr<zov::Font> mNameFont;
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
