// The memory test's window on Windows, through the windows' HWNDs.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <windows.h>

#include "memory_test/window_system.h"

// FLTK's own, declared by its headers only for its library's build on Windows.
void fl_open_display();

namespace {

int display_opened = 0;

}  // namespace

// The desktop is always there: no probe and no time limit.
int window_system_open_display(double) {
    fl_open_display();
    display_opened = 1;
    return 1;
}

int window_system_display_open() { return display_opened; }

void window_system_name_subwindow(Fl_Window* window, const char* title) {
    if (window->shown() && fl_xid(window) != nullptr) SetWindowTextA(fl_xid(window), title);
}

// A caption with the window menu and its close box; no minimise or maximise
// box and no sizing frame; owned by `owner`, so it stays above it and leaves
// no button of its own on the task bar.
void window_system_dialog_frame(Fl_Window* window, Fl_Window* owner) {
    if (!window->shown()) return;
    HWND hwnd = fl_xid(window);
    LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    style &= ~(LONG_PTR)(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
    style |= WS_CAPTION | WS_SYSMENU;
    SetWindowLongPtrA(hwnd, GWL_STYLE, style);
    if (owner != nullptr && owner->shown())
        SetWindowLongPtrA(hwnd, GWLP_HWNDPARENT, (LONG_PTR)fl_xid(owner));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
