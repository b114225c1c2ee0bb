// What scripts ask of the menu: the welcome text, the rooms, the background
// view and the high-score mode.
#include "game/screens/MainMenu.h"

#include "game/base/AppCalls.h"
#include "game/field/LocationConfig.h"
#include "game/player/PlayerProfile.h"
#include "game/player/ProfileManager.h"
#include "game/screens/WelcomeText.h"

#include "engine/core/BooksManager.h"
#include "engine/core/Log.h"
#include "engine/media/Shader.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

namespace {

// Every background button gets this colour, open or locked.
const zov::ARGB kButtonGrey(0xFF7F7F7Fu);

const PlayerProfile& Profile()
{
    return ProfileManager::Instance()->GetCurrentProfile();
}

// Location i is open once either mode has gone past it or finished the game.
bool IsBackgroundAvailable(const PlayerProfile& profile, int i)
{
    // Any one mode suffices: a mode that reached location 3 opens backgrounds 0 to 2, and a
    // finished mode opens them all.
    for (const PlayerProfile::GameModeData& mode : profile.game_modes)
        if (i < mode.reached_location || mode.game_completed)
            return true;
    return false;
}

} // namespace

void MainMenu::UpdateWelcomeLabel()
{
    if (!mWelcomeLabel)
        return;
    bool failed = false;
    const std::wstring& format = zov::BooksManager::Instance()->GetEntry("UI_welcome").mText;
    mWelcomeLabel->SetText(FormatWelcomeText(format, Profile().GetPlayerName(), failed));
    // On a text that takes no name the raw text is shown, and the warning is logged only once for
    // the menu's life.
    if (failed && !mWelcomeFormatLogged) {
        mWelcomeFormatLogged = true;
        zov::LogWarning("The text UI_welcome does not take the player's name: shown as written");
    }
    PlaceWelcomeLabels();
}

void MainMenu::PlaceWelcomeLabels()
{
    if (!mPlayerChangeLabel)
        return;
    const zov::UILabel& welcome = *mWelcomeLabel;
    // Needs mWelcomeLabel to exist. Welcome at x 100 and 200 wide with a change label 50 wide
    // gives x = 360.
    mPlayerChangeLabel->SetX(welcome.GetX() + welcome.GetWidth() + mPlayerChangeLabel->GetWidth() + 10.0f);
    mPlayerChangeLabel->SetY(welcome.GetY() - welcome.GetHeight() + mPlayerChangeLabel->GetHeight() + 1.0f);
}

void MainMenu::ActivateRoom(int room)
{
    // Requests are only taken from kIdle; Update then shows the room's panel at 20000 ticks and
    // enters the room at 40000.
    if (mSubState != kIdle)
        return;
    mTargetRoom = room;
    mSubState = kEnteringRoom;
    mTime = 0;
}

void MainMenu::ActivateBackgrounds()
{
    // Checked here as well, so an ignored request leaves the buttons as they are.
    if (mSubState != kIdle)
        return;
    ActivateRoom(kBackgroundsRoom);
    const PlayerProfile& profile = Profile();
    for (int i = 0; i < kBackgrounds; ++i) {
        const bool available = IsBackgroundAvailable(profile, i);
        if (const boost::shared_ptr<zov::UISprite>& button = mBackgroundButtons[i]) {
            button->SetActive(available);
            // Shader 0 is the open picture and 1 the locked one; a button with fewer shaders keeps
            // its current one. Locked buttons take no input and get their label shown.
            const unsigned shader = available ? 0u : 1u;
            if (shader < button->GetShaders().size())
                button->SetCurrentShader(shader);
            button->SetColor(kButtonGrey);
        }
        if (mBackgroundLabels[i])
            mBackgroundLabels[i]->SetRender(!available);
    }
}

void MainMenu::ActivateTrophies()
{
    if (mSubState != kIdle)
        return;
    ActivateRoom(kTrophiesRoom);
    const PlayerProfile& profile = Profile();
    for (int i = 0; i < kTrophies; ++i) {
        const boost::shared_ptr<zov::UISprite>& sprite = mTrophySprites[i];
        if (!sprite)
            continue;
        // Bit i of the profile's trophies picks shader 0 when set, 1 otherwise.
        const unsigned shader = profile.trophies.test(static_cast<size_t>(i)) ? 0u : 1u;
        if (shader < sprite->GetShaders().size())
            sprite->SetCurrentShader(shader);
    }
}

void MainMenu::DeactivateResultsRoom()
{
    // Only from the four room sub-states, which run consecutively from kHighscoresRoom to
    // kCreditsRoom.
    if (mSubState < kHighscoresRoom || mSubState > kCreditsRoom)
        return;
    mSubState = kLeavingRoom;
    mTime = 0;
}

void MainMenu::SelectBackground(int index)
{
    if (mSubState != kBackgroundsRoom)
        return;
    // The index names a button and a location file: scripts may pass anything.
    if (index < 0 || index >= kBackgrounds) {
        zov::LogWarning("select_background: no background %d, ignored", index);
        return;
    }
    mSelectedBackground = index;
    // The view opens before the load, so a location that can't be read shows the last picture
    // loaded. Location files count from 1: index 0 reads location 1.
    mSubState = kViewOpen;
    mTime = 0;
    LocationConfig config;
    if (zov::Failed(LoadLocationConfig(g_locationConfigCache, config, LocationConfigFileName(index + 1)))) {
        zov::LogWarning("select_background: location %d can't be read, the view keeps its picture", index + 1);
        return;
    }
    mViewPicture = zov::g_shaderCache.Get(config.background_shader);
}

void MainMenu::HideBackground()
{
    // No sub-state check here; StepViewClosing returns to kBackgroundsRoom once closed.
    mSubState = kViewClosing;
    mTime = 0;
}

void MainMenu::SetBackgroundAsWallpaper()
{
    // Uses the last index SelectBackground accepted.
    app::SetWallpaper(mSelectedBackground);
}

void MainMenu::ChangeHighscoresMode(int mode)
{
    // The mode picks one of the two tables: scripts may pass anything.
    if (mode < 0 || mode > 1) {
        zov::LogWarning("change_highscores_mode: no game mode %d, ignored", mode);
        return;
    }
    // RenderHighscores reads this table on its next frame.
    mHighscoresMode = mode;
}
