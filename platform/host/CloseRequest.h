// A request from outside to close the program: SIGTERM, or the program's own
// code on another thread. Until the main loop takes it, the windows are told
// to close and the engine stops any script that runs. A request that the main
// loop has not taken within the grace time ends the process: code stuck where
// no script check reaches it (a long call into C) must not keep the program
// alive. Saves are written beside their file and renamed into place, so an
// end at any moment leaves every file whole.
#pragma once

namespace plat {

// The exit code of a process that did not take a close in time: the code a
// shell shows for a process that SIGTERM ended.
const int kCloseOverdueExitCode = 143;

// Makes SIGTERM a close request and starts the watchdog thread. Once per
// process; later calls do nothing. Called before the window system starts,
// which then leaves SIGTERM to this handler. onOverdue runs on the watchdog
// thread just before the process ends (to log why); it must not wait for
// other threads, and may be null.
void WatchCloseRequests(int graceMilliseconds, void (*onOverdue)(int graceMilliseconds));

// What SIGTERM does. Async-signal-safe.
void RaiseCloseRequest();

// True from a request until the main loop takes it. Async-signal-safe.
bool IsCloseRequestPending();

// True once for each request not yet handed to the windows (the window
// system turns it into a close of every window).
bool TakeCloseRequestForWindows();

// The main loop has ended: a pending request is done with, scripts run
// again (the shut-down calls some) and the watchdog stands down.
void CloseRequestTaken();

} // namespace plat
