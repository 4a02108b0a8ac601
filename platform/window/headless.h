// The headless backend of the window layer: every window, dialog and list
// box exists only as its record, so tests read back each title and each line
// a dialog procedure added; message boxes go to standard error as
// "caption: text"; the screen is 1024 x 768; drawing does nothing.
//
// The ESC key: when standard input is a terminal it is read without echo and
// without blocking, and an ESC pressed since the previous reading reads as
// down (0x8001); the terminal is restored by window_close_display, at exit and
// on Ctrl-C. Otherwise the key hook below answers, or every key reads as up.
//
// List boxes with the style LBS_ECHO_WITHOUT_DISPLAY print their lines to
// standard output as they settle, so a run without a window is not silent: a
// line is printed once a line follows it, or when its dialog is destroyed and
// not re-created from the same template before the display closes. While a
// dialog is re-created over and over, the newest line, still changing, is
// shown in place when standard output is a terminal. TAB characters are
// expanded to the list box's tab stops, 10 dialog units making 3 columns.
#pragma once
#include "platform/window/window.h"

// Answers GetAsyncKeyState instead of the terminal (nullptr: back to the
// terminal or "up"). Tests use it to press ESC at a chosen moment.
typedef SHORT (*HeadlessKeyHook)(int virtual_key);
void headless_set_key_hook(HeadlessKeyHook hook);

// Where the echo of LBS_ECHO_WITHOUT_DISPLAY list boxes goes: 1 standard
// output (the default), 0 nowhere (tests that do not want it).
void headless_set_echo(int on);

// Pure helpers behind the echo, exposed for tests.
// Expands TABs in `line` to the given tab stops (dialog units, 10 units = 3
// columns, a TAB moving to the first stop right of the current column, or one
// blank past the last stop). Writes at most out_size - 1 characters.
void headless_expand_tabs(const char* line, const int* stops, int stop_count, char* out,
                          int out_size);
// 1 when the bytes read from the terminal hold an ESC key press: an ESC not
// followed by '[' or 'O' (those start the sequences of arrow and function keys).
int headless_bytes_hold_escape(const unsigned char* bytes, int count);
