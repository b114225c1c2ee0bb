/*
 * Hands each call in the app namespace to the game's Application singleton, passing arguments and
 * results through unchanged.
 */
#include "game/base/AppCalls.h"

#include "game/app/Application.h"

namespace app {

boost::shared_ptr<Highscores> GetHighscores()
{
    return Application::Instance()->GetHighscores();
}

// Reports whether the data folder was found writable at start-up.
bool CanKeepPlayerData()
{
    return Application::Instance()->CanKeepPlayerData();
}

bool IsPaused()
{
    return Application::Instance()->IsPaused();
}

void SetCursorEffectEnabled(bool enabled)
{
    Application::Instance()->SetCursorEffectEnabled(enabled);
}

void SetWallpaper(int location)
{
    Application::Instance()->SetWallpaper(location);
}

} // namespace app
