// The main menu's object: its controls, entering and leaving, the mouse for
// the background view, the hold before the map, and its loading tasks.
#include "game/screens/MainMenu.h"

#include "game/app/Application.h"
#include "game/app/MusicManager.h"
#include "game/app/PrecacheTaskMakers.h"
#include "game/app/ProfileManager.h"
#include "game/effects/Effect.h"
#include "game/screens/MainMenuBindings.h"

#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"
#include "engine/core/Mat4.h"
#include "engine/media/Font.h"
#include "engine/media/Input.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIComposite.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"
#include "engine/ui/UISprite.h"

#include <boost/pointer_cast.hpp>
#include <luabind/luabind.hpp>

#include <cstdio>

namespace {

// Filled by the LoadInterface task queued in Preload; Find, Typed and GetRepository all read this
// one repository, so Init's lookups find controls only after that task has run.
zov::UIRepository g_mainMenuRepository;

constexpr const char* kInterfaceFile = "resources\\main_menu.interface";
// Ordered by room, high scores first, matching mPanels.
const char* const kPanelNames[4] = {"mm_highscores", "mm_backgrounds", "mm_trophies", "mm_credits"};

void LoadInterface()
{
    // A failed load is only logged, so every later lookup simply finds nothing.
    if (zov::Failed(g_mainMenuRepository.LoadFile(kInterfaceFile)))
        zov::LogError("Can't load the menu interface %s", kInterfaceFile);
}

MainMenu::Control Find(const std::string& name)
{
    return g_mainMenuRepository.GetControl(name);
}

template <class T>
boost::shared_ptr<T> Typed(const std::string& name)
{
    // Returns null both for a missing control and for one of the wrong kind, but warns only in the
    // second case.
    const MainMenu::Control& control = Find(name);
    const boost::shared_ptr<T> typed = boost::dynamic_pointer_cast<T>(control);
    if (control && !typed)
        zov::LogWarning("Menu control %s is not of the kind the menu uses: left out", name.c_str());
    return typed;
}

std::string Numbered(const char* format, int n)
{
    char name[64];
    // Truncates names past 63 characters; ("mm_backgrounds_%d", 3) gives "mm_backgrounds_3".
    std::snprintf(name, sizeof(name), format, n);
    return name;
}

} // namespace

MainMenu::MainMenu()
    : mSubState(kIntro), mTargetRoom(kIdle), mTime(0), mHighscoresMode(0), mSelectedBackground(0),
      mCreditsIndex(-1), mCreditsTime(0), mCreditsHeight(0.0f), mWelcomeFormatLogged(false)
{
    MakeClouds();
    mLandPicture = zov::g_shaderCache.Get("textures\\interface\\mm_land.shader");
    mFightPicture = zov::g_shaderCache.Get("textures\\interface\\mm_fight.shader");
    mCloudPicture = zov::g_shaderCache.Get("textures\\interface\\mm_cloud.shader");
    mFadePicture = zov::g_shaderCache.Get("textures\\system\\white_alpha.shader");
    mLogoPicture = zov::g_shaderCache.Get("textures\\logo\\game_logo.shader");
    mLogo2Picture = zov::g_shaderCache.Get("textures\\logo\\game_logo2.shader");
    // One font in three parts: the table, the credits' captions and names.
    mTableFont = zov::g_fontCache.Get("font\\title53.font");
    mCaptionFont = zov::g_fontCache.Get("font\\title53.font");
    mNameFont = zov::g_fontCache.Get("font\\title53.font");
    if (zov::Failed(mCredits.LoadFile(kCreditsFile)))
        zov::LogError("Can't load credits data");
    // Published to scripts while still being built, before Init has looked up any control.
    SetMainMenuGlobal(this);
}

MainMenu::~MainMenu()
{
}

zov::UIRepository& MainMenu::GetRepository()
{
    return g_mainMenuRepository;
}

