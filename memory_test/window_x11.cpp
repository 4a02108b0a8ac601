// The memory test's window on X11.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "memory_test/window_system.h"
#include "platform/display_probe.h"

namespace {

void* open_x_display() { return XOpenDisplay(nullptr); }

}  // namespace

int window_system_open_display(double seconds) {
    if (fl_display != nullptr) return 1;
    Display* display = static_cast<Display*>(display_probe_open_within(seconds, open_x_display));
    if (display == nullptr) return 0;
    fl_open_display(display);
    return 1;
}

int window_system_display_open() { return fl_display != nullptr ? 1 : 0; }

void window_system_name_subwindow(Fl_Window* window, const char* title) {
    if (window->shown() && fl_xid(window) != 0) XStoreName(fl_display, fl_xid(window), title);
}

// The Motif hints (functions move and close; border, title and window menu),
// the dialog window type, and its owner. FLTK has already made it fixed in
// size, so no window manager offers to maximise it; most honour the Motif
// hints for the minimise box too (openbox, by its own rule, never lets these
// hints remove a button).
void window_system_dialog_frame(Fl_Window* window, Fl_Window* owner) {
    if (!window->shown()) return;
    Window xid = fl_xid(window);
    struct {
        unsigned long flags, functions, decorations;
        long input_mode;
        unsigned long status;
    } hints = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};  // move + close; border, title, menu
    Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace, (unsigned char*)&hints, 5);
    Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(fl_display, xid, type, XA_ATOM, 32, PropModeReplace, (unsigned char*)&dialog,
                    1);
    if (owner != nullptr && owner->shown()) XSetTransientForHint(fl_display, xid, fl_xid(owner));
    XFlush(fl_display);
}
