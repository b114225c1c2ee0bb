/*
 * Sets the desktop wallpaper by reading XDG_CURRENT_DESKTOP, taking the first recognised
 * colon-separated name, and driving that desktop's own command-line tool through RunProgram. The
 * path is made absolute first, with a relative path joined to the working directory. GNOME-family
 * desktops receive it as a percent-encoded file URI, while XFCE and KDE receive a plain path. Each
 * tool step goes through Run, which turns a missing tool or a non-zero exit into a message in
 * failure and stops at the first error.
 */
#include "platform/host/Desktop.h"

#include "platform/host/Files.h"
#include "platform/host/Process.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Goes through unsigned char so bytes above 127 never reach tolower as negative values; e.g.
// "XFCE" becomes "xfce".
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Empty pieces are dropped, so "a::b:" gives {"a","b"} and an empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::string AbsolutePath(const std::string& path)
{
    const std::string host = HostPath(path);
    // HostPath has already turned backslashes into slashes, so only a leading '/' marks a path
    // that is already absolute.
    if (!host.empty() && host[0] == '/')
        return host;
    std::vector<char> here(4096);
    // If getcwd fails, for example because the working folder's path does not fit in 4096 bytes,
    // the relative path comes back unchanged.
    if (!::getcwd(here.data(), here.size()))
        return host;
    // e.g. "pics/a.png" with working folder /home/u gives "/home/u/pics/a.png".
    return std::string(here.data()) + "/" + host;
}

// A file URI: every byte but the unreserved ones and "/" as %XX.
std::string FileUri(const std::string& absolute)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // The high and low four bits each pick a hex digit: a space (32) gives 32>>4 = 2 and
            // 32&15 = 0, so "%20". Each byte of a multi-byte UTF-8 character is encoded
            // separately.
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Runs one step of a desktop tool; false, with the reason, when it fails.
bool Run(const std::vector<std::string>& arguments, std::string& failure, std::string* output = nullptr)
{
    // arguments[0] is read in the messages, so arguments must not be empty; every call in this
    // file passes a literal, non-empty list.
    const ProgramRun run = RunProgram(arguments);
    // started is false both when the spawn fails and when the child ends with 127.
    if (!run.started) {
        failure = "the desktop tool " + arguments[0] + " is missing";
        return false;
    }
    if (run.exitCode != 0) {
        failure = arguments[0] + " failed (exit code " + std::to_string(run.exitCode) + ")";
        return false;
    }
    // output is written only on success.
    if (output)
        *output = run.output;
    return true;
}

bool SetGnome(const std::string& uri, std::string& failure)
{
    const std::string schema = "org.gnome.desktop.background";
    // The scaling is set before the picture, and the first failing step stops the chain and leaves
    // its message in failure.
    if (!Run({"gsettings", "set", schema, "picture-options", "stretched"}, failure) ||
        !Run({"gsettings", "set", schema, "picture-uri", uri}, failure))
        return false;
    // Only newer desktops know the dark style's picture: its absence is no failure.
    (void)RunProgram({"gsettings", "set", schema, "picture-uri-dark", uri});
    return true;
}

bool SetXfce(const std::string& path, std::string& failure)
{
    std::string listed;
    if (!Run({"xfconf-query", "-c", "xfce4-desktop", "-l"}, failure, &listed))
        return false;
    const std::string kImage = "/last-image";
    std::vector<std::string> images;
    // xfconf-query -l prints one property per line. Only properties longer than the suffix and
    // ending in "/last-image" are kept, so each listed monitor and workspace gets the picture.
    for (const std::string& property : Split(listed, '\n'))
        if (property.size() > kImage.size() && property.compare(property.size() - kImage.size(), kImage.size(), kImage) == 0)
            images.push_back(property);
    // Used when nothing was listed, so there is still one property to set.
    if (images.empty())
        images.push_back("/backdrop/screen0/monitor0/workspace0/last-image");
    for (const std::string& image : images) {
        // e.g. ".../monitor1/workspace0/last-image" gives ".../monitor1/workspace0/image-style".
        const std::string style = image.substr(0, image.size() - kImage.size()) + "/image-style";
        // Style 3 stretches the picture over the screen.
        if (!Run({"xfconf-query", "-c", "xfce4-desktop", "-p", style, "-n", "-t", "int", "-s", "3"}, failure) ||
            !Run({"xfconf-query", "-c", "xfce4-desktop", "-p", image, "-n", "-t", "string", "-s", path}, failure))
            return false;
    }
    return true;
}

} // namespace

bool SetDesktopWallpaper(const std::string& path, std::string& failure)
{
    // An unset variable is treated like an empty one.
    const char* named = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string desktop = named ? named : "";
    const std::string absolute = AbsolutePath(path);
    // e.g. "ubuntu:GNOME" splits into "ubuntu" and "gnome". The first name that matches decides,
    // and later names are ignored.
    for (const std::string& name : Split(Lower(desktop), ':')) {
        if (name == "gnome" || name == "gnome-classic" || name == "gnome-flashback" || name == "ubuntu" ||
            name == "unity" || name == "budgie" || name == "pantheon")
            return SetGnome(FileUri(absolute), failure);
        if (name == "xfce")
            return SetXfce(absolute, failure);
        if (name == "kde")
            return Run({"plasma-apply-wallpaperimage", absolute}, failure);
    }
    // Reached when no name matched, including when the variable is empty and so has no names.
    failure = desktop.empty() ? "no desktop is named (XDG_CURRENT_DESKTOP is empty)"
                              : "the desktop \"" + desktop + "\" is unknown";
    return false;
}

} // namespace plat