void MainMenu::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask("textures\\interface\\mm_land.shader"));
    tasks.push_back(MakeShaderPrecacheTask("textures\\interface\\mm_fight.shader"));
    tasks.push_back(MakeShaderPrecacheTask("textures\\interface\\mm_cloud.shader"));
    tasks.push_back(MakeShaderPrecacheTask("textures\\system\\white_alpha.shader"));
    tasks.push_back(MakeShaderPrecacheTask("textures\\logo\\game_logo.shader"));
    tasks.push_back(MakeShaderPrecacheTask("textures\\logo\\game_logo2.shader"));
    tasks.push_back(MakeParticlePrecacheTask("resources\\effects\\fx_mm_boil_cloud.ps"));
    tasks.push_back(MakeParticlePrecacheTask("resources\\effects\\fx_mm_dragon_fire.ps"));
    tasks.push_back(MakeParticlePrecacheTask("resources\\effects\\fx_mm_wizard_cold.ps"));
    tasks.push_back(MakeParticlePrecacheTask("resources\\effects\\fx_mm_wizard_cold_back.ps"));
    // The stars' pass of the sparkles loads on first use.
    tasks.push_back(MakeParticlePrecacheTask("resources\\effects\\fx_credits_in.ps"));
    tasks.push_back(MakeFontPrecacheTask("font\\title53.font"));
    // Queued last, after the pictures, effects and font the menu draws with.
    tasks.push_back(&LoadInterface);
}

int MainMenu::Init()
{
    TakeControls();
    if (mCursor)
        mCursor->SetRender(false);
    // The whole menu is the interface's root until Enter opens a room's window instead.
    mInterface.mRoot = mAll;
    mInterface.mCursor = mCursor;
    // Said where the player looks first, for the whole run.
    const Control note = Find("mm_nothing_kept_label");
    // The note stays hidden unless the application says player data can't be kept; a missing note
    // control skips it.
    if (note && !Application::Instance()->CanKeepPlayerData()) {
        note->SetRender(true);
        zov::LogInfo("The menu tells the player that nothing will be kept");
    }
    return 0;
}

// Each control is looked up once: a missing one is reported here by the
// repository and every later use skips it.
void MainMenu::TakeControls()
{
    mCursor = Find("mouse_cursor");
    mAll = Find("mm_all");
    mWelcomeLabel = Typed<zov::UILabel>("mm_welcome_label");
    mFrame = Typed<zov::UIComposite>("mm_frame");
    mPlayComposite = Find("mm_play_composite");
    mMenu = Find("mm_menu");
    mResultsWindow = Find("mm_results_window");
    for (int room = 0; room < 4; ++room)
        mPanels[room] = Find(kPanelNames[room]);
    mBackgroundsFrame = Find("mm_backgrounds_frame");
    mPlayerChangeLabel = Find("mm_player_change_label");
    // Controls are numbered from 1: slot 0 looks up "mm_backgrounds_1" and
    // "mm_backgrounds_1_label".
    for (int i = 0; i < kBackgrounds; ++i) {
        mBackgroundButtons[i] = Typed<zov::UISprite>(Numbered("mm_backgrounds_%d", i + 1));
        mBackgroundLabels[i] = Find(Numbered("mm_backgrounds_%d_label", i + 1));
    }
    for (int i = 0; i < kTrophies; ++i)
        mTrophySprites[i] = Typed<zov::UISprite>(Numbered("mm_trophy_%d", i + 1));
}

