// Test tool: asks a window to close the way a window manager does when its
// close box is clicked (a WM_DELETE_WINDOW client message), since the
// virtual display of the tests runs without a window manager.
//   x_close_window WINDOW_ID
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

static int failed = 0;

static int on_error(Display*, XErrorEvent*) {
    failed = 1;  // the window is gone already
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: x_close_window WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "x_close_window: cannot open display\n");
        return 2;
    }
    XSetErrorHandler(on_error);
    Window window = (Window)strtoul(argv[1], nullptr, 0);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &ev);
    XSync(display, False);
    XCloseDisplay(display);
    if (failed) fprintf(stderr, "x_close_window: no window %s\n", argv[1]);
    return failed ? 1 : 0;
}
