// Errors the window system reports asynchronously, and what they mean for
// the windows: the window system's error callback only notes them; the
// message pump, outside the callback, reports them to the windows and turns
// the loss of a window into its destruction. Not for engine code.
#pragma once

#include "platform/host/Platform.h"

#include <functional>
#include <string>

namespace plat {
namespace detail {

// One failed request, as the window system's error callback hands it over.
struct DisplayError {
    unsigned long resource = 0; // the window or other object the request named
    unsigned long serial = 0;   // the request's number on the connection
    int code = 0;               // the error code (3 is a window that does not exist)
    int request = 0;            // major and minor operation code of the request
    int minor = 0;
};

// Called inside the window system's error callback, where nothing may
// lock, allocate or call the window system: the error goes into a fixed
// table; one that finds the table full is only counted.
void NoteDisplayError(const DisplayError& error) noexcept;

// Whether a native window (by its id) still exists; asked on the window
// thread outside the callback. The backend sets it with its first window;
// tests set their own. Without one, no window is taken for lost.
void SetNativeWindowCheck(std::function<bool(unsigned long)> check);
// True when the check says that native window no longer exists; false
// without a check.
bool NativeWindowGone(unsigned long id);

// The errors noted since the last call, called by the message pump: each
// goes to the live windows as WM_DISPLAYERROR with its description. An
// error that names a window which the check then finds gone is that
// window's loss: the message says so (wParam TRUE) and the window is
// destroyed, as a window the system destroyed is (WM_DESTROY follows).
void ServeDisplayErrors();

// "BadWindow (request 3.0, serial 57) on 0x400007": the error's name, its
// request and the object named.
std::string DescribeDisplayError(const DisplayError& error);

} // namespace detail
} // namespace plat