int MainMenu::Enter(const int& previous, const int& parameter)
{
    zov::LogInfo("MainMenu entered (previous screen %d, parameter %d)", previous, parameter);
    zov::Input::Instance()->SetMouseExclusive(false);
    // The viewport takes the interface file's design size before the anchors are placed against
    // it.
    zov::Viewport::Instance()->SetSize(g_mainMenuRepository.GetDesignWidth(),
                                       g_mainMenuRepository.GetDesignHeight());
    mInterface.UpdateAnchors();

    // The menu starts inactive; only the high scores entry below turns it on straight away.
    if (mAll)
        mAll->SetActive(false);
    UpdateWelcomeLabel();
    // EGS_MAX_STATES as the previous screen marks the first entry, which plays the intro; any
    // other entry returns.
    mSubState = previous == EGS_MAX_STATES ? kIntro : kReturning;
    mTime = 0;

    // Parameter 1 opens the high scores room at once, in the profile's current game mode.
    if (parameter == 1) {
        mSubState = kHighscoresRoom;
        SetInterfaceRoot(mResultsWindow);
        if (mAll)
            mAll->SetActive(true);
        ShowPanels(kHighscoresRoom);
        CallChangeHighscoresMode(ProfileManager::Instance()->GetCurrentProfile().game_mode);
    }

    zov::Render* render = zov::Render::Instance();
    // Alpha reference 0 while the menu is up; Leave sets it back to 5.
    render->SetRenderState(zov::RS_ALPHAREF, 0);
    // Viewport units to clip space.
    const zov::Viewport* viewport = zov::Viewport::Instance();
    zov::Mat4 view(1.0f);
    // A unit at x maps to 2x / width - 1 and at y to 1 - 2y / height: on an 800 x 600 viewport,
    // (0, 0) goes to (-1, 1) and (800, 600) to (1, -1).
    view.m[0][0] = 2.0f / static_cast<float>(viewport->GetWidth());
    view.m[1][1] = -2.0f / static_cast<float>(viewport->GetHeight());
    view.m[3][0] = -1.0f;
    view.m[3][1] = 1.0f;
    render->SetTransform(D3DTS_VIEW, view);

    CreateSceneEffects();
    // One step with no elapsed time, after the scene effects exist.
    Update(0);
    // The cursor control follows at the next mouse message: this host
    // cannot read the pointer outside one.

    if (previous == EGS_MAX_STATES)
        MusicManager::Instance()->PlayTrack(0, 50000);
    else if (previous != EGS_GAME_MAP) // the map asked for the menu's music already
        MusicManager::Instance()->PlayTrack(0, 20000);
    // Only the intro writes the logo in sparkles.
    if (mSubState == kIntro)
        StartLogoSparkles();
    return 0;
}

void MainMenu::CallChangeHighscoresMode(int mode)
{
    zov::LuaScript* lua = zov::LuaScript::Instance();
    // A script without ChangeHighscoresMode is skipped silently; the protected call's result is
    // ignored.
    if (zov::Failed(lua->HasFunction("ChangeHighscoresMode")))
        return;
    (void)lua->ProtectedCall("ChangeHighscoresMode", [mode](lua_State* state) {
        luabind::call_function<void>(state, "ChangeHighscoresMode", mode);
    });
}

void MainMenu::Leave()
{
    zov::Render::Instance()->SetRenderState(zov::RS_ALPHAREF, 5);
}

void MainMenu::UpdateInterface(uint32_t dt)
{
    mInterface.Update(dt);
}

bool MainMenu::OnMouse(float x, float y, unsigned message, WPARAM wParam)
{
    // Mouse input reaches the backgrounds frame only once the view has been open longer than about
    // 33334 ticks, since 0.00003 * 33334 just passes 1.
    if (mSubState != kViewOpen || !(static_cast<float>(mTime) * 0.00003f > 1.0f) || !mBackgroundsFrame)
        return false;
    unsigned width = 0, height = 0;
    zov::Render::Instance()->GetViewportSize(width, height);
    // A zero-sized viewport would divide by zero below.
    if (width == 0 || height == 0)
        return false;
    const zov::Viewport* viewport = zov::Viewport::Instance();
    // Window pixels become units from the centre with y up: on a 1024-pixel-wide window and an
    // 800-unit viewport, x = 768 gives (0.75 - 0.5) * 800 = 200.
    const float ux = (x / static_cast<float>(width) - 0.5f) * static_cast<float>(viewport->GetWidth());
    const float uy = (0.5f - y / static_cast<float>(height)) * static_cast<float>(viewport->GetHeight());
    return mBackgroundsFrame->OnMouse(ux, uy, message, static_cast<unsigned>(wParam));
}

bool MainMenu::CanLeave(const int& next)
{
    // Only the map is held back; every other screen may take over at once.
    if (next != EGS_GAME_MAP)
        return true;
    if (mSubState == kIdle) {
        // The first request from the idle menu starts the leaving transition and its music and
        // refuses; later requests pass once it has run more than 20000 ticks, and from any other
        // sub-state the map is refused.
        mSubState = kLeavingForMap;
        mTime = 0;
        MusicManager::Instance()->PlayTrack(1, 20000);
        return false;
    }
    return mSubState == kLeavingForMap && mTime > 20000;
}

void MainMenu::SetInterfaceRoot(const Control& root)
{
    mInterface.mRoot = root;
}
