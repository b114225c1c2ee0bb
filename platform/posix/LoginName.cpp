/*
 * Gives the login name of the process's real user from the password database, unless a hook set
 * with SetLoginNameHook answers instead. gHookMutex guards gHook. GetLoginName copies the hook
 * under the lock and calls it after the lock is released, so the hook may itself call
 * SetLoginNameHook.
 */
#include "platform/host/LoginName.h"

#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

std::mutex gHookMutex;
std::function<bool(std::string&)> gHook;

bool LookUpLoginName(std::string& name)
{
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    // A uid with no entry or no name gives false and leaves name unchanged.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return false;
    name = found->pw_name;
    return true;
}

} // namespace

bool GetLoginName(std::string& name)
{
    std::function<bool(std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(gHookMutex);
        hook = gHook;
    }
    return hook ? hook(name) : LookUpLoginName(name);
}

void SetLoginNameHook(std::function<bool(std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gHook = std::move(hook);
}

} // namespace plat
