// What the GL driver is told when it asks for the size of a window that
// another X client destroyed: the probe, linked with the platform as the game
// is, looks XGetGeometry up as the driver (loaded at run time) does, and asks
// with the answer's fields full of rubbish. A failed request must leave an
// empty window, never the rubbish, which the driver would take for a size.
// Exit 0 when so, 1 when not, 77 without an X display.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

namespace {

using GeometryRequest = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                   unsigned*);

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

void DestroyFromOutside(Window window)
{
    Display* other = XOpenDisplay(nullptr);
    if (!other)
        return;
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("no X display: skipped\n");
        return 77;
    }
    XSetErrorHandler(IgnoreError);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 48, 0, 0, 0);
    XSync(display, False);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) || width != 64 ||
        height != 48) {
        std::printf("FAIL: the live window's size was not 64x48 (%ux%u)\n", width, height);
        return 1;
    }
    DestroyFromOutside(window);

    const auto request = reinterpret_cast<GeometryRequest>(dlsym(RTLD_DEFAULT, "XGetGeometry"));
    const unsigned rubbish = 0xFFFFD710u;
    x = y = static_cast<int>(rubbish);
    width = height = border = depth = rubbish;
    root = rubbish;
    const Status status = request(display, window, &root, &x, &y, &width, &height, &border, &depth);
    std::printf("after the window's destruction: status %d, %ux%u at %d,%d, border %u, depth %u\n", status, width,
                height, x, y, border, depth);
    XCloseDisplay(display);
    if (status != 0) {
        std::printf("FAIL: the size of a destroyed window was given\n");
        return 1;
    }
    if (width != 0 || height != 0 || x != 0 || y != 0 || border != 0 || depth != 0 || root != 0) {
        std::printf("FAIL: the failed request left its fields as they were\n");
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}
