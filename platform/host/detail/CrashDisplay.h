// The window system's connection of the game, as the crash report needs it.
// A window thread that crashed leaves its window frozen on screen, still
// holding the pointer it captured for play: no other window, the report
// dialog included, could be clicked. The report closes that connection, so
// the window system takes the window and the capture away.
#pragma once

namespace plat {
namespace crashdisplay {

// Called by the thread that owns the windows, once its connection is known.
void Note(int connection);

} // namespace crashdisplay
} // namespace plat
