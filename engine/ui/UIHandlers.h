#pragma once

#include <string>

namespace zov {

class UIObject;

// Calls the Lua global handler with the control (as a "UIObject") when the
// global is a function; a failing call is logged and the program goes on.
// True when the function existed.
bool CallControlHandler(const std::string& handler, UIObject* control);
// The same with the typed character's 16-bit code as a second argument.
bool CallKeyHandler(const std::string& handler, UIObject* control, int character);

} // namespace zov
