#pragma once

#include <boost/shared_ptr.hpp>

class Highscores;

// The few things the screens ask of the application, without its header:
// the application sits above every screen. Application implements them
// (game/app/AppCalls.cpp).
namespace app {

// The table of the best scores (empty before the player data is loaded).
boost::shared_ptr<Highscores> GetHighscores();
// False when nothing can be written in the data folder.
bool CanKeepPlayerData();
bool IsPaused();
// The sparkles that follow the mouse pointer.
void SetCursorEffectEnabled(bool enabled);
// The background of the location (0-based) handed to the desktop.
void SetWallpaper(int location);

} // namespace app
