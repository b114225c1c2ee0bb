// The user running the program, as the system's user database names them.
#pragma once

#include <functional>
#include <string>

namespace plat {

// The login name as UTF-8; false when the database has no entry for the user.
bool GetLoginName(std::string& name);
// Tests: while set, the hook answers in place of the user database; an
// empty function restores it.
void SetLoginNameHook(std::function<bool(std::string&)> hook);

} // namespace plat
