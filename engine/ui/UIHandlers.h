#pragma once

#include <string>

namespace zov {

class UIEdit;
class UIObject;
class UIScroll;

// Calls the Lua global handler with the control (as a "UIObject") when the
// global is a function; a failing call is logged and the program goes on.
// True when the function existed.
bool CallControlHandler(const std::string& handler, UIObject* control);
// The same with the typed character's 16-bit code as a second argument.
bool CallKeyHandler(const std::string& handler, UIObject* control, int character);
// The same with the control as a "UIEdit" or a "UIScroll".
bool CallEditHandler(const std::string& handler, UIEdit* edit);
bool CallScrollHandler(const std::string& handler, UIScroll* scroll);
// Makes the Lua global of that name a function that takes a "UIEdit" and
// runs its line as typed at the console (the console's prompt handler).
void RegisterPromptHandler(const std::string& name);

} // namespace zov
