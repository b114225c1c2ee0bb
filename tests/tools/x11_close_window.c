/* An outside X client asking a window to close, as a window manager's close
   button does: finds the top-level window by title and sends it
   WM_PROTOCOLS / WM_DELETE_WINDOW. With --kill it cuts the window's owner
   off the server instead (XKillClient), as a desktop's tool for killing a
   frozen window does. Exit 0 when done, 1 when not found. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

static Window find_by_title(Display* d, Window w, const char* title)
{
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) {
        int same = strcmp(name, title) == 0;
        XFree(name);
        if (same)
            return w;
    }
    Window root, parent, *children = NULL;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = find_by_title(d, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

int main(int argc, char** argv)
{
    const int kill = argc == 3 && strcmp(argv[1], "--kill") == 0;
    if (argc != 2 && !kill) {
        fprintf(stderr, "usage: %s [--kill] TITLE\n", argv[0]);
        return 2;
    }
    const char* title = argv[argc - 1];
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "cannot open display\n");
        return 2;
    }
    Window w = find_by_title(d, DefaultRootWindow(d), title);
    if (!w) {
        XCloseDisplay(d);
        return 1;
    }
    if (kill) {
        XKillClient(d, w);
        XSync(d, False);
        XCloseDisplay(d);
        return 0;
    }
    XEvent e;
    memset(&e, 0, sizeof(e));
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}
