// What the memory test's window needs from the window system beneath FLTK:
// opening the display, the name of a subwindow, a dialog box's frame. One
// file per system holds it (X11, Windows); the front end stays the same.
#pragma once

class Fl_Window;

// Opens FLTK's connection to the display; 1 when there is one afterwards.
// On X11 the server must answer within `seconds`, or the program goes on
// without a window; Windows always has its desktop.
int window_system_open_display(double seconds);
// 1 while the connection is open.
int window_system_display_open();

// Gives a shown subwindow `title` as its window-system name, so that tools
// that list windows (and the tests) find the panel and the running log.
void window_system_name_subwindow(Fl_Window* window, const char* title);

// A dialog box asks for a caption, a close box and a frame that does not
// resize, with no minimise or maximise box, owned by `owner` (may be null).
// Call right after show().
void window_system_dialog_frame(Fl_Window* window, Fl_Window* owner);
