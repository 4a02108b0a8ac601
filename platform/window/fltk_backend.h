// The window layer's display backend on FLTK 1.3 (X11): real windows, dialogs
// laid out from their templates, list boxes with tab stops, message boxes,
// the ESC key read from the X server. It is chosen by window_open_display
// whenever a display can be opened; without one the headless backend runs.
//
// Only fltk_backend.cpp includes FLTK and X11. What is declared here is
// plain: the backend's hook table and the pure layout rules it uses, so a
// test can check them without a display.
#pragma once
#include "platform/window/window_backend.h"

extern const WindowBackend FltkBackend;

// The font every dialog, control and message box uses, pinned so that the
// layout does not depend on what fontconfig picks for "sans" on a machine
// (the package fonts-dejavu-core provides it).
extern const char* const fltk_dialog_font_family;   // "DejaVu Sans"
const int fltk_dialog_font_size = 10;               // pixels
// List boxes use a slightly smaller size of the same font: its average
// letter width still rounds to the same 6 pixels, so the tab stops land
// where they do for the dialog font, and the results headings end before
// the stops their TABs aim at.
const int fltk_list_font_size = 9;

// Horizontal dialog base unit: the average width of the 52 letters A-Z and
// a-z, rounded to whole pixels (letters_width is their total width).
int fltk_base_unit_x(int letters_width);
// Dialog units to pixels: 4 horizontal units are one base unit x, 8
// vertical units one base unit y (the font's height), rounded to nearest.
int fltk_dialog_x_to_pixels(int units, int base_x);
int fltk_dialog_y_to_pixels(int units, int base_y);

// Where each TAB-separated segment of a list-box line starts, in pixels from
// the line's left edge. widths[k] is the drawn width of segment k without its
// trailing blanks; stops are pixel positions in ascending order. Segment 0
// starts at 0; each later one at the first stop right of where the text of
// the previous one ends, or one blank past that end when no stop is left.
// Trailing blanks are not counted: a value that fills its column up to the
// blank before the TAB still starts the next column on its stop.
void fltk_tab_layout(const int* widths, int segment_count, const int* stops, int stop_count,
                     int blank_width, int* starts);

// A list box's height reduced to whole lines, as a list box without
// LBS_NOINTEGRALHEIGHT sizes itself: frame + k * line height, at least one
// line.
int fltk_integral_list_height(int height, int frame, int line_height);

// With the display open by this backend (window_open_display returned 1 and
// window_backend_name() is "fltk"): where each TAB-separated segment of a
// list-box line starts, in pixels from the text's left edge, in the list
// font, with tab stops in dialog units as LB_SETTABSTOPS takes them. Returns
// the number of segments (at most max_starts); 0 without the display.
int fltk_list_line_layout(const char* line, const int* stops, int stop_count, int* starts,
                          int max_starts);
// A tab stop's position in pixels in the list font.
int fltk_list_stop_pixels(int units);
