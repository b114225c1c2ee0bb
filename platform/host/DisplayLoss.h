// The connection to the window system lost for good: its server gone, or
// the program cut off by a desktop's "kill this window" tool. Nothing that
// talks to the display can run again, not the windows' shut-down nor the
// window system library's exit handlers, which would wait on the dead
// connection for ever. The process ends at once instead.
#pragma once

namespace plat {

// The exit code of a process whose display connection was lost.
const int kDisplayLostExitCode = 1;

// What runs on the thread that met the loss, once, just before the process
// ends with kDisplayLostExitCode: logging and saves that need no display.
// A handler that takes longer than a couple of seconds is cut short. Null:
// the process only ends (with a line on the error output either way).
void SetDisplayLostHandler(void (*handler)());

} // namespace plat
