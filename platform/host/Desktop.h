// What the game asks of the desktop it runs on.
#pragma once

#include <string>

namespace plat {

// Sets the picture at path (the engine's form of a path) as the wallpaper,
// stretched, through the running desktop's own tool, chosen by
// XDG_CURRENT_DESKTOP: gsettings (GNOME and its family), xfconf-query
// (Xfce), plasma-apply-wallpaperimage (KDE). False, with the reason naming
// the desktop or the tool, for an unknown desktop, a missing tool or one
// that fails.
bool SetDesktopWallpaper(const std::string& path, std::string& failure);

} // namespace plat
