// The program's resources and the icons made from them.
#include "platform/win32/detail/WindowSystem.h"

#include <map>
#include <memory>
#include <mutex>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Only the caller's pointer and size are kept; the bytes are read when an icon is first decoded
// from them, so they must stay valid until then.
struct Resource {
    const void* data;
    size_t size;
};

// Decoded icons are owned here by resource id and handed out as their own address; classIcons
// holds the icon last set for each class name.
struct IconState {
    std::mutex mutex;
    std::map<unsigned, Resource> resources;
    std::map<unsigned, std::unique_ptr<plat::detail::Icon>> icons;
    std::map<std::string, HICON> classIcons;
};

IconState& I()
{
    static IconState* s = new IconState; // icons outlive every window
    return *s;
}

// Only icons made here are ever handed to the window system.
const plat::detail::Icon* KnownIcon(HICON icon)
{
    // Comparing addresses means a value that LoadIconW never made comes back null and is never
    // read as an Icon.
    for (const auto& entry : I().icons)
        if (entry.second.get() == icon)
            return entry.second.get();
    return nullptr;
}

} // namespace

namespace plat {

void RegisterResource(unsigned id, const void* data, size_t size)
{
    std::lock_guard<std::mutex> lock(I().mutex);
    I().resources[id] = Resource{data, size};
    // Registering an id again replaces its bytes and drops the icon decoded from the old ones, so
    // the next LoadIconW decodes the new data.
    I().icons.erase(id);
}

} // namespace plat

HICON LoadIconW(HINSTANCE, const wchar_t* name)
{
    const uintptr_t number = reinterpret_cast<uintptr_t>(name);
    if (number > 0xFFFF)
        return nullptr; // icons are found by number only
    const unsigned id = static_cast<unsigned>(number);
    std::lock_guard<std::mutex> lock(I().mutex);
    auto made = I().icons.find(id);
    if (made != I().icons.end())
        return made->second.get();
    auto found = I().resources.find(id);
    // stbi_load_from_memory takes an int length, so larger resources are refused rather than cut
    // short by the cast.
    if (found == I().resources.end() || found->second.size > 0x7FFFFFFF)
        return nullptr;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb convert any source to RGBA, so the buffer holds width times
    // height times 4 bytes whatever channels reports; a 32x32 icon gives 4096.
    stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(found->second.data),
                                          static_cast<int>(found->second.size), &w, &h, &channels, 4);
    if (!rgba)
        return nullptr;
    auto icon = std::make_unique<plat::detail::Icon>();
    icon->width = w;
    icon->height = h;
    icon->rgba.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
    stbi_image_free(rgba);
    HICON handle = icon.get();
    I().icons[id] = std::move(icon);
    return handle;
}

uintptr_t SetClassLongPtrW(HWND hwnd, int index, intptr_t value)
{
    if (!IsWindow(hwnd) || index != GCLP_HICON)
        return 0;
    HICON icon = reinterpret_cast<HICON>(value);
    const plat::detail::Icon* image;
    HICON old;
    {
        std::lock_guard<std::mutex> lock(I().mutex);
        // For a class never set, operator[] inserts a null entry, so the first call returns 0.
        old = I().classIcons[hwnd->className];
        I().classIcons[hwnd->className] = icon;
        image = KnownIcon(icon);
    }
    // Only an icon made here reaches the native windows, after the lock is released, and only
    // windows of the class that have a native counterpart get it.
    if (image)
        for (HWND w : plat::detail::LiveWindows())
            if (w->className == hwnd->className && w->sdl)
                plat::sdl::SetNativeIcon(w, *image);
    return reinterpret_cast<uintptr_t>(old);
}

uintptr_t GetClassLongPtrW(HWND hwnd, int index)
{
    if (!IsWindow(hwnd) || index != GCLP_HICON)
        return 0;
    std::lock_guard<std::mutex> lock(I().mutex);
    auto it = I().classIcons.find(hwnd->className);
    return it == I().classIcons.end() ? 0 : reinterpret_cast<uintptr_t>(it->second);
}
