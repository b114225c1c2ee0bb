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
// thread just before the process ends, with the line that says why (also
// written to the error output); it must not wait for other threads, and may
// be null.
void WatchCloseRequests(int graceMilliseconds, void (*onOverdue)(const char* line));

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

// The shut-down has begun: the process must end within that time from now,
// whatever any of its threads does, or the watchdog ends it (onOverdue says
// so). Nothing without a watchdog.
void WatchShutdown(int graceMilliseconds);

// Called where code may keep the window thread from its message pump for
// long (the script check). On that thread, once the pump has not run for
// kBusyLookMilliseconds, and from then on at most that often, looks in the
// window system's queue for a window's close, a quit or a window that is
// gone, and makes a close request of it; every other event stays queued for
// the pump. On any other thread, or before the first pump, nothing.
const int kBusyLookMilliseconds = 100;
void LookForCloseWhileBusy();

} // namespace plat
