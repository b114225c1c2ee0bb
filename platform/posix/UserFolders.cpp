#include "platform/host/Files.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    // A session without HOME (a service, a bare su) still has a passwd entry.
    if (const passwd* entry = ::getpwuid(::getuid()))
        if (entry->pw_dir)
            return entry->pw_dir;
    return std::string();
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool GetUserDataFolder(std::string& path)
{
    // The base-directory rules: a relative value is to be ignored.
    std::string folder = Environment("XDG_DATA_HOME");
    if (folder.empty() || folder[0] != '/') {
        const std::string home = HomeFolder();
        if (home.empty())
            return false;
        folder = WithoutTrailingSlashes(home) + "/.local";
        ::mkdir(folder.c_str(), 0700);
        folder += "/share";
    }
    // The base folder itself is made when missing; what goes below it is the caller's.
    ::mkdir(folder.c_str(), 0700);
    path = WithoutTrailingSlashes(folder);
    return true;
}

std::string GetUserRuntimeFolder()
{
    const std::string folder = Environment("XDG_RUNTIME_DIR");
    if (folder.empty() || folder[0] != '/')
        return std::string();
    return WithoutTrailingSlashes(folder);
}

} // namespace plat
